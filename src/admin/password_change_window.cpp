// 修改当前操作员登陆密码
#include "admin/password_change_window.h"

#include "admin/passwords.h"
#include "data/database.h"
#include "ui/db_error_shown.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

// The work number is shown read-only and the three passwords are typed below it, masked. A null
// prompter falls back to ownPrompter_, so prompter_ can be used without a check. The connections
// lead Return from old to new to confirmation to the confirm button, whose click runs confirm().
TFmmxg::TFmmxg(Database& db, const QString& staffNo, Prompter* prompter, QWidget* parent)
    : QDialog(parent), db_(db), staffNo_(staffNo), prompter_(prompter ? *prompter : ownPrompter_) {
    setWindowTitle(QStringLiteral("修改当前操作员登陆密码"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Kept only as a local because it is display: confirm() uses staffNo_, not the text of this
    // field.
    auto* number = new QLineEdit(staffNo, this);
    number->setReadOnly(true);
    number->setFocusPolicy(Qt::NoFocus);
    old_ = new QLineEdit(this);
    new_ = new QLineEdit(this);
    confirmation_ = new QLineEdit(this);
    old_->setObjectName(QStringLiteral("old"));
    new_->setObjectName(QStringLiteral("new"));
    confirmation_->setObjectName(QStringLiteral("confirmation"));
    for (QLineEdit* field : {old_, new_, confirmation_})
        field->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户工号："), number);
    form->addRow(QStringLiteral("旧 密 码："), old_);
    form->addRow(QStringLiteral("新 密 码："), new_);
    form->addRow(QStringLiteral("确认密码："), confirmation_);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("确认"), this);
    auto* cancel = new QPushButton(QStringLiteral("放弃"), this);
    ok->setObjectName(QStringLiteral("confirm"));
    ok->setAutoDefault(true);  // Enter presses it once the focus has reached it
    cancel->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    // qOverload<> picks the setFocus() without arguments; the name alone is ambiguous, since
    // QWidget also has setFocus(Qt::FocusReason).
    connect(old_, &QLineEdit::returnPressed, new_, qOverload<>(&QWidget::setFocus));
    connect(new_, &QLineEdit::returnPressed, confirmation_, qOverload<>(&QWidget::setFocus));
    connect(confirmation_, &QLineEdit::returnPressed, ok, qOverload<>(&QWidget::setFocus));
    connect(ok, &QPushButton::clicked, this, &TFmmxg::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    old_->setFocus();
}

void TFmmxg::confirm() {
    // The fields are read inside the lambda and passed on as typed; trimming is left to
    // ChangePassword. An empty optional means there is no outcome to act on, so the dialog stays
    // open with its fields untouched.
    const std::optional<PasswordChangeOutcome> ran = RunShowingDbError(prompter_, [&] { return ChangePassword(db_, staffNo_, old_->text(), new_->text(), confirmation_->text()); });
    if (!ran)
        return;
    const PasswordChangeOutcome& outcome = *ran;
    // Success and refusals alike bring their text in the result, so it is shown once here; the
    // switch below decides only about fields and focus.
    prompter_.info(outcome.result.message);
    switch (outcome.fault) {
    case PasswordFault::None:
        accept();
        return;
    // ChangePassword finds these two faults before it looks at the old password, so that field
    // keeps its text and only the new pair is typed again.
    case PasswordFault::EmptyNew:
    case PasswordFault::Mismatch:
        new_->clear();
        confirmation_->clear();
        new_->setFocus();
        return;
    case PasswordFault::WrongOld:
        new_->clear();
        confirmation_->clear();
        old_->clear();
        old_->setFocus();
        return;
    // No row in users has this number, so typing other passwords would not help: the fields stay
    // as they are and the operator leaves with the cancel button.
    case PasswordFault::NoOperator:
        return;
    }
}

}  // namespace qarvo
