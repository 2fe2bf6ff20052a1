/*
 * Describes two grids as data: each column pairs a title with a pointer to a member of the row
 * type, or with a function that turns a row into text. The functions read no rows themselves; they
 * return the column lists, and whoever shows the grid applies them to its rows. A new field needs
 * one more entry here, in the place where it is to stand among the others.
 */
#include "ui/bill_line_grid.h"

#include "ui/form_keys.h"

namespace qarvo {

namespace {

using Line = ProblemBillLine;

// The lambda holds the member pointer by value, so the column stays usable after this call
// returns. The title is a narrow literal and is read as UTF-8.
QueryColumn<Line> markColumn(const char* title, bool Line::*field) {
    return {QString::fromUtf8(title), [field](const Line& l) { return CheckMarkText(l.*field); }};
}

}  // namespace

QueryColumns<ProblemBillLine> BillLineColumns() {
    // The two bool members go through markColumn, while complimentary is shown as the text it
    // carries.
    return Columns<Line>({TextColumn("房间", &Line::room), TextColumn("账单号", &Line::bill), TextColumn("手工单号", &Line::ticket),
                          TextColumn("项目类别", &Line::category), TextColumn("项目名称", &Line::item),
                          MoneyColumn("惠前价", &Line::listPrice), NumberColumn("折扣率", &Line::rate),
                          MoneyColumn("惠后价", &Line::price), TextColumn("单位", &Line::unit), NumberColumn("数量", &Line::quantity),
                          MoneyColumn("金额", &Line::amount), TextColumn("加单员", &Line::operatorNo),
                          TimeColumn("加单时间", &Line::bookedAt), markColumn("加钟", &Line::extraTurn),
                          markColumn("点钟", &Line::requested), TextColumn("技师工号", &Line::technicians),
                          TextColumn("赠送", &Line::complimentary), TextColumn("客户姓名", &Line::guest),
                          TextColumn("服务工号", &Line::attendant), TextColumn("转单手牌", &Line::transferTag),
                          TimeColumn("交班时间", &Line::handedOverAt), TextColumn("交班班次", &Line::shift),
                          TimeColumn("结账时间", &Line::settledAt), TimeColumn("日结时间", &Line::closedAt)});
}

QueryColumns<PaymentLine> PaymentLineColumns() {
    using P = PaymentLine;
    // The last three titles match those of the consumption lines, so handover and daily closing
    // read alike in both grids.
    return Columns<P>({TextColumn("付款方式", &P::method), MoneyColumn("付款金额", &P::amount), TimeColumn("付款时间", &P::paidAt),
                       TextColumn("操作员", &P::operatorNo), TextColumn("收银点", &P::station),
                       TimeColumn("交班时间", &P::handedOverAt), TextColumn("交班班次", &P::shift), TimeColumn("日结时间", &P::closedAt)});
}

}  // namespace qarvo
