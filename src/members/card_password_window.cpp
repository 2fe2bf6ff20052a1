// 会员卡密码修改
#include "members/card_password_window.h"

#include "admin/session.h"

#include "data/prompter.h"
#include "members/member_header_window.h"
#include "members/points.h"
#include "ui/form_keys.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qarvo {

namespace {

const QString kNameCaption = QStringLiteral("会员姓名：");

}  // namespace

// The header is set up to show just the name. The card field comes from the base window, while the
// three password fields are owned here and masked, so a mistyped new password is caught by the
// confirmation.
TFhykmm::TFhykmm(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : MemberWindow(db, session, folder, prompter, parent, QStringLiteral("会员卡密码修改"), false, {{kNameCaption}, false, 180}) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    oldPassword_ = new QLineEdit(this);
    newPassword_ = new QLineEdit(this);
    confirmation_ = new QLineEdit(this);
    for (QLineEdit* password : {oldPassword_, newPassword_, confirmation_})
        password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("会员卡号："), cardField());
    header_->addShownRows(form);
    form->addRow(QStringLiteral("卡旧密码："), oldPassword_);
    form->addRow(QStringLiteral("卡新密码："), newPassword_);
    form->addRow(QStringLiteral("密码确认："), confirmation_);
    layout->addLayout(form);
    addButtonRow(layout, [this](const QString&) { findMember(); },
                 {{QStringLiteral("确认"), [this] { confirm(); }}, {QStringLiteral("放弃"), [this] { reject(); }}});
    new EnterOrder({oldPassword_, newPassword_, confirmation_}, [this] { confirm(); }, this);
    // Enter reuses the member already found for an unchanged number; otherwise it looks the number
    // up, and the cursor moves on only when that succeeds.
    connect(cardField(), &QLineEdit::returnPressed, this, [this] {
        if ((cardField()->text().trimmed() == lookedUp_ && !header_->memberId().isEmpty()) || findMember())
            oldPassword_->setFocus();
    });
    // Qt emits this signal on Enter as well as on loss of focus, after returnPressed. Comparing
    // with lookedUp_ keeps one number from being looked up, and refused aloud, twice.
    connect(cardField(), &QLineEdit::editingFinished, this, [this] {
        if (cardField()->text().trimmed() != lookedUp_)
            findMember();
    });
    cardField()->setFocus();
}

QString TFhykmm::name() const { return header_->shown(kNameCaption); }

bool TFhykmm::findMember() {
    // Stored before the search, so a number that was not found also counts as looked up.
    lookedUp_ = cardField()->text().trimmed();
    const PasswordCard card = FindPasswordCard(MemberDatabase(db_, session_), lookedUp_);
    header_->clear();  // a card not found leaves no member behind
    return header_->show({card.result, card.memberId, {card.name}}, MemberHeader::Refused::Tell);
}

void TFhykmm::confirm() {
    // A number edited since the last lookup is searched again, so the change cannot go to the
    // member found before.
    if (cardField()->text().trimmed() != lookedUp_ && !findMember())
        return;
    const CardPasswordOutcome changed =
        ChangeCardPassword(db_, session_, header_->memberId(), oldPassword_->text(), newPassword_->text(), confirmation_->text());
    prompter_.info(changed.result.message);
    if (changed.result.ok) {
        accept();
        return;
    }
    // Only a wrong old password is emptied; after a new-password fault the text stays for
    // correction.
    if (changed.fault == CardPasswordFault::OldPassword) {
        oldPassword_->clear();
        oldPassword_->setFocus();
    } else if (changed.fault == CardPasswordFault::NewPassword) {
        newPassword_->setFocus();
    }
}

}  // namespace qarvo
