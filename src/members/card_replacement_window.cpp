// 会员卡更换
#include "members/card_replacement_window.h"

#include "admin/session.h"

#include "data/prompter.h"
#include "members/card_replacement.h"
#include "members/member_header_window.h"
#include "ui/form_keys.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qarvo {

namespace {

const QString kOldCard = QStringLiteral("卡号/自编号/姓名：");

}  // namespace

TFhykgh::TFhykgh(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : MemberWindow(db, session, folder, prompter, parent, QStringLiteral("会员卡更换"), true,
                   {{QStringLiteral("卡自编号："), QStringLiteral("会员姓名："), QStringLiteral("会员性别："), QStringLiteral("卡 类 别：")}}) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    QLineEdit* old = cardField();
    fields_[kOldCard] = old;
    form->addRow(kOldCard, old);
    std::vector<QWidget*> order;
    for (const char* caption : {"旧卡密码：", "新卡密码：", "确认密码：", "新卡卡号：", "卡自编号："}) {
        auto* field = new QLineEdit(this);
        fields_[QString::fromUtf8(caption)] = field;
        form->addRow(QString::fromUtf8(caption), field);
        order.push_back(field);
    }
    for (const char* masked : {"旧卡密码：", "新卡密码：", "确认密码："})
        fields_[QString::fromUtf8(masked)]->setEchoMode(QLineEdit::Password);
    layout->addWidget(new QLabel(QStringLiteral("输入完成后回车"), this));
    layout->addLayout(form);
    auto* panel = new QGroupBox(QStringLiteral("会员信息"), this);
    header_->addShownRows(new QFormLayout(panel));
    layout->addWidget(panel);
    addButtonRow(layout, [this](const QString& cardNo) { findOldCard(cardNo); },
                 {{QStringLiteral("确认"), [this] { confirm(); }}, {QStringLiteral("放弃"), [this] { reject(); }}});
    connect(old, &QLineEdit::returnPressed, this, [this, old] {
        if (!old->text().trimmed().isEmpty())
            findOldCard(old->text());
    });
    connect(header_, &MemberHeader::found, this, [this] { fields_[QStringLiteral("旧卡密码：")]->setFocus(); });
    connect(fields_[QStringLiteral("新卡卡号：")], &QLineEdit::textEdited, this,
            [this](const QString& text) { fields_[QStringLiteral("卡自编号：")]->setText(text); });
    new EnterOrder(order, [this] { confirm(); }, this);
    old->setFocus();
}

void TFhykgh::findOldCard(const QString& text) {
    const CardToReplace card = FindCardToReplace(MemberDatabase(db_, session_), text);
    cardField()->clear();
    header_->show({card.result, card.memberId, {card.serial, card.name, card.sex, card.cardTypeName}},
                  MemberHeader::Refused::AskAgain);
}

void TFhykgh::confirm() {
    const auto text = [this](const char* caption) { return fields_.at(QString::fromUtf8(caption))->text(); };
    const ReplacementOutcome outcome =
        ReplaceCard(db_, session_, {header_->memberId(), header_->shown(QStringLiteral("卡自编号：")), text("旧卡密码："),
                                    text("新卡密码："), text("确认密码："), text("新卡卡号："), text("卡自编号：")});
    if (!outcome.result.message.isEmpty())
        prompter_.info(outcome.result.message);
    if (outcome.result.ok) {
        accept();
        return;
    }
    switch (outcome.fault) {
    case ReplacementFault::Passwords:
        fields_[QStringLiteral("新卡密码：")]->clear();
        fields_[QStringLiteral("确认密码：")]->clear();
        fields_[QStringLiteral("新卡密码：")]->setFocus();
        break;
    case ReplacementFault::OldPassword:
        for (const char* c : {"旧卡密码：", "新卡密码：", "确认密码："})
            fields_[QString::fromUtf8(c)]->clear();
        fields_[QStringLiteral("旧卡密码：")]->setFocus();
        break;
    case ReplacementFault::NewCard: fields_[QStringLiteral("新卡卡号：")]->setFocus(); break;
    case ReplacementFault::Card: fields_[kOldCard]->setFocus(); break;
    case ReplacementFault::None: break;
    }
}

}  // namespace qarvo
