// 会员卡密码修改
#include "members/card_password_window.h"

#include "admin/session.h"

#include "data/prompter.h"
#include "members/card_read_window.h"
#include "members/points.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qarvo {

TFhykmm::TFhykmm(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("会员卡密码修改"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    card_ = new QLineEdit(this);
    name_ = new QLabel(this);
    name_->setMinimumWidth(180);
    oldPassword_ = new QLineEdit(this);
    newPassword_ = new QLineEdit(this);
    confirmation_ = new QLineEdit(this);
    for (QLineEdit* password : {oldPassword_, newPassword_, confirmation_})
        password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("会员卡号："), card_);
    form->addRow(QStringLiteral("会员姓名："), name_);
    form->addRow(QStringLiteral("卡旧密码："), oldPassword_);
    form->addRow(QStringLiteral("卡新密码："), newPassword_);
    form->addRow(QStringLiteral("密码确认："), confirmation_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("读卡"), [this] {
                                    if (const auto number = ReadMemberCard(folder_, prompter_, this)) {
                                        card_->setText(*number);
                                        findMember();
                                    }
                                }},
                               {QStringLiteral("确认"), [this] { confirm(); }},
                               {QStringLiteral("放弃"), [this] { reject(); }}});
    layout->addLayout(buttons);
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("读卡"))
            button->setVisible(session_.parameters.icCards);
    KeepEnterForFields(this);
    new EnterOrder({oldPassword_, newPassword_, confirmation_}, [this] { confirm(); }, this);
    connect(card_, &QLineEdit::returnPressed, this, [this] {
        if ((card_->text().trimmed() == lookedUp_ && !memberId_.isEmpty()) || findMember())
            oldPassword_->setFocus();
    });
    connect(card_, &QLineEdit::editingFinished, this, [this] {
        if (card_->text().trimmed() != lookedUp_)
            findMember();
    });
    card_->setFocus();
}

QString TFhykmm::name() const { return name_->text(); }

bool TFhykmm::findMember() {
    lookedUp_ = card_->text().trimmed();
    const PasswordCard card = FindPasswordCard(MemberDatabase(db_, session_), lookedUp_);
    memberId_ = card.memberId;
    name_->setText(card.name);
    if (!card.result)
        prompter_.info(card.result.message);
    return card.result.ok;
}

void TFhykmm::confirm() {
    if (card_->text().trimmed() != lookedUp_ && !findMember())
        return;
    const CardPasswordOutcome changed =
        ChangeCardPassword(db_, session_, memberId_, oldPassword_->text(), newPassword_->text(), confirmation_->text());
    prompter_.info(changed.result.message);
    if (changed.result.ok) {
        accept();
        return;
    }
    if (changed.fault == CardPasswordFault::OldPassword) {
        oldPassword_->clear();
        oldPassword_->setFocus();
    } else if (changed.fault == CardPasswordFault::NewPassword) {
        newPassword_->setFocus();
    }
}

}  // namespace qarvo
