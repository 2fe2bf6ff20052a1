// 会员取现
#include "members/withdrawal_window.h"

#include "admin/session.h"

#include "data/prompter.h"
#include "members/card_read_window.h"
#include "members/fingerprint_line_window.h"
#include "members/fingerprint_router.h"
#include "members/withdrawal.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qarvo {

TFhyqx::TFhyqx(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("会员取现"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    card_ = new QLineEdit(this);
    card_->setObjectName(QStringLiteral("card"));
    card_->setEchoMode(QLineEdit::Password);  // this window always masks
    grid->addWidget(new QLabel(QStringLiteral("会员卡号："), this), 0, 0);
    grid->addWidget(card_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("(输入卡号后回车)"), this), 0, 2);
    int row = 1;
    for (const char* caption : {"会员姓名：", "会员性别：", "会员级别：", "可用余额：", "当前卡种："}) {
        const QString text = QString::fromUtf8(caption);
        grid->addWidget(new QLabel(text, this), row, 0);
        auto* value = new QLabel(this);
        value->setMinimumWidth(160);
        shown_[text] = value;
        grid->addWidget(value, row++, 1);
    }
    amount_ = new QLineEdit(QStringLiteral("0"), this);
    amount_->setObjectName(QStringLiteral("amount"));
    amount_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,13}(\\.[0-9]{0,2})?")), amount_));
    grid->addWidget(new QLabel(QStringLiteral("可退现金："), this), row, 0);
    grid->addWidget(amount_, row, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("读卡"), [this] { readCard(); }}, {QStringLiteral("确认"), [this] { confirm(); }},
                               {QStringLiteral("放弃"), [this] { reject(); }}});
    layout->addLayout(buttons);
    finger_ = new FingerprintLine(kWithdrawalFingerCode, [this](const QString& key) { return takeFingerprint(key); }, this);
    layout->addWidget(finger_);
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("读卡"))
            button->setVisible(session_.parameters.icCards);
    KeepEnterForFields(this);
    connect(card_, &QLineEdit::returnPressed, this, [this] { loadCard(card_->text()); });
    connect(amount_, &QLineEdit::returnPressed, this, [this] { confirm(); });
    card_->setFocus();
}

QString TFhyqx::shown(const QString& caption) const {
    const auto it = shown_.find(caption);
    return it == shown_.end() ? QString() : it->second->text();
}

void TFhyqx::loadCard(const QString& cardNo) {
    const MemberLookup lookup = LoadWithdrawalMember(MemberDatabase(db_, session_), cardNo);
    if (!lookup.result) {
        prompter_.info(lookup.result.message);
        card_->clear();
        card_->setFocus();
        return;
    }
    showMember(*lookup.member);
}

QString TFhyqx::fingerprintStatus() const { return finger_->text(); }

// A refused member is simply not loaded.
bool TFhyqx::takeFingerprint(const QString& memberKey) {
    const MemberLookup lookup = LoadWithdrawalMemberByKey(MemberDatabase(db_, session_), memberKey);
    if (lookup.result)
        showMember(*lookup.member);
    return lookup.result.ok;
}

void TFhyqx::showMember(const Member& m) {
    memberId_ = m.id;
    balance_ = m.balance;
    shown_[QStringLiteral("会员姓名：")]->setText(m.name);
    shown_[QStringLiteral("会员性别：")]->setText(m.sex);
    shown_[QStringLiteral("会员级别：")]->setText(m.levelCode);
    shown_[QStringLiteral("可用余额：")]->setText(m.balance.toString());
    shown_[QStringLiteral("当前卡种：")]->setText(m.cardTypeName);
    card_->clear();
    amount_->setFocus();
    amount_->selectAll();
}

void TFhyqx::readCard() {
    if (const auto number = ReadMemberCard(folder_, prompter_, this)) {
        card_->setText(*number);
        loadCard(*number);
    }
}

void TFhyqx::confirm() {
    const WithdrawalOutcome outcome = Withdraw(db_, session_, prompter_, memberId_, balance_, amount_->text());
    if (!outcome.result.message.isEmpty())
        prompter_.info(outcome.result.message);
    if (outcome.result.ok) {
        memberId_.clear();
        accept();
        return;
    }
    if (outcome.focus == WithdrawalFocus::Card)
        card_->setFocus();
    else if (outcome.focus == WithdrawalFocus::Amount)
        amount_->setFocus();
}

}  // namespace qarvo
