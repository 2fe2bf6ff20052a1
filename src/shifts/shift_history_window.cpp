/*
 * Filters stand on top, the grid of shifts on the left and the report on the right. Changing a
 * date or time searches at once, while a change of operator waits for the search button. A click
 * or Enter on a row builds that shift's report and remembers its identifier in shownShift_, which
 * is what print() uses instead of the grid's selection. A timer then runs the progress bar and
 * keeps the grid disabled until it ends. start() checks the right and makes the first search, and
 * exec() shows the window only if it succeeds.
 */
#include "shifts/shift_history_window.h"

#include "data/prompter.h"
#include "data/server_time.h"
#include "shifts/handover_preview_window.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// One step per tick of 10 ms, so the bar takes about 0.8 s.
constexpr int kProgressEnd = 80;
const QString kTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

}  // namespace

TFjblscx::TFjblscx(Database& db, const Session& session, Prompter& prompter, const QString& printerName, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), printerName_(printerName) {
    setWindowTitle(QStringLiteral("交班历史查询"));
    resize(1000, 640);
    // Both dates start on the same day, so with the times below the first search covers 00:00:00
    // to 23:59:59 of it.
    const QDate today = ServerDate(db);
    fromDate_ = new QDateEdit(today, this);
    fromTime_ = new QTimeEdit(QTime(0, 0, 0), this);
    toDate_ = new QDateEdit(today, this);
    toTime_ = new QTimeEdit(QTime(23, 59, 59), this);
    // The signals are connected after the start values are in place. A search during construction
    // would use model_ and grid_ before they exist.
    for (QDateEdit* date : {fromDate_, toDate_}) {
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
        connect(date, &QDateEdit::dateChanged, this, [this] { search(); });
    }
    for (QTimeEdit* time : {fromTime_, toTime_}) {
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        connect(time, &QTimeEdit::timeChanged, this, [this] { search(); });
    }
    operator_ = new QComboBox(this);
    operator_->setObjectName(QStringLiteral("operator"));
    operator_->addItems(ShiftOperatorChoices(db));

    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("查询交班从："), this));
    filters->addWidget(fromDate_);
    filters->addWidget(fromTime_);
    filters->addWidget(new QLabel(QStringLiteral("截至到："), this));
    filters->addWidget(toDate_);
    filters->addWidget(toTime_);
    filters->addWidget(new QLabel(QStringLiteral("操作员："), this));
    filters->addWidget(operator_);
    AddButtons(filters, this, {{QStringLiteral("查找"), [this] { search(); }}, {QStringLiteral("打印"), [this] { print(); }}});
    filters->addStretch();

    model_ = new QStandardItemModel(0, 4, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("交班编号"), QStringLiteral("本班起始"), QStringLiteral("本班结束"),
                                       QStringLiteral("操作员")});
    grid_ = MakeReadOnlyGrid(model_, this);
    grid_->setObjectName(QStringLiteral("shifts"));
    grid_->verticalHeader()->hide();
    // A double click can raise both clicked and activated; the second call finds the grid disabled
    // and returns.
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) { showShift(index.row()); });
    connect(grid_, &QTableView::activated, this, [this](const QModelIndex& index) { showShift(index.row()); });
    preview_ = new HandoverPreview(this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, kProgressEnd);
    progress_->hide();
    timer_ = new QTimer(this);
    timer_->setInterval(10);
    connect(timer_, &QTimer::timeout, this, &TFjblscx::tick);

    auto* body = new QHBoxLayout;
    body->addWidget(grid_, 2);
    body->addWidget(preview_, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addLayout(body, 1);
    layout->addWidget(progress_);
}

bool TFjblscx::start() {
    if (const OpResult right = OpenShiftHistory(session_); !right) {
        prompter_.info(right.message);
        return false;
    }
    search();
    return true;
}

int TFjblscx::exec() { return start() ? QDialog::exec() : Rejected; }

void TFjblscx::search() {
    // Emptied before the query, so a failed search leaves no rows of the earlier filter.
    // removeRows keeps the column headers, which clear() would drop. The preview and shownShift_
    // stay, so the report still on view can be printed after a new search.
    model_->removeRows(0, model_->rowCount());
    const ShiftList found = FindShifts(db_, session_, QDateTime(fromDate_->date(), fromTime_->time()),
                                       QDateTime(toDate_->date(), toTime_->time()), operator_->currentText());
    if (!found.result) {
        prompter_.info(found.result.message);
        return;
    }
    for (const ShiftRecord& shift : found.shifts) {
        QList<QStandardItem*> row{ReadOnlyCell(shift.shiftId), ReadOnlyCell(shift.begin.toString(kTimeFormat)),
                                  ReadOnlyCell(shift.end.toString(kTimeFormat)), ReadOnlyCell(shift.operatorNo)};
        model_->appendRow(row);
    }
    grid_->resizeColumnsToContents();
}

void TFjblscx::showShift(int row) {
    // A call from code is held back too while the bar runs, not just a click.
    if (row < 0 || row >= model_->rowCount() || !grid_->isEnabled())
        return;
    const QString id = model_->item(row, 0)->text();
    const HistoryReport history = ShiftHistoryReport(db_, session_, id);
    if (!history.result) {
        prompter_.info(history.result.message);
        return;
    }
    // Set only once the report is built: after a failure the earlier shift remains both the one on
    // view and the one to print.
    shownShift_ = id;
    preview_->showReport(history.report.data);
    // The bar runs while the report is shown; the grid takes no second click until it ends.
    grid_->setEnabled(false);
    // tick() counts on from the current value, so the bar must go back to 0 before the timer
    // starts.
    progress_->setValue(0);
    progress_->show();
    timer_->start();
}

// Each timeout adds one until the value is 80; that tick stops the timer, which would otherwise
// keep firing, and gives the grid back.
void TFjblscx::tick() {
    progress_->setValue(progress_->value() + 1);
    if (progress_->value() < kProgressEnd)
        return;
    timer_->stop();
    progress_->hide();
    grid_->setEnabled(true);
}

// Before a first report has been shown this does nothing, without a message. Only the identifier
// is handed on, not the data in the preview.
void TFjblscx::print() {
    if (shownShift_.isEmpty())
        return;
    if (const OpResult result = PrintShiftHistory(db_, session_, shownShift_, {printerName_, false}); !result)
        prompter_.info(result.message);
}

}  // namespace qarvo
