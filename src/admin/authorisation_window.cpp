// 安全权限验证
#include "admin/authorisation_window.h"

#include "admin/authorisation.h"
#include "admin/operators.h"
#include "data/database.h"
#include "ui/button_row.h"
#include "ui/db_error_shown.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

TFaqqxyz::TFaqqxyz(Database& db, Session& session, Prompter* prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter ? *prompter : ownPrompter_) {
    setWindowTitle(QStringLiteral("安全权限验证"));
    ClearAuthorisation(session_);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    staffNo_ = new QComboBox(this);
    staffNo_->setObjectName(QStringLiteral("staffNo"));
    staffNo_->addItems(OperatorNumbers(db_));
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("操 作 员："), staffNo_);
    form->addRow(QStringLiteral("密    码："), password_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    AddButtons(buttons, this,
               {{QStringLiteral("确定"), [this] { confirm(); }},
                {QStringLiteral("取消"), [this] { reject(); }}});
    layout->addLayout(buttons);
    staffNo_->installEventFilter(this);
    connect(password_, &QLineEdit::returnPressed, this, &TFaqqxyz::confirm);
    staffNo_->setFocus();
}

// Enter in the staff list moves on to the password. Returning true ends the key event there;
// otherwise it would go on to the combo box.
bool TFaqqxyz::eventFilter(QObject* watched, QEvent* event) {
    if (watched == staffNo_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            password_->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFaqqxyz::confirm() {
    const std::optional<AuthorisationOutcome> ran = RunShowingDbError(prompter_, [&] { return Authorise(db_, session_, staffNo_->currentText(), password_->text()); });
    if (!ran)
        return;
    const AuthorisationOutcome& outcome = *ran;
    if (outcome.result) {
        accept();
        return;
    }
    prompter_.info(outcome.result.message);
    if (outcome.focus == AuthorisationField::Password) {
        password_->setFocus();
        password_->selectAll();
    }
}

}  // namespace qarvo
