// 会员取现
#include "members/withdrawal_window.h"

#include "admin/session.h"

#include "data/prompter.h"
#include "members/fingerprint_router.h"
#include "members/member_header_window.h"
#include "members/withdrawal.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qarvo {

namespace {

const MemberHeaderFields kShown{{QStringLiteral("会员姓名："), QStringLiteral("会员性别："), QStringLiteral("会员级别："),
                                 QStringLiteral("可用余额："), QStringLiteral("当前卡种：")},
                                false,
                                160};

}  // namespace

// This window always masks the card number.
TFhyqx::TFhyqx(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : MemberWindow(db, session, folder, prompter, parent, QStringLiteral("会员取现"), true, kShown) {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    cardField()->setObjectName(QStringLiteral("card"));
    // addTo returns the grid row at which the amount line goes in below the header.
    const int row = header_->addTo(grid);
    amount_ = new QLineEdit(QStringLiteral("0"), this);
    amount_->setObjectName(QStringLiteral("amount"));
    // Takes up to 13 digits and two decimals: 12.50 can be typed, 12.505 cannot. Every part of the
    // pattern is optional, so an empty field is acceptable too and Enter still reaches confirm();
    // Withdraw parses the text itself.
    amount_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,13}(\\.[0-9]{0,2})?")), amount_));
    grid->addWidget(new QLabel(QStringLiteral("可退现金："), this), row, 0);
    grid->addWidget(amount_, row, 1);
    addButtonRow(layout, [this](const QString& cardNo) { loadCard(cardNo); },
                 {{QStringLiteral("确认"), [this] { confirm(); }}, {QStringLiteral("放弃"), [this] { reject(); }}});
    header_->addFingerprintLine(layout, kWithdrawalFingerCode, [this](const QString& key) { return takeFingerprint(key); });
    connect(cardField(), &QLineEdit::returnPressed, this, [this] { loadCard(cardField()->text()); });
    // Keeps the balance as it was when the member was found, for the check in confirm(). Selecting
    // the whole amount lets the first digit typed replace the 0.
    connect(header_, &MemberHeader::found, this, [this] {
        balance_ = header_->member()->balance;
        cardField()->clear();
        amount_->setFocus();
        amount_->selectAll();
    });
    connect(amount_, &QLineEdit::returnPressed, this, [this] { confirm(); });
    cardField()->setFocus();
}

QString TFhyqx::shown(const QString& caption) const { return header_->shown(caption); }

// The lookup goes to the member database, the same choice Withdraw makes, so both work on the same
// records.
void TFhyqx::loadCard(const QString& cardNo) {
    header_->show(LoadWithdrawalMember(MemberDatabase(db_, session_), cardNo), MemberHeader::Refused::AskAgain);
}

// A refused member is simply not loaded.
bool TFhyqx::takeFingerprint(const QString& memberKey) {
    // The result tells the fingerprint line whether a member was taken.
    return header_->show(LoadWithdrawalMemberByKey(MemberDatabase(db_, session_), memberKey), MemberHeader::Refused::Quiet);
}

// Reached from the button and from Enter in the amount field. Withdraw does all the checking; this
// only shows its text and acts on the outcome. On success the header is cleared and the dialog
// accepted, otherwise the window stays open for another try.
void TFhyqx::confirm() {
    const WithdrawalOutcome outcome = Withdraw(db_, session_, prompter_, header_->memberId(), balance_, amount_->text());
    // The text is empty when the operator declined the question, and then no message appears.
    if (!outcome.result.message.isEmpty())
        prompter_.info(outcome.result.message);
    if (outcome.result.ok) {
        header_->clear();
        accept();
        return;
    }
    // Focus None leaves the cursor where it is.
    if (outcome.focus == WithdrawalFocus::Card)
        cardField()->setFocus();
    else if (outcome.focus == WithdrawalFocus::Amount)
        amount_->setFocus();
}

}  // namespace qarvo
