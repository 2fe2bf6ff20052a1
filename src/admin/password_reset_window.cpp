// 操作员密码
#include "admin/password_reset_window.h"

#include "admin/passwords.h"
#include "data/database.h"
#include "ui/button_row.h"
#include "ui/db_error_shown.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

// staffNo is the account to be reset, while the session supplies the operator who does it;
// confirm() hands both to ResetPassword. A null prompter falls back to ownPrompter_.
TFczycsh::TFczycsh(Database& db, Session& session, const QString& staffNo, Prompter* prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), staffNo_(staffNo), prompter_(prompter ? *prompter : ownPrompter_) {
    setWindowTitle(QStringLiteral("操作员密码"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* number = new QLineEdit(staffNo, this);
    number->setReadOnly(true);
    number->setFocusPolicy(Qt::NoFocus);
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("code"));
    code_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户工号："), number);
    form->addRow(QStringLiteral("验 证 码："), code_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    AddButtons(buttons, this,
               {{QStringLiteral("确认"), [this] { confirm(); }},
                {QStringLiteral("取消"), [this] { reject(); }}});
    layout->addLayout(buttons);
    // Return in the code field takes the same path as the confirm button.
    connect(code_, &QLineEdit::returnPressed, this, &TFczycsh::confirm);
    code_->setFocus();
}

void TFczycsh::confirm() {
    // session_.operatorNo goes in as the acting operator for the log and staffNo_ as the account.
    // Without a result the dialog stays open and the typed code is kept.
    const std::optional<OpResult> ran = RunShowingDbError(prompter_, [&] { return ResetPassword(db_, session_.operatorNo, staffNo_, code_->text()); });
    if (!ran)
        return;
    const OpResult& result = *ran;
    prompter_.info(result.message);
    if (result) {
        accept();
        return;
    }
    // After a refusal the dialog stays open with the old code selected, so the next keystroke
    // replaces it.
    code_->setFocus();
    code_->selectAll();
}

}  // namespace qarvo
