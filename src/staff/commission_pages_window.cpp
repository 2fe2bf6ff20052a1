// 员工提成统计: the searches of the pages, the drill-down and the chart.
#include "staff/commission_statistics_window.h"

#include "consumption/item_categories.h"
#include "data/prompter.h"
#include "ui/form_keys.h"
#include "ui/query_grid.h"
#include "ui/report_charts.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QTreeWidget>

namespace qarvo {

namespace {

// Every search shows the wait cursor and restores it on every path.
class PageWaitCursor {
public:
    // Qt keeps override cursors on a stack, so each push here needs exactly one pop in the
    // destructor. Searches therefore hold one named local for their whole body.
    PageWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~PageWaitCursor() { QApplication::restoreOverrideCursor(); }
};

QString quantity(double value) { return GridNumberText(value); }

// The leading "all" entry stands for no condition.
QString chosenFilter(const QComboBox* box) { return box->currentIndex() > 0 ? box->currentText() : QString(); }

// A page that could not be read says so; it shows what the read left, nothing.
void sayIfFailed(const OpResult& result, Prompter& prompter) {
    // A failure without a message stays silent.
    if (!result.ok && !result.message.isEmpty())
        prompter.info(result.message);
}

}  // namespace

// The filter is kept in a member because drillDown later combines it with the clicked row. As in
// the other searches, the result is assigned first and only then is the row model told, so that it
// never announces rows that are not there yet; the message comes last, when grid and footer
// already show the new state.
void TFygtctj::searchSummary() {
    const PageWaitCursor wait;
    summaryFilter_.period = period(periods_[SummaryPage]);
    summaryFilter_.type = CommissionTypeOf(summaryType_->currentText());
    summaryFilter_.technician = chosenFilter(summaryTechnician_);
    summaryFilter_.attendant = chosenFilter(summaryAttendant_);
    summary_ = QueryCommissionSummary(db_, session_, summaryFilter_);
    summaryRows_->rowsReplaced();
    footers_[SummaryPage]->setText(
        QStringLiteral("提成金额合计：%1    数量合计：%2").arg(summary_.amount.toString(), quantity(summary_.quantity)));
    grids_[SummaryPage]->resizeColumnsToContents();
    sayIfFailed(summary_.result, prompter_);
}

void TFygtctj::searchDetail() {
    const PageWaitCursor wait;
    // Unlike the summary's filter this one is local, as nothing reads it after the query.
    CommissionDetailFilter f;
    f.period = period(periods_[DetailPage]);
    f.type = CommissionTypeOf(detailType_->currentText());
    f.operatorNo = chosenFilter(detailOperator_);
    f.technician = chosenFilter(detailTechnician_);
    f.attendant = chosenFilter(detailAttendant_);
    f.item = detailItem_->text();
    // Without a current tree node the category stays empty. The node's code is in its UserRole
    // data, not in its visible text.
    if (const QTreeWidgetItem* node = categories_->currentItem())
        f.category = node->data(0, Qt::UserRole).toString();
    detail_ = QueryCommissionDetail(db_, session_, f);
    detailRows_->rowsReplaced();
    footers_[DetailPage]->setText(QStringLiteral("提成金额合计：%1    单价合计：%2    点：%3  加：%4  轮：%5  买：%6")
                                      .arg(detail_.amount.toString(), detail_.price.toString(), quantity(detail_.requested),
                                           quantity(detail_.extra), quantity(detail_.rotation), quantity(detail_.bought)));
    grids_[DetailPage]->resizeColumnsToContents();
    sayIfFailed(detail_.result, prompter_);
}

void TFygtctj::searchCards() {
    const PageWaitCursor wait;
    cards_ = QueryCardCommissions(db_, session_, period(periods_[CardPage]), chosenFilter(cardEmployee_));
    cardRows_->rowsReplaced();
    footers_[CardPage]->setText(QStringLiteral("提成金额合计：%1").arg(cards_.amount.toString()));
    grids_[CardPage]->resizeColumnsToContents();
    sayIfFailed(cards_.result, prompter_);
}

// Fills the employee grid, its footer and the chart from one query result, so the three agree.
void TFygtctj::searchEmployees() {
    const PageWaitCursor wait;
    employees_ = QueryEmployeeCommissions(db_, session_, period(periods_[EmployeePage]), chosenFilter(employee_));
    employeeRows_->rowsReplaced();
    const EmployeeCommissionRow& s = employees_.sums;
    // The arg calls fill the placeholders in ascending order: the row count takes %1, the eight
    // values of the second call %2 to %9, and the last three %10 to %12. Qt reads two-digit
    // markers whole, so %10 is not mistaken for %1 followed by 0. A new figure must be added at
    // the same place in the text and in the arguments.
    footers_[EmployeePage]->setText(
        QStringLiteral("项目%1项  点钟 %2  加钟 %3  轮钟 %4  买钟 %5  钟总计 %6  技师提成 %7  服务数量 %8  服务提成 %9  "
                       "办卡量 %10  办卡提成 %11  提成总计 %12")
            .arg(employees_.rows.size())
            .arg(quantity(s.requested), quantity(s.extra), quantity(s.rotation), quantity(s.bought), quantity(s.turns),
                 s.technicianAmount.toString(), quantity(s.serviceQuantity), s.serviceAmount.toString())
            .arg(quantity(s.cardCount), s.cardAmount.toString(), s.total.toString()));
    grids_[EmployeePage]->resizeColumnsToContents();
    // Must follow the query, since the chart takes its points from employees_.
    drawChart();
    sayIfFailed(employees_.result, prompter_);
}

void TFygtctj::searchRatings() {
    const PageWaitCursor wait;
    // Ratings are limited by the two ends of the period only; its other settings are not passed
    // on.
    const CommissionPeriod p = period(periods_[RatingPage]);
    ratings_ = QueryRatings(db_, session_, p.from, p.to);
    ratingRows_->rowsReplaced();
    footers_[RatingPage]->setText(QStringLiteral("信息%1项    满意 %2  不满意 %3  基本满意 %4")
                                      .arg(ratings_.rows.size())
                                      .arg(ratings_.satisfied)
                                      .arg(ratings_.unsatisfied)
                                      .arg(ratings_.fair));
    grids_[RatingPage]->resizeColumnsToContents();
    sayIfFailed(ratings_.result, prompter_);
}

// A double-click on the summary (or the card-sale grid, bound to the same) opens the summary
// row's lines on the detail page.
void TFygtctj::drillDown() {
    const int row = grids_[SummaryPage]->currentIndex().row();
    // Without a current cell the row is -1. The upper bound protects the index below should the
    // grid and summary_ differ in length.
    if (summary_.rows.empty() || row < 0 || row >= int(summary_.rows.size()))
        return;
    const CommissionSummaryRow& chosenRow = summary_.rows[size_t(row)];
    // Only the technician and attendant are taken from this filter; period and type are copied
    // from control to control below.
    const CommissionDetailFilter f = DrillDown(summaryFilter_, chosenRow);
    const PeriodFields& from = periods_[SummaryPage];
    const PeriodFields& to = periods_[DetailPage];
    // Keeps slots tied to the page change from running while the detail fields still hold their
    // old values. It lasts to the end of the function, and the search is started once, by the
    // explicit call at the end.
    const QSignalBlocker quiet(pages_);
    pages_->setCurrentIndex(DetailPage);
    to.fromDate->setDate(from.fromDate->date());
    to.fromTime->setTime(from.fromTime->time());
    to.toDate->setDate(from.toDate->date());
    to.toTime->setTime(from.toTime->time());
    to.kind->setCurrentIndex(from.kind->currentIndex());
    detailType_->setCurrentIndex(summaryType_->currentIndex());
    // Entry 0 is the "all" entry. A name found at index 4 selects 4; for a name not in the list
    // findText gives -1, which max raises to 0, so the search then runs without that condition.
    detailTechnician_->setCurrentIndex(f.technician.isEmpty() ? 0 : std::max(0, detailTechnician_->findText(f.technician)));
    detailAttendant_->setCurrentIndex(f.attendant.isEmpty() ? 0 : std::max(0, detailAttendant_->findText(f.attendant)));
    searchDetail();
}

void TFygtctj::drawChart() {
    const int kind = chartKind_->currentIndex();  // 1 pie, 2 bar; nothing chosen draws nothing
    const std::vector<ChartPoint> points = EmployeeChartPoints(employees_);
    const QString title = EmployeeChartTitle(last_);
    QChart* chart = kind == 1   ? MakePieChart(title, points)
                    : kind == 2 ? MakeBarChart(title, points, QStringLiteral("提成总计"))
                                : new QChart;
    // The two chart makers receive the title as an argument; the empty chart has to be given it
    // here.
    if (kind != 1 && kind != 2)
        chart->setTitle(title);
    // setChart takes ownership of the new chart and hands the former one back to the caller, so
    // the old chart must be fetched beforehand and deleted once it is replaced.
    QChart* old = chart_->chart();
    chart_->setChart(chart);
    delete old;
}

}  // namespace qarvo
