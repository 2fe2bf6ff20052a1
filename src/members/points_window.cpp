// 积分冲减
#include "members/points_window.h"

#include "admin/session.h"

#include "data/prompter.h"
#include "members/fingerprint_router.h"
#include "members/member_header_window.h"
#include "members/points.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTextEdit>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// Serves as both the label of the header row and the key by which shown() finds the points again,
// so the constructor and the found handler must use the same text, colon included.
const QString kPointsCaption = QStringLiteral("可用积分：");

}  // namespace

TFcjjf::TFcjjf(Database& db, const Session& session, ProgramFolder& folder, Prompter& prompter, QWidget* parent)
    : MemberWindow(db, session, folder, prompter, parent, QStringLiteral("积分冲减"), MaskCardNumbers(db),
                   {{QStringLiteral("客户姓名："), kPointsCaption}}) {
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    amount_ = new QLineEdit(this);
    // Takes an optional minus, digits and a decimal part. An empty field or a lone "-" also
    // passes, so the text still has to be checked when AdjustPoints receives it.
    amount_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*(\\.[0-9]*)?")), amount_));
    remark_ = new QTextEdit(this);
    remark_->setMaximumHeight(70);
    form->addRow(QStringLiteral("会员卡号："), cardField());
    form->addRow(QString(), new QLabel(QStringLiteral("卡号输入完成后回车"), this));
    header_->addShownRows(form);
    form->addRow(QStringLiteral("本次冲减："), amount_);
    form->addRow(QString(), new QLabel(QStringLiteral("负数扣减积分，正数充积分！"), this));
    form->addRow(QStringLiteral("备    注："), remark_);
    layout->addLayout(form);
    addButtonRow(layout, [this](const QString&) { findMember(); },
                 {{QStringLiteral("保存"), [this] { save(); }}, {QStringLiteral("关闭[Esc]"), [this] { reject(); }}});
    header_->addFingerprintLine(layout, kPointsFingerCode, [this](const QString& key) { return takeFingerprint(key); });
    // Only what was typed is looked up: a number filled in by a matched finger is already loaded.
    connect(cardField(), &QLineEdit::editingFinished, this, [this] {
        // Typing sets the modified flag and setText() clears it. The flag is dropped before the
        // lookup because a successful lookup moves the focus to the amount, and leaving the field
        // can raise editingFinished again for the same number.
        if (cardField()->isModified() && !cardField()->text().trimmed().isEmpty()) {
            cardField()->setModified(false);
            findMember();
        }
    });
    connect(header_, &MemberHeader::found, this, [this] {
        // A negative amount deducts, so a member shown with 120 points gets "-120" here; the
        // operator can overwrite it before saving.
        amount_->setText(QStringLiteral("-") + header_->shown(kPointsCaption));  // by default all points go
        amount_->setFocus();
    });
    connect(amount_, &QLineEdit::returnPressed, this, [this] { remark_->setFocus(); });
    cardField()->setFocus();
}

void TFcjjf::findMember() { showMember(FindPointsMember(MemberDatabase(db_, session_), cardField()->text())); }

// The card field takes the matched member's number, so saving sees a member as after a card.
bool TFcjjf::takeFingerprint(const QString& memberKey) {
    // The key is looked up first and the field changed only on success, so a finger that is
    // refused leaves a typed card number in place.
    const PointsLookup lookup = FindPointsMemberByKey(MemberDatabase(db_, session_), memberKey);
    if (lookup.result)
        cardField()->setText(lookup.member->cardNo);
    return showMember(lookup);
}

bool TFcjjf::showMember(const PointsLookup& lookup) {
    // The member is read only after this check; a refused lookup passes an empty id and no values
    // to the header.
    if (!lookup.result)
        return header_->show({lookup.result, {}, {}}, MemberHeader::Refused::AskAgain);
    // The values follow the order of the captions given in the constructor, name first and points
    // second. Points are formatted without decimals.
    return header_->show({lookup.result, lookup.member->id, {lookup.member->name, QString::number(lookup.member->points, 'f', 0)}},
                         MemberHeader::Refused::AskAgain);
}

void TFcjjf::save() {
    // The id comes from the member loaded in the header, while the card number is whatever the
    // field holds now; both are handed over with the amount still as text.
    const OpResult saved =
        AdjustPoints(db_, session_, prompter_, {cardField()->text(), header_->memberId(), amount_->text(), remark_->toPlainText()});
    // An empty message means there is nothing to tell. Only a successful adjustment closes the
    // window, so after a refusal the entries stay for correction.
    if (!saved.message.isEmpty())
        prompter_.info(saved.message);
    if (saved.ok)
        accept();
}

}  // namespace qarvo
