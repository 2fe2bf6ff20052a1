/*
 * Lists the running service turns in a side panel that folds behind a narrow handle. The search
 * fields, the time window and the manual button all lead to refresh, which reads the turns again
 * and refills the grid. While the panel is closed, checkAlert sets the alert flag and blinkTick
 * turns it into colours on the handle; opening the panel clears it. The chosen time window and the
 * automatic refresh switch are kept in the settings file.
 */
#include "app/running_turns_panel.h"

#include "consumption/technician_board.h"
#include "data/settings_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace qarvo {

RunningTurnsPanel::RunningTurnsPanel(Database& db, SettingsFile& system, QWidget* parent)
    : QWidget(parent), db_(db), system_(system) {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    handle_ = new QPushButton(QStringLiteral("技\n师\n下\n钟"), this);
    handle_->setFixedWidth(22);
    handle_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    handle_->setAutoFillBackground(true);
    outer->addWidget(handle_);

    body_ = new QWidget(this);
    body_->setMinimumWidth(420);
    auto* layout = new QVBoxLayout(body_);
    auto* form = new QFormLayout;
    technician_ = new QLineEdit(body_);
    item_ = new QLineEdit(body_);
    window_ = new QComboBox(body_);
    for (const TimeWindow& w : TimeWindows())
        window_->addItem(QString::fromUtf8(w.text));
    // The saved index is forced into the list: -1 becomes 0, and a number past the end becomes the
    // last entry. Without a saved value, index 2 is used.
    window_->setCurrentIndex(std::clamp(system_.integer(QStringLiteral("Jsztcx"), QStringLiteral("Jsztcx"), 2), 0, window_->count() - 1));
    form->addRow(QStringLiteral("技师检索"), technician_);
    form->addRow(QStringLiteral("项目检索"), item_);
    form->addRow(QStringLiteral("下钟时间"), window_);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    autoRefresh_ = new QCheckBox(QStringLiteral("自动刷新"), body_);
    autoRefresh_->setChecked(system_.flag(QStringLiteral("jssx"), QStringLiteral("jssx"), true));
    auto* manual = new QPushButton(QStringLiteral("手动刷新"), body_);
    row->addWidget(autoRefresh_);
    row->addStretch();
    row->addWidget(manual);
    layout->addLayout(row);
    model_ = new QStandardItemModel(0, 6, body_);
    model_->setHorizontalHeaderLabels({QStringLiteral("技师号"), QStringLiteral("房间号"), QStringLiteral("项目"),
                                       QStringLiteral("状态"), QStringLiteral("下钟时间"), QStringLiteral("还有(分)")});
    grid_ = new QTableView(body_);
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->horizontalHeader()->setSectionResizeMode(4, QHeaderView::ResizeToContents);  // the clock-off time
    layout->addWidget(grid_, 1);
    footer_ = new QLabel(QStringLiteral("共计0人"), body_);
    layout->addWidget(footer_);
    outer->addWidget(body_);
    body_->hide();  // closed when the window opens

    // Signals are connected only after the saved values are in place. Otherwise setting the time
    // window above would write it back to the settings and call refresh before the model exists.
    connect(handle_, &QPushButton::clicked, this, [this] { setOpen(!isOpen()); });
    connect(manual, &QPushButton::clicked, this, &RunningTurnsPanel::refresh);
    connect(technician_, &QLineEdit::textChanged, this, &RunningTurnsPanel::refresh);
    connect(item_, &QLineEdit::textChanged, this, &RunningTurnsPanel::refresh);
    connect(window_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The position in TimeWindows is saved, not its text, so reordering that list would change
        // what a saved choice means.
        system_.setInteger(QStringLiteral("Jsztcx"), QStringLiteral("Jsztcx"), index);
        refresh();
    });
    connect(autoRefresh_, &QCheckBox::toggled, this,
            [this](bool on) { system_.setFlag(QStringLiteral("jssx"), QStringLiteral("jssx"), on); });
}

// Qt reports a widget as visible only when its parents are shown too, so the panel counts as
// closed while the main window is hidden.
bool RunningTurnsPanel::isOpen() const { return body_->isVisible(); }

void RunningTurnsPanel::setOpen(bool open) {
    body_->setVisible(open);
    if (open) {
        alert_ = false;
        refresh();
    }
    // Brings the handle up to date at once instead of at the next timer tick.
    blinkTick();
}

int RunningTurnsPanel::rowCount() const { return model_->rowCount(); }

void RunningTurnsPanel::refresh() {
    const auto turns = RunningTurns(db_, window_->currentIndex(), technician_->text(), item_->text());
    // The turns are read before the grid is emptied, so a failed query leaves the old rows
    // standing. Setting the row count to 0 keeps the column headers, which clear() would remove.
    model_->setRowCount(0);
    for (const RunningTurn& t : turns) {
        model_->appendRow({new QStandardItem(t.staffNo), new QStandardItem(t.room), new QStandardItem(t.itemName),
                           new QStandardItem(t.state), new QStandardItem(t.clockOff.toString(QStringLiteral("HH:mm"))),
                           new QStandardItem(QString::number(t.minutesLeft))});
    }
    footer_->setText(QStringLiteral("共计%1人").arg(turns.size()));
}

// The refresh comes from the textChanged signal, so setting the same number again does not read
// the turns anew.
void RunningTurnsPanel::searchTechnician(const QString& staffNo) { technician_->setText(staffNo); }

void RunningTurnsPanel::autoRefreshTick() {
    if (autoRefresh_->isChecked() && isOpen())
        refresh();
}

void RunningTurnsPanel::checkAlert() {
    // An open panel gives false without asking the database. The check uses the time window but
    // not the two search fields, so a search left in the closed panel does not silence the alert.
    alert_ = !isOpen() && AnyTurnInWindow(db_, window_->currentIndex());
}

void RunningTurnsPanel::blinkTick() {
    // The colours take turns over three ticks: from step 0 to blue, then red, then back to 0 with
    // the plain handle. The invalid first colour stands for no style sheet.
    static const QColor steps[] = {QColor(), QColor(Qt::blue), QColor(Qt::red)};
    if (isOpen() || !alert_) {
        blinkStep_ = 0;
        handle_->setStyleSheet(QString());
        return;
    }
    blinkStep_ = (blinkStep_ + 1) % 3;
    handle_->setStyleSheet(steps[blinkStep_].isValid()
                               ? QStringLiteral("QPushButton { background-color: %1; color: white; }").arg(steps[blinkStep_].name())
                               : QString());
}

}  // namespace qarvo
