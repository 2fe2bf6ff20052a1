// 用户登陆
#include "admin/login_window.h"

#include "admin/password_change_window.h"
#include "admin/password_reset_window.h"
#include "admin/system_title_window.h"
#include "data/database.h"
#include "data/settings_file.h"
#include "ui/db_error_shown.h"
#include "ui/wait_cursor.h"

#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Qt reports the main Return key and the keypad Enter as different keys; both count here.
bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

// Messages go through |prompter| when one is given, otherwise through the dialog's own. external_
// keeps the pointer as passed, null included, for the windows opened from here.
TFlogin::TFlogin(Database& db, Session& session, ProgramFolder& folder, InUseElsewhere inUseElsewhere,
                 Prompter* prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), inUseElsewhere_(std::move(inUseElsewhere)),
      external_(prompter), prompter_(prompter ? *prompter : ownPrompter_) {
    setWindowTitle(QStringLiteral("用户登陆"));
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(MakeSystemTitle(this));

    const QString picturePath = folder.filePath(QStringLiteral("image/login.jpg"));
    // The picture is optional: if the file is missing or cannot be decoded, no label is added and
    // the form moves up.
    if (QFile::exists(picturePath)) {
        QPixmap picture;
        if (picture.load(picturePath)) {
            auto* pictureLabel = new QLabel(this);
            pictureLabel->setPixmap(picture);
            pictureLabel->setAlignment(Qt::AlignCenter);
            layout->addWidget(pictureLabel);
        }
    }

    auto* form = new QFormLayout;
    staffNo_ = new QComboBox(this);
    staffNo_->setObjectName(QStringLiteral("staffNo"));
    staffNo_->setEditable(false);
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("name"));
    name_->setReadOnly(true);
    // The name just mirrors the chosen number, so neither a click nor Tab stops on it.
    name_->setFocusPolicy(Qt::NoFocus);
    passwordLabel_ = new QLabel(QStringLiteral("用户密码："), this);
    passwordLabel_->setObjectName(QStringLiteral("passwordLabel"));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户工号："), staffNo_);
    form->addRow(QStringLiteral("用户姓名："), name_);
    form->addRow(passwordLabel_, password_);
    layout->addLayout(form);

    auto* hint = new QLabel(QStringLiteral("超级用户Admin，默认密码为空"), this);
    layout->addWidget(hint);

    auto* buttons = new QHBoxLayout;
    auto* change = new QPushButton(QStringLiteral("更改密码"), this);
    auto* login = new QPushButton(QStringLiteral("登录"), this);
    login->setObjectName(QStringLiteral("login"));
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton* button : {change, login, cancel}) {
        // Push buttons in a QDialog are auto-default, so Enter in the password field would also
        // click one of them. Switched off, Enter reaches logIn through returnPressed alone.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    auto* buildLine = new QLabel(BuildLine(QCoreApplication::applicationFilePath()), this);
    buildLine->setObjectName(QStringLiteral("buildLine"));
    layout->addWidget(buildLine);

    // The combo box is filled in the order of operators_, so a combo index is also an index into
    // this vector. Sorting or filtering one without the other would show the wrong name.
    operators_ = LoginOperators(db_);
    for (const OperatorEntry& entry : operators_)
        staffNo_->addItem(entry.staffNo);
    // Index -1, meaning no selection, falls outside the range test and clears the name.
    connect(staffNo_, &QComboBox::currentIndexChanged, this, [this](int index) {
        name_->setText(index >= 0 && index < static_cast<int>(operators_.size()) ? operators_[index].name : QString());
    });
    const int admin = staffNo_->findText(QStringLiteral("Admin"));
    // Adding the first item already made row 0 current, before the handler was connected. Going
    // through -1 makes the next call a real change, so the signal fires and the name is filled
    // even when row 0 is the choice. With no operators the index stays -1 and the name empty.
    staffNo_->setCurrentIndex(-1);
    staffNo_->setCurrentIndex(admin >= 0 ? admin : 0);

    staffNo_->installEventFilter(this);
    // A QLabel has no double-click signal, so its mouse events are caught in eventFilter.
    passwordLabel_->installEventFilter(this);
    connect(password_, &QLineEdit::returnPressed, this, &TFlogin::logIn);
    connect(login, &QPushButton::clicked, this, &TFlogin::logIn);
    connect(change, &QPushButton::clicked, this, &TFlogin::changePassword);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    staffNo_->setFocus();
}

// Returning true ends the handling of an event here, so Enter on the list moves to the password
// and does not travel on to the dialog.
bool TFlogin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == staffNo_ && isEnter(event)) {
        password_->setFocus();
        return true;
    }
    if (watched == passwordLabel_ && event->type() == QEvent::MouseButtonDblClick) {
        resetPassword();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Empty when the list holds no operator; Login refuses that itself, the two windows below are
// guarded by their callers.
QString TFlogin::chosenStaffNo() const { return staffNo_->currentText().trimmed(); }

// Runs the login and turns its step into focus or closing. The refusals for number and password
// leave the window open for another try.
void TFlogin::logIn() {
    const std::optional<LoginOutcome> ran = RunShowingDbError(prompter_, [&] {
        // Ends with the lambda, so the messages in the switch below appear with the normal cursor.
        WaitCursor wait;
        return Login(db_, session_, chosenStaffNo(), password_->text(), inUseElsewhere_);
    });
    // Without a value Login did not run to its end: there is no step to act on, and the window
    // stays as it was.
    if (!ran)
        return;
    const LoginOutcome& outcome = *ran;
    switch (outcome.step) {
    case LoginStep::Done:
        accept();
        return;
    // Closes as rejected once the message has been read; no second attempt is offered.
    case LoginStep::Fatal:
        prompter_.info(outcome.result.message);
        reject();
        return;
    case LoginStep::StaffNo:
        prompter_.info(outcome.result.message);
        staffNo_->setFocus();
        return;
    case LoginStep::Password:
        prompter_.info(outcome.result.message);
        password_->setFocus();
        // With the old text selected, the next key typed replaces it.
        password_->selectAll();
        return;
    }
}

void TFlogin::changePassword() {
    const QString no = chosenStaffNo();
    if (no.isEmpty()) {
        prompter_.tip(QStringLiteral("请输入用户工号！"));
        return;
    }
    // Gets external_ and not prompter_, since the dialog's own prompter is bound to this window
    // rather than to the new one.
    TFmmxg window(db_, no, external_, this);
    window.exec();
}

// Reached by a double click on the password label, through eventFilter. It works on the number
// chosen in the list, which need not be logged in.
void TFlogin::resetPassword() {
    const QString no = chosenStaffNo();
    if (no.isEmpty()) {
        prompter_.tip(QStringLiteral("请输入用户工号！"));
        return;
    }
    TFczycsh window(db_, session_, no, external_, this);
    window.exec();
}

}  // namespace qarvo
