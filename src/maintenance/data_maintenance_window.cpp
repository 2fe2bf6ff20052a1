// Page "系统数据维护" of 系统参数设置.
#include "maintenance/data_maintenance_window.h"

#include "data/database.h"
#include "data/prompter.h"
#include "data/settings_file.h"
#include "maintenance/backup.h"
#include "maintenance/data_maintenance.h"
#include "maintenance/restore.h"
#include "ui/button_row.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Long work keeps an hourglass cursor until it returns.
struct MaintenanceBusyCursor {
    MaintenanceBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~MaintenanceBusyCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// The page keeps references to the database, folder, session and prompter, so these must outlive
// it. It reads both the database and the settings while being built, so they must be ready
// beforehand.
DataMaintenancePage::DataMaintenancePage(Database& db, ProgramFolder& folder, Session& session, Prompter& prompter,
                                         std::function<void()> endProgram, QWidget* parent)
    : QWidget(parent), db_(db), folder_(folder), session_(session), prompter_(prompter), endProgram_(std::move(endProgram)) {
    // Each builder also fills the member pointers that the actions read later, so all three must
    // have run before an action is called.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildMembers());
    layout->addWidget(buildFolder());
    layout->addWidget(buildClearing());
    layout->addStretch(1);
}

QWidget* DataMaintenancePage::buildMembers() {
    auto* group = new QGroupBox(QStringLiteral("会员信息维护（再执行以下操作之前，建议你进行数据的备份）"), this);
    auto* layout = new QVBoxLayout(group);
    auto* first = new QHBoxLayout;
    resetBox_ = new QCheckBox(QStringLiteral("清除会员卡号为"), group);
    resetCard_ = new QLineEdit(group);
    first->addWidget(resetBox_);
    first->addWidget(resetCard_);
    // The default password is read once, while the page is built. A later change of the parameter
    // appears here only on a new page, whereas the reset itself reads the value afresh.
    first->addWidget(new QLabel(QStringLiteral("的安全密码为") + DefaultCardPassword(db_), group));
    first->addStretch(1);
    layout->addLayout(first);
    auto* second = new QHBoxLayout;
    deleteBox_ = new QCheckBox(QStringLiteral("清除会员卡号为"), group);
    deleteCard_ = new QLineEdit(group);
    second->addWidget(deleteBox_);
    second->addWidget(deleteCard_);
    second->addWidget(new QLabel(QStringLiteral("的所有信息。"), group));
    second->addStretch(1);
    layout->addLayout(second);
    auto* buttons = new QHBoxLayout;
    // The handlers capture this, and the buttons sit in a group owned by the page.
    AddButtons(buttons, group, {{QStringLiteral("确认初始化"), [this] { maintainMembers(); }},
                                {QStringLiteral("数据备份"), [this] { backUp(); }},
                                {QStringLiteral("数据恢复"), [this] { restore(); }}});
    buttons->addStretch(1);
    layout->addLayout(buttons);
    return group;
}

QWidget* DataMaintenancePage::buildFolder() {
    auto* group = new QGroupBox(QStringLiteral("数据库备份路径设置"), this);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("本机数据库备份路径设置为"), group));
    // Shows the folder in effect, already trimmed and with the default filled in, rather than the
    // raw entry.
    folderField_ = new QLineEdit(BackupFolder(folder_), group);
    layout->addWidget(folderField_, 1);
    AddButtons(layout, group, {{QStringLiteral("选择"), [this] { chooseFolder(); }},
                               {QStringLiteral("确认保存"), [this] { saveFolder(); }}});
    return group;
}

QWidget* DataMaintenancePage::buildClearing() {
    auto* group = new QGroupBox(QStringLiteral("部分营业数据清理"), this);
    auto* layout = new QHBoxLayout(group);
    // The range starts as the whole of today. Since ClearSettledBills includes both ends, 00:00:00
    // to 23:59:59 covers each second of the day.
    const QDate today = QDate::currentDate();
    clearBox_ = new QCheckBox(QStringLiteral("清理从[含]"), group);
    fromDate_ = new QDateEdit(today, group);
    fromTime_ = new QTimeEdit(QTime(0, 0, 0), group);
    toDate_ = new QDateEdit(today, group);
    toTime_ = new QTimeEdit(QTime(23, 59, 59), group);
    for (QDateEdit* date : {fromDate_, toDate_}) {
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
    }
    for (QTimeEdit* time : {fromTime_, toTime_})
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    layout->addWidget(clearBox_);
    layout->addWidget(fromDate_);
    layout->addWidget(fromTime_);
    layout->addWidget(new QLabel(QStringLiteral("截止到[含]"), group));
    layout->addWidget(toDate_);
    layout->addWidget(toTime_);
    layout->addWidget(new QLabel(QStringLiteral("的营业数据"), group));
    AddButtons(layout, group, {{QStringLiteral("确认清除"), [this] { clearBills(); }}});
    layout->addStretch(1);
    return group;
}

void DataMaintenancePage::maintainMembers() {
    // The braces fill MemberMaintenance by position: reset flag, reset card, delete flag, delete
    // card. A reordering of that struct must be repeated here, as two flags or two cards swapped
    // would still compile.
    const MemberMaintenanceOutcome outcome = MaintainMembers(
        db_, session_, {resetBox_->isChecked(), resetCard_->text(), deleteBox_->isChecked(), deleteCard_->text()}, prompter_);
    for (const QString& message : outcome.messages)
        prompter_.info(message);
    // Runs after the messages are closed, so the focus lands in the field and stays there. With
    // clearField 0 both fields keep their text, for example after a "No".
    if (QLineEdit* field = outcome.clearField == 1 ? resetCard_ : outcome.clearField == 2 ? deleteCard_ : nullptr) {
        field->clear();
        field->setFocus();
    }
}

void DataMaintenancePage::chooseFolder() {
    // A save dialog lets the operator name a folder that doesn't exist yet: the name entered
    // becomes the folder path, which the next backup creates. Nothing is stored until saveFolder
    // runs.
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("选择数据库备份的文件夹"),
                                                        QDir(folderField_->text()).filePath(QStringLiteral("足疗数据备份")),
                                                        QStringLiteral("足疗数据备份(*.dat)"));
    // An empty result means the dialog was cancelled, and the field keeps its path.
    if (!chosen.isEmpty())
        folderField_->setText(QDir::toNativeSeparators(chosen));
}

// Saves what the field holds, whether typed or chosen. Until then backups go on using the stored
// folder, because ManualBackup reads the settings and not this field.
void DataMaintenancePage::saveFolder() { prompter_.info(SaveBackupFolder(folder_, folderField_->text()).message); }

void DataMaintenancePage::backUp() {
    OpResult result;
    {
        MaintenanceBusyCursor busy;
        result = ManualBackup(db_, folder_, session_, QDateTime::currentDateTime());
    }
    QMessageBox::information(this, result.ok ? kPromptCaption : QStringLiteral("提示信息"), result.message);
}

void DataMaintenancePage::restore() {
    const QString filter = db_.engine() == Engine::SQLite ? QStringLiteral("足疗数据库文件(*.dat)")
                                                          : QStringLiteral("足疗数据库文件(*.dat *.dump)");
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("选择要恢复的足疗数据库文件"),
                                                        QDir(folder_.path()).filePath(QStringLiteral("QAR")), filter);
    if (chosen.isEmpty())
        return;
    RestoreOutcome outcome;
    {
        MaintenanceBusyCursor busy;
        outcome = RestoreDatabase(db_, folder_, session_,
                                  {chosen, QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Update")),
                                   QDateTime::currentDateTime()});
    }
    prompter_.info(outcome.result.message);
    if (!outcome.endProgram)
        return;
    prompter_.info(QStringLiteral("软件退出后重新进入！"));
    if (endProgram_)
        endProgram_();
    else
        QCoreApplication::exit(0);
}

void DataMaintenancePage::clearBills() {
    // The tick is a first consent: without it the button does nothing and says nothing. The two
    // questions follow in ClearSettledBills.
    if (!clearBox_->isChecked())
        return;
    const OpResult result = ClearSettledBills(db_, session_, QDateTime(fromDate_->date(), fromTime_->time()),
                                              QDateTime(toDate_->date(), toTime_->time()), prompter_);
    // An empty message means the operator declined.
    if (!result.message.isEmpty())
        prompter_.info(result.message);
}

}  // namespace qarvo
