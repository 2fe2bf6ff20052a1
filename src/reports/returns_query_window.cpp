/*
 * Searches the lines written by returns and shows them in the shared bill-line columns. The
 * constructor creates the fields and the table; search() reads the fields into a ReturnsFilter,
 * passes it to QueryReturns and displays the lines with total quantity and amount.
 */
#include "reports/returns_query_window.h"

#include "billing/payment_lines_query.h"
#include "ui/bill_line_grid.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QLineEdit>

namespace qarvo {

TFxftdcx::TFxftdcx(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QueryWindow(db, session, prompter, {QStringLiteral("消费退单查询"), {1000, 560}, OpenReturnsQuery}, parent) {
    QGridLayout* fields = periodGrid();
    addFields(fields, {{0, 4, "时间类型：", timeKind_ = choiceField(ReturnTimeKinds())},
                       {1, 0, "操作员：", operator_ = choiceField(OperatorChoices(db))},
                       {1, 2, "房间号：", room_ = textField()},
                       {1, 4, "项目名称：", item_ = textField()}});
    grid_ = addTable(BillLineColumns(), {.titles = QueryGrid::Titles::WithRows, .footer = true,
                                         .failedSums = QueryGrid::FailedSums::Kept});
    arrangeAsUsual(fields, grid_);
    KeepEnterForFields(this);
    new EnterOrder({room_, item_}, [this] { search(); }, this);
}

void TFxftdcx::search() {
    ReturnsFilter f;
    f.period = searchPeriod();
    // No selection (-1) is treated as the first choice, and the labels must stay in the order of
    // ReturnTimeKind.
    f.timeKind = static_cast<ReturnTimeKind>(std::max(0, timeKind_->currentIndex()));
    // The first entry, or none selected, leaves the operator empty and so unfiltered.
    f.operatorNo = operator_->currentIndex() > 0 ? operator_->currentText() : QString();
    f.room = room_->text();
    f.item = item_->text();
    ReturnsResult found = QueryReturns(db_, session_, f);
    showFound(grid_, found, std::move(found.lines),
              QStringLiteral("合计：数量 %1　金额 %2").arg(GridNumberText(found.quantity), found.amount.toString()));
}

}  // namespace qarvo
