/*
 * Lets a user search recharge records and shows them in a table with a footer. The constructor
 * builds the filter fields and the table and keeps pointers to them. search() turns the fields'
 * current state into a RechargesFilter, runs QueryRecharges with it, and hands rows and totals to
 * showFound.
 */
#include "reports/recharge_query_window.h"

#include "billing/payment_lines_query.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QLineEdit>

namespace qarvo {

namespace {

QueryColumns<RechargeRecord> rechargeColumns() {
    using R = RechargeRecord;
    constexpr Qt::Alignment plain = {};
    return Columns<R>({TextColumn("充值单号", &R::number), TimeColumn("充值时间", &R::at), TextColumn("操作员", &R::operatorNo),
                       MoneyColumn("实收金额", &R::received, plain), MoneyColumn("充值金额", &R::credited, plain),
                       TextColumn("备注", &R::remark), TextColumn("卡号", &R::cardNumber), TextColumn("姓名", &R::memberName),
                       TimeColumn("交班时间", &R::handedOverAt), TimeColumn("日结时间", &R::closedAt), TextColumn("收银点", &R::station),
                       TextColumn("介绍人", &R::introducer), TextColumn("充值方式", &R::method), MoneyColumn("赠送金额", &R::bonus, plain)});
}

}  // namespace

TFczdcx::TFczdcx(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QueryWindow(db, session, prompter, {QStringLiteral("充值单查询"), {1000, 560}, OpenRechargeQuery}, parent) {
    QGridLayout* fields = periodGrid();
    addFields(fields, {{0, 4, "统计时间类型：", timeKind_ = choiceField(RechargeTimeKinds())},
                       {1, 0, "介绍人：", introducer_ = choiceField(IntroducerChoices(db))},
                       {1, 2, "操作员：", operator_ = choiceField(OperatorChoices(db))},
                       {1, 4, "卡号/姓名/拼音码", text_ = textField()}});
    grid_ = addTable(rechargeColumns(), {.titles = QueryGrid::Titles::WithRows, .footer = true,
                                         .failedSums = QueryGrid::FailedSums::Kept});
    arrangeAsUsual(fields, grid_);
    KeepEnterForFields(this);
    // Enter in the text field starts the search; the combo boxes are not part of this order.
    new EnterOrder({text_}, [this] { search(); }, this);
}

void TFczdcx::search() {
    RechargesFilter f;
    f.period = searchPeriod();
    // A combo box without a selection reports -1, which becomes 0, the first choice. The cast
    // relies on RechargeTimeKinds() listing its labels in enum order.
    f.timeKind = static_cast<RechargeTimeKind>(std::max(0, timeKind_->currentIndex()));
    // Entry 0 means no restriction, so it becomes an empty filter text instead of its label; the
    // operator below works alike.
    f.introducer = introducer_->currentIndex() > 0 ? introducer_->currentText() : QString();
    f.operatorNo = operator_->currentIndex() > 0 ? operator_->currentText() : QString();
    f.text = text_->text();
    RechargesResult found = QueryRecharges(db_, session_, f);
    // The move gives up only the records; the totals are separate members and stay readable.
    showFound(grid_, found, std::move(found.records),
              QStringLiteral("合计：实收 %1　充值 %2　赠送 %3").arg(found.received.toString(), found.credited.toString(), found.bonus.toString()));
}

}  // namespace qarvo
