/*
 * Supplies the common parts of a query dialog: the check before opening, period pickers, captioned
 * fields, buttons and failure messages. A subclass arranges these and implements search(), which
 * the search button calls. A window that searches on a worker calls addRunner() before it builds
 * its button row, because the row looks for the runner only once, while it is being filled.
 */
#include "ui/query_window.h"

#include "data/database.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "ui/grid_export_action.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

QueryWindow::QueryWindow(Database& db, const Session& session, Prompter& prompter, QueryWindowSetup setup, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter), setup_(std::move(setup)) {
    setWindowTitle(setup_.title);
    resize(setup_.size);
}

QueryWindow::~QueryWindow() = default;

bool QueryWindow::mayOpen() {
    if (!setup_.right)
        return true;
    const OpResult right = setup_.right(session_);
    if (!right)
        prompter_.info(right.message);
    return right.ok;
}

// A refusal returns Rejected without showing the dialog, so to the caller it looks like a
// dismissed window.
int QueryWindow::exec() { return mayOpen() ? QDialog::exec() : Rejected; }

PeriodFields& QueryWindow::period() {
    // ServerDate is asked only at the first call; later calls return the same pickers with
    // whatever they now hold.
    if (!period_)
        period_ = std::make_unique<PeriodFields>(this, ServerDate(db_));
    return *period_;
}

QGridLayout* QueryWindow::periodGrid() {
    auto* grid = new QGridLayout;
    period().addTo(grid, 0, 0, QStringLiteral("起始时间："), QStringLiteral("截至时间："));
    return grid;
}

// Reads period_ directly, so period() or periodGrid() must have been called before.
ReportPeriod QueryWindow::searchPeriod() const { return period_->period(); }

QComboBox* QueryWindow::choiceField(const QStringList& items, const char* name) {
    auto* box = new QComboBox(this);
    if (name)
        box->setObjectName(QString::fromLatin1(name));
    box->addItems(items);
    return box;
}

QLineEdit* QueryWindow::textField(const char* name) {
    auto* edit = new QLineEdit(this);
    if (name)
        edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

void QueryWindow::addFields(QGridLayout* grid, std::initializer_list<Field> fields) {
    for (const Field& f : fields) {
        grid->addWidget(new QLabel(QString::fromUtf8(f.caption), this), f.row, f.column, Qt::AlignRight);
        // A field declared at column 2 has its caption in 2 and its widget in 3, so the next one
        // on that row starts at 4.
        grid->addWidget(f.field, f.row, f.column + 1);
    }
}

ButtonAction QueryWindow::searchButton() { return {QStringLiteral("查找"), [this] { search(); }}; }

ButtonAction QueryWindow::exportButton(QTableView* grid, int kind) {
    // The action keeps the bare grid pointer, so the grid must live as long as the button can be
    // pressed.
    return {QStringLiteral("导出"), [this, grid, kind] { ExportGridInteractive(grid, kind, prompter_); }};
}

ButtonAction QueryWindow::closeButton(const QString& caption) { return {caption, [this] { reject(); }}; }

void QueryWindow::addButtons(QHBoxLayout* row, const std::vector<ButtonAction>& buttons) {
    if (runner_) {
        // The stretch of 1 gives the progress bar the spare width, which keeps the buttons at the
        // right end as addStretch() does without a runner.
        row->addWidget(runner_->progressBar(), 1);
        row->addWidget(runner_->cancelButton());
    } else {
        row->addStretch();
    }
    AddButtons(row, this, buttons);
}

QHBoxLayout* QueryWindow::buttonRow(const std::vector<ButtonAction>& buttons) {
    auto* row = new QHBoxLayout;
    addButtons(row, buttons);
    return row;
}

void QueryWindow::arrangeAsUsual(QGridLayout* fields, QueryGrid* grid) {
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(grid->view(), 1);
    if (grid->footer())
        layout->addWidget(grid->footer());
    layout->addLayout(buttonRow({searchButton(), exportButton(grid->view()), closeButton()}));
}

void QueryWindow::tell(const OpResult& result) {
    if (result.ok || result.message.isEmpty() || (setup_.quietWhileHidden && !isVisible()))
        return;
    prompter_.info(result.message);
}

SearchRunner* QueryWindow::addRunner() {
    // One runner serves every search of the window, so the progress bar and cancel button already
    // placed in the row stay the right ones.
    if (!runner_)
        runner_ = new SearchRunner(this);
    return runner_;
}

}  // namespace qarvo
