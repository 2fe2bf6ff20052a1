// 系统锁屏
#include "admin/screen_lock_window.h"

#include "admin/screen_lock.h"
#include "admin/system_title_window.h"
#include "data/database.h"
#include "ui/db_error_shown.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// One of the two coloured pictures that blink() shows in turn; the parent owns the label. The
// fixed size, the same for both, keeps the row from shifting when they swap.
QLabel* blinkPicture(const QString& colour, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("锁"), parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFixedSize(64, 64);
    label->setStyleSheet(QStringLiteral("background-color: %1; color: white; font-size: 28px; border-radius: 8px;").arg(colour));
    return label;
}

}  // namespace

// Builds the lock dialog and starts the blinking at once. Return in the password field and the
// button both lead to unlock(), while reject() and closeEvent() hold the dialog open until
// unlocked_ is set. A null prompter falls back to ownPrompter_.
TFxtsp::TFxtsp(Database& db, Session& session, Prompter* prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter ? *prompter : ownPrompter_) {
    setWindowTitle(QStringLiteral("系统锁屏"));
    // No close button: the lock ends only by unlocking.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(MakeSystemTitle(this));

    auto* pictures = new QHBoxLayout;
    pictureA_ = blinkPicture(QStringLiteral("#c0392b"), this);
    pictureB_ = blinkPicture(QStringLiteral("#2c3e50"), this);
    // One picture must start hidden, because blink() only swaps the two.
    pictureB_->setVisible(false);
    pictures->addStretch();
    pictures->addWidget(pictureA_);
    pictures->addWidget(pictureB_);
    pictures->addStretch();
    layout->addLayout(pictures);

    layout->addWidget(new QLabel(QStringLiteral("本系统正在使用中，且已被锁屏"), this));
    layout->addWidget(new QLabel(QStringLiteral("本系统只能有高级管理员或管理员解锁"), this));

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("密码："), this));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    row->addWidget(password_);
    auto* unlockButton = new QPushButton(QStringLiteral("解锁"), this);
    // Otherwise Return in the password field could also click this button as the dialog's default,
    // running unlock() a second time.
    unlockButton->setAutoDefault(false);
    row->addWidget(unlockButton);
    layout->addLayout(row);

    connect(password_, &QLineEdit::returnPressed, this, &TFxtsp::unlock);
    connect(unlockButton, &QPushButton::clicked, this, &TFxtsp::unlock);
    blinkTimer_ = new QTimer(this);
    // The pictures swap every 500 ms, so a full cycle takes one second.
    blinkTimer_->setInterval(500);
    connect(blinkTimer_, &QTimer::timeout, this, &TFxtsp::blink);
    blinkTimer_->start();
    password_->setFocus();
}

void TFxtsp::blink() {
    // isHidden() reports the label's own state, whereas isVisible() would also be false while the
    // dialog itself is not shown.
    const bool showA = pictureA_->isHidden();
    pictureA_->setVisible(showA);
    pictureB_->setVisible(!showA);
}

// Escape in a QDialog ends up here, so it has no effect while the lock holds.
void TFxtsp::reject() {
    if (unlocked_)
        QDialog::reject();
}

// Stops close requests that do not come from a title bar button, such as a keyboard shortcut of
// the window system.
void TFxtsp::closeEvent(QCloseEvent* event) {
    if (unlocked_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void TFxtsp::unlock() {
    // The log entry of an unlock is stamped with this workstation's clock. If no result comes
    // back, the screen stays locked.
    const std::optional<OpResult> ran = RunShowingDbError(prompter_, [&] { return Unlock(db_, session_, password_->text(), QDateTime::currentDateTime()); });
    if (!ran)
        return;
    const OpResult& result = *ran;
    if (!result) {
        prompter_.info(result.message);
        password_->setFocus();
        password_->selectAll();
        return;
    }
    // Set before accept(), because the guards in reject() and closeEvent() look at it.
    unlocked_ = true;
    blinkTimer_->stop();
    accept();
}

}  // namespace qarvo
