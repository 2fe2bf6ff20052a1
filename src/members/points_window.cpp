// 积分冲减
#include "members/points_window.h"

#include "admin/session.h"

#include "data/prompter.h"
#include "members/card_read_window.h"
#include "members/card_replacement.h"
#include "members/fingerprint_router.h"
#include "members/members.h"
#include "members/points.h"
#include "ui/button_row.h"
#include "ui/fingerprint_line.h"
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

void showPointsReadButton(QWidget* window, bool shown) {
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("读卡"))
            button->setVisible(shown);
}

}  // namespace

TFcjjf::TFcjjf(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : QDialog(parent), db_(db), session_(session), folder_(folder), prompter_(prompter) {
    setWindowTitle(QStringLiteral("积分冲减"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    card_ = new QLineEdit(this);
    if (MaskCardNumbers(db_))
        card_->setEchoMode(QLineEdit::Password);
    name_ = new QLabel(this);
    points_ = new QLabel(this);
    amount_ = new QLineEdit(this);
    amount_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*(\\.[0-9]*)?")), amount_));
    remark_ = new QTextEdit(this);
    remark_->setMaximumHeight(70);
    form->addRow(QStringLiteral("会员卡号："), card_);
    form->addRow(QString(), new QLabel(QStringLiteral("卡号输入完成后回车"), this));
    form->addRow(QStringLiteral("客户姓名："), name_);
    form->addRow(QStringLiteral("可用积分："), points_);
    form->addRow(QStringLiteral("本次冲减："), amount_);
    form->addRow(QString(), new QLabel(QStringLiteral("负数扣减积分，正数充积分！"), this));
    form->addRow(QStringLiteral("备    注："), remark_);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    AddButtons(buttons, this, {{QStringLiteral("读卡"), [this] {
                                    if (const auto number = ReadMemberCard(folder_, prompter_, this)) {
                                        card_->setText(*number);
                                        findMember();
                                    }
                                }},
                               {QStringLiteral("保存"), [this] { save(); }},
                               {QStringLiteral("关闭[Esc]"), [this] { reject(); }}});
    layout->addLayout(buttons);
    finger_ = new FingerprintLine(kPointsFingerCode, [this](const QString& key) { return takeFingerprint(key); }, this);
    layout->addWidget(finger_);
    showPointsReadButton(this, session_.parameters.icCards);
    KeepEnterForFields(this);
    // Only what was typed is looked up: a number filled in by a matched finger is already loaded.
    connect(card_, &QLineEdit::editingFinished, this, [this] {
        if (card_->isModified() && !card_->text().trimmed().isEmpty()) {
            card_->setModified(false);
            findMember();
        }
    });
    connect(amount_, &QLineEdit::returnPressed, this, [this] { remark_->setFocus(); });
    card_->setFocus();
}

void TFcjjf::findMember() { showMember(FindPointsMember(MemberDatabase(db_, session_), card_->text())); }

QString TFcjjf::fingerprintStatus() const { return finger_->text(); }

// The card field takes the matched member's number, so saving sees a member as after a card.
bool TFcjjf::takeFingerprint(const QString& memberKey) {
    const PointsLookup lookup = FindPointsMemberByKey(MemberDatabase(db_, session_), memberKey);
    if (lookup.result)
        card_->setText(lookup.member->cardNo);
    return showMember(lookup);
}

bool TFcjjf::showMember(const PointsLookup& lookup) {
    if (!lookup.result) {
        prompter_.info(lookup.result.message);
        card_->clear();
        card_->setFocus();
        return false;
    }
    memberId_ = lookup.member->id;
    name_->setText(lookup.member->name);
    points_->setText(QString::number(lookup.member->points, 'f', 0));
    amount_->setText(QStringLiteral("-") + points_->text());  // by default all points go
    amount_->setFocus();
    return true;
}

void TFcjjf::save() {
    const OpResult saved = AdjustPoints(db_, session_, prompter_, {card_->text(), memberId_, amount_->text(), remark_->toPlainText()});
    if (!saved.message.isEmpty())
        prompter_.info(saved.message);
    if (saved.ok)
        accept();
}

}  // namespace qarvo
