// 安全验证码
#include "admin/designer_code_window.h"

#include "admin/passwords.h"
#include "data/database.h"
#include "ui/button_row.h"
#include "ui/db_error_shown.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

// ownPrompter_ is declared before prompter_, so the fallback exists when the reference binds to
// it.
TFxtyzm::TFxtyzm(Database& db, Session& session, Prompter* prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), prompter_(prompter ? *prompter : ownPrompter_) {
    setWindowTitle(QStringLiteral("安全验证码"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请在下面输入系统安全码："), this));
    code_ = new QLineEdit(this);
    code_->setObjectName(QStringLiteral("code"));
    code_->setEchoMode(QLineEdit::Password);
    layout->addWidget(code_);
    auto* buttons = new QHBoxLayout;
    AddButtons(buttons, this,
               {{QStringLiteral("确认"), [this] { confirm(); }},
                {QStringLiteral("取消"), [this] { reject(); }}});
    layout->addLayout(buttons);
    connect(code_, &QLineEdit::returnPressed, this, &TFxtyzm::confirm);
    code_->setFocus();
}

void TFxtyzm::confirm() {
    const std::optional<OpResult> ran = RunShowingDbError(prompter_, [&] {
        // The designer code follows this workstation's calendar, not the server's.
        return CheckDesignerCode(db_, session_.operatorNo, code_->text(), QDate::currentDate());
    });
    if (!ran)
        return;
    const OpResult& result = *ran;
    if (result) {
        accept();
        return;
    }
    prompter_.tip(result.message);
    code_->setFocus();
    code_->selectAll();
}

}  // namespace qarvo
