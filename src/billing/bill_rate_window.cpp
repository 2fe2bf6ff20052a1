// 全单打折
#include "billing/bill_rate_window.h"

#include "billing/authority_change_window.h"
#include "data/prompter.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qarvo {

TFqddz::TFqddz(Database& db, const Session& session, Prompter& prompter, DiscountAuthority& authority, QWidget* parent)
    : QDialog(parent), prompter_(prompter), authority_(authority) {
    setWindowTitle(QStringLiteral("全单打折"));
    // Runs before any input is possible, so confirm() checks against the authority as this call
    // leaves it.
    RestoreBillRateLimit(authority_, session);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请在下面输入全单折扣："), this));
    field_ = new QLineEdit(this);
    // This limits the characters only; "1.2.3" or an empty field still gets through, and
    // CheckBillRate decides on them.
    field_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), field_));
    layout->addWidget(field_);
    layout->addWidget(new QLabel(QStringLiteral("如 0.85就是八五折"), this));
    layout->addWidget(new QLabel(kAuthorityChangeHint, this));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("确认"), [this] { confirm(); }}, {QStringLiteral("放弃"), [this] { reject(); }}});
    layout->addLayout(buttons);
    new EnterOrder({field_}, [this] { confirm(); }, this);
    KeepEnterForFields(this);
    // F2 replaces authority_ itself, so the next confirm() checks the rate against the operator
    // who took over.
    AddAuthorityChangeKey(this, db, session, prompter, authority_);
    field_->setFocus();
}

// A refused rate leaves the dialog open with the text selected for retyping. Rate and caption are
// stored, and the rate noted on the authority, only after the check succeeds.
void TFqddz::confirm() {
    const BillRateCheck check = CheckBillRate(field_->text(), authority_);
    if (!check.result) {
        prompter_.info(check.result.message);
        field_->setFocus();
        field_->selectAll();
        return;
    }
    rate_ = check.rate;
    caption_ = check.caption;
    NoteBillRate(authority_, rate_);
    accept();
}

// Overrides the dialog's own reject, so Escape and closing the window record the cancellation just
// as the button does.
void TFqddz::reject() {
    NoteCancelled(authority_);
    QDialog::reject();
}

}  // namespace qarvo
