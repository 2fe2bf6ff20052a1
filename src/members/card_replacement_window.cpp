// 会员卡更换
#include "members/card_replacement_window.h"

#include "admin/session.h"

#include "data/prompter.h"
#include "members/card_read_window.h"
#include "members/card_replacement.h"
#include "members/members.h"
#include "members/points.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qarvo {

namespace {

void showReadButton(QWidget* window, bool shown) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("读卡"))
            button->setVisible(shown);
}

}  // namespace

TFhykgh::TFhykgh(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("会员卡更换"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const char* captions[] = {"卡号/自编号/姓名：", "旧卡密码：", "新卡密码：", "确认密码：", "新卡卡号：", "卡自编号："};
    std::vector<QWidget*> order;
    for (const char* caption : captions) {
        auto* field = new QLineEdit(this);
        fields_[QString::fromUtf8(caption)] = field;
        form->addRow(QString::fromUtf8(caption), field);
        order.push_back(field);
    }
    for (const char* masked : {"卡号/自编号/姓名：", "旧卡密码：", "新卡密码：", "确认密码："})
        fields_[QString::fromUtf8(masked)]->setEchoMode(QLineEdit::Password);
    layout->addWidget(new QLabel(QStringLiteral("输入完成后回车"), this));
    layout->addLayout(form);
    auto* panel = new QGroupBox(QStringLiteral("会员信息"), this);
    auto* info = new QFormLayout(panel);
    for (const char* caption : {"卡自编号：", "会员姓名：", "会员性别：", "卡 类 别："}) {
        auto* value = new QLabel(panel);
        shown_[QString::fromUtf8(caption)] = value;
        info->addRow(QString::fromUtf8(caption), value);
    }
    layout->addWidget(panel);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("读卡"), [this] {
                                    if (const auto number = ReadMemberCard(folder_, prompter_, this))
                                        findOldCard(*number);
                                }},
                               {QStringLiteral("确认"), [this] { confirm(); }},
                               {QStringLiteral("放弃"), [this] { reject(); }}});
    layout->addLayout(buttons);
    showReadButton(this, session_.parameters.icCards);
    KeepEnterForFields(this);
    QLineEdit* old = fields_[QStringLiteral("卡号/自编号/姓名：")];
    connect(old, &QLineEdit::returnPressed, this, [this, old] {
        if (!old->text().trimmed().isEmpty())
            findOldCard(old->text());
    });
    connect(fields_[QStringLiteral("新卡卡号：")], &QLineEdit::textEdited, this,
            [this](const QString& text) { fields_[QStringLiteral("卡自编号：")]->setText(text); });
    order.erase(order.begin());
    new EnterOrder(order, [this] { confirm(); }, this);
    old->setFocus();
}

void TFhykgh::findOldCard(const QString& text) {
    QLineEdit* old = fields_[QStringLiteral("卡号/自编号/姓名：")];
    const CardToReplace card = FindCardToReplace(MemberDatabase(db_, session_), text);
    old->clear();
    if (!card.result) {
        prompter_.info(card.result.message);
        old->setFocus();
        return;
    }
    memberId_ = card.memberId;
    shown_[QStringLiteral("卡自编号：")]->setText(card.serial);
    shown_[QStringLiteral("会员姓名：")]->setText(card.name);
    shown_[QStringLiteral("会员性别：")]->setText(card.sex);
    shown_[QStringLiteral("卡 类 别：")]->setText(card.cardTypeName);
    fields_[QStringLiteral("旧卡密码：")]->setFocus();
}

void TFhykgh::confirm() {
    const auto text = [this](const char* caption) { return fields_.at(QString::fromUtf8(caption))->text(); };
    const ReplacementOutcome outcome =
        ReplaceCard(db_, session_, {memberId_, shown_[QStringLiteral("卡自编号：")]->text(), text("旧卡密码："), text("新卡密码："),
                                    text("确认密码："), text("新卡卡号："), text("卡自编号：")});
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
    case ReplacementFault::Card: fields_[QStringLiteral("卡号/自编号/姓名：")]->setFocus(); break;
    case ReplacementFault::None: break;
    }
}

}  // namespace qarvo
