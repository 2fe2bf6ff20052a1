/*
 * Lets the user search recorded shifts, view the report of one and print it. A search fills the
 * grid, a click or activation of a row loads that shift's report into the preview, and print works
 * on the shift last shown, not on the grid's selection. After a report is shown, a timer runs a
 * progress bar and the grid stays disabled until the bar is full.
 */
#include "shifts/shift_history_window.h"

#include "data/prompter.h"
#include "shifts/handover_preview_window.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QAbstractItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// One step per timer tick of 10 ms, so the bar and the locked grid last at least 0.8 seconds.
constexpr int kProgressEnd = 80;

// The shift number must stay the first column, because showShift reads it from column 0.
QueryColumns<ShiftRecord> shiftColumns() {
    using S = ShiftRecord;
    return Columns<S>({TextColumn("交班编号", &S::shiftId), TimeColumn("本班起始", &S::begin), TimeColumn("本班结束", &S::end),
                       TextColumn("操作员", &S::operatorNo)});
}

}  // namespace

TFjblscx::TFjblscx(Database& db, const Session& session, Prompter& prompter, const QString& printerName, QWidget* parent)
    : QueryWindow(db, session, prompter, {QStringLiteral("交班历史查询"), {1000, 640}, OpenShiftHistory}, parent),
      printerName_(printerName) {
    PeriodFields& period = this->period();
    // search reads operator_ and grid_, so both have to be set before a change of period can
    // trigger it.
    period.onChange(this, [this] { search(); });
    operator_ = choiceField(ShiftOperatorChoices(db), "operator");

    auto* filters = new QHBoxLayout;
    period.addInLine(filters, QStringLiteral("查询交班从："), QStringLiteral("截至到："));
    filters->addWidget(new QLabel(QStringLiteral("操作员："), this));
    filters->addWidget(operator_);
    AddButtons(filters, this, {searchButton(), {QStringLiteral("打印"), [this] { print(); }}});
    filters->addStretch();

    grid_ = addTable(shiftColumns(), {.name = "shifts", .rowNumbers = false});
    QTableView* grid = grid_->view();
    connect(grid, &QTableView::clicked, this, [this](const QModelIndex& index) { showShift(index.row()); });
    // Activation covers the keyboard. Where one mouse action raises both signals, the second finds
    // the grid disabled by the first and is dropped in showShift.
    connect(grid, &QTableView::activated, this, [this](const QModelIndex& index) { showShift(index.row()); });
    preview_ = new HandoverPreview(this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, kProgressEnd);
    progress_->hide();
    timer_ = new QTimer(this);
    timer_->setInterval(10);
    connect(timer_, &QTimer::timeout, this, &TFjblscx::tick);

    auto* body = new QHBoxLayout;
    body->addWidget(grid, 2);
    body->addWidget(preview_, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(body, 1);
    layout->addWidget(progress_);
}

bool TFjblscx::start() {
    if (!mayOpen())
        return false;
    search();
    return true;
}

// Without the right the dialog is not shown and the caller gets Rejected.
int TFjblscx::exec() { return start() ? QDialog::exec() : Rejected; }

void TFjblscx::search() {
    ShiftList found = FindShifts(db_, session_, searchPeriod().from, searchPeriod().to, operator_->currentText());
    // The shifts are moved out in the same call, so |found| may be relied on for its result alone.
    showFound(grid_, found, std::move(found.shifts));
}

void TFjblscx::showShift(int row) {
    const QAbstractItemModel* model = grid_->model();
    // Besides rows out of range, this turns away calls made while the bar is running.
    if (row < 0 || row >= model->rowCount() || !grid_->view()->isEnabled())
        return;
    const QString id = model->index(row, 0).data().toString();
    const HistoryReport history = ShiftHistoryReport(db_, session_, id);
    // On failure the old preview and shownShift_ both stay, so they still belong together.
    if (!history.result) {
        prompter_.info(history.result.message);
        return;
    }
    // Set only once the report has loaded, so that print matches what is on screen, even after a
    // new search has changed the grid.
    shownShift_ = id;
    preview_->showReport(history.report.data);
    // The bar runs while the report is shown; the grid takes no second click until it ends.
    grid_->view()->setEnabled(false);
    progress_->setValue(0);
    progress_->show();
    timer_->start();
}

// Advances the bar by one; at the end it undoes what showShift set up, stopping the timer, hiding
// the bar and enabling the grid again.
void TFjblscx::tick() {
    progress_->setValue(progress_->value() + 1);
    if (progress_->value() < kProgressEnd)
        return;
    timer_->stop();
    progress_->hide();
    grid_->view()->setEnabled(true);
}

void TFjblscx::print() {
    // Nothing has been shown yet, so there is nothing to print.
    if (shownShift_.isEmpty())
        return;
    // The false turns off the print preview; a failure is reported to the user, success stays
    // silent.
    if (const OpResult result = PrintShiftHistory(db_, session_, shownShift_, {printerName_, false}); !result)
        prompter_.info(result.message);
}

}  // namespace qarvo
