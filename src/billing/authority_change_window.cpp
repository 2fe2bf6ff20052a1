// 折扣人员更改
#include "billing/authority_change_window.h"

#include "admin/login.h"
#include "data/database.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QVBoxLayout>

namespace qarvo {

TFzkrygg::TFzkrygg(Database& db, const Session& session, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter) {
    setWindowTitle(QStringLiteral("折扣人员更改"));
    operators_ = new QComboBox(this);
    password_ = new QLineEdit(this);
    password_->setEchoMode(QLineEdit::Password);
    // A database error is reported, but the dialog still opens; the choice then holds just the
    // operators added before the error.
    try {
        for (const OperatorEntry& op : LoginOperators(db_))
            operators_->addItem(op.staffNo);
    } catch (const DbError&) {
        prompter_.info(kOperationFailedText);
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("操作员"), operators_);
    form->addRow(QStringLiteral("密码"), password_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确定"), [this] { confirm(); }}, {QStringLiteral("取消"), [this] { reject(); }}});
    layout->addLayout(buttons);
    new EnterOrder({operators_, password_}, [this] { confirm(); }, this);
    KeepEnterForFields(this);
    // The first operator is already selected when the list is filled, so typing can start at the
    // password.
    password_->setFocus();
}

// Closes the dialog only when the change succeeds, with authority_ set before accept() so that the
// caller can read it. On failure the dialog stays open, with the focus on the field at fault.
void TFzkrygg::confirm() {
    const AuthorityChange change = ChangeDiscountAuthority(db_, session_, operators_->currentText(), password_->text());
    if (change.result) {
        authority_ = change.authority;
        accept();
        return;
    }
    prompter_.info(change.result.message);
    // The cast gives both branches the common type QWidget*; a line edit and a combo box pointer
    // do not convert to each other.
    QWidget* field = change.passwordField ? static_cast<QWidget*>(password_) : operators_;
    field->setFocus();
    if (change.passwordField)
        password_->selectAll();
}

// The shortcut is a child of |dialog| and goes with it. It keeps references to the other objects,
// |authority| included, so they must live as long; |changed| is copied and may be empty.
void AddAuthorityChangeKey(QDialog* dialog, Database& db, const Session& session, Prompter& prompter,
                           DiscountAuthority& authority, std::function<void()> changed) {
    new QShortcut(QKeySequence(Qt::Key_F2), dialog, dialog, [dialog, &db, &session, &prompter, &authority, changed] {
        TFzkrygg change(db, session, prompter, dialog);
        if (change.exec() != QDialog::Accepted)
            return;
        // The new authority is in place before |changed| runs, so the callback already sees it. A
        // cancelled dialog leaves the old one untouched.
        authority = change.authority();
        if (changed)
            changed();
    });
}

}  // namespace qarvo
