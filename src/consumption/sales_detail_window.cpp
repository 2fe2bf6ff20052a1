/*
 * Shows consumption lines found by time, staff, room and item, with their totals in the footer.
 * The constructor builds the filter fields and the grid, then searches once with the initial
 * values. Each search() collects the fields into a SalesDetailFilter, has QuerySalesDetail check
 * the right and read the lines, and passes the result to showFound().
 */
#include "consumption/sales_detail_window.h"

#include "admin/operators.h"
#include "ui/bill_line_grid.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// The leading "all" entry stands for no condition.
QString chosen(const QComboBox* box) { return box->currentIndex() > 0 ? box->currentText() : QString(); }

}  // namespace

TFxfmxcx::TFxfmxcx(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QueryWindow(db, session, prompter, {QStringLiteral("项目销售明细"), {1000, 600}, OpenSalesDetail, true}, parent) {
    PeriodFields& period = this->period();
    // Both kind boxes are filled in enum order, on which the casts in filter() depend.
    timeKind_ = choiceField(SalesTimeKinds(), "timeKind");
    billKind_ = choiceField(SalesBillKinds(), "billKind");
    // The three staff boxes rely on their first entry being "all", since chosen() treats index 0
    // as no condition.
    technician_ = choiceField(SalesTechnicianChoices(db), "technician");
    attendant_ = choiceField(SalesAttendantChoices(db), "attendant");
    operator_ = choiceField(OperatorChoices(db), "operator");
    room_ = textField("room");
    item_ = textField("item");

    auto* filters = new QGridLayout;
    period.addStacked(filters, 0, 0, QStringLiteral("起始时间"), QStringLiteral("截至时间"));
    addFields(filters, {{0, 3, "时间类型", timeKind_}, {0, 5, "技师工号", technician_}, {0, 7, "房间号", room_},
                        {1, 3, "记账类型", billKind_}, {1, 5, "服务员", attendant_}, {1, 7, "项目名称/手工单", item_},
                        {2, 5, "操作员", operator_}});
    filters->setColumnStretch(8, 1);

    grid_ = addTable(BillLineColumns(), {.name = "lines", .rowNumbers = false, .footer = true, .footerName = "totals"});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(grid_->footer());
    addButtons(buttons, {searchButton(), exportButton(grid_->view())});
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(buttons);
    layout->addWidget(grid_->view(), 1);
    KeepEnterForFields(this);
    new EnterOrder({room_, item_}, [this] { search(); }, this);
    // Has to stay last: search() reads every filter field and writes to grid_, none of which is
    // set before this point.
    search();
}

SalesDetailFilter TFxfmxcx::filter() const {
    SalesDetailFilter f;
    const ReportPeriod period = searchPeriod();
    f.from = period.from;
    f.to = period.to;
    // An empty selection has index -1 and would cast to no valid kind, so it falls back to the
    // first entry. Index 1 gives Settled here, but Pending for the bill kind below.
    f.timeKind = static_cast<SalesTimeKind>(std::max(0, timeKind_->currentIndex()));
    f.billKind = static_cast<SalesBillKind>(std::max(0, billKind_->currentIndex()));
    // With "all" first, index 0 yields an empty string, while index 3 yields that entry's text as
    // the exact staff number to match.
    f.technician = chosen(technician_);
    f.attendant = chosen(attendant_);
    f.operatorNo = chosen(operator_);
    f.room = room_->text();
    f.item = item_->text();
    return f;
}

void TFxfmxcx::search() {
    SalesDetailResult found = QuerySalesDetail(db_, session_, filter());
    // Only the lines are given up to the grid. The quantity and amount are separate members, so
    // the footer text can still be read from |found|, in whatever order the arguments are
    // evaluated.
    showFound(grid_, found, std::move(found.lines),
              QStringLiteral("数量: %1  金额: %2").arg(GridNumberText(found.quantity), found.amount.toString()));
}

}  // namespace qarvo
