// 会员刷卡
#include "members/card_swipe_window.h"

#include "admin/session.h"
#include "data/prompter.h"
#include "members/card_read_window.h"
#include "members/fingerprint_line_window.h"
#include "members/fingerprint_router.h"
#include "ui/button_row.h"
#include "ui/form_keys.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qarvo {

namespace {

// These values are the indexes in pages_, so their order must match the addWidget calls in the
// constructor.
enum Page { CardPage, PasswordPage, MemberPage };

// Returns the page it was given, so a builder can finish with this call.
QWidget* withButtons(QWidget* page, QVBoxLayout* layout, const std::vector<ButtonAction>& actions) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    AddButtons(row, page, actions);
    layout->addLayout(row);
    return page;
}

}  // namespace

// Control runs from the card page to the member page, by way of the password page only when the
// card has a password; a matched finger goes straight to the member page. member_ is set by a
// successful lookup and handedOver_ by handOver(), and the later steps depend on them.
TFhysk::TFhysk(Database& memberDb, const Session& session, ProgramFolder* folder, Prompter& prompter, Checkout checkout,
               QWidget* parent)
    : QDialog(parent), db_(memberDb), session_(session), folder_(folder), prompter_(prompter), checkout_(std::move(checkout)) {
    setWindowTitle(QStringLiteral("会员刷卡"));
    auto* layout = new QVBoxLayout(this);
    pages_ = new QStackedWidget(this);
    // The builders also create card_, password_ and amount_, so no field may be used before its
    // page is built.
    pages_->addWidget(buildCardPage());
    pages_->addWidget(buildPasswordPage());
    pages_->addWidget(buildMemberPage());
    layout->addWidget(pages_);
    KeepEnterForFields(this);
    pages_->setCurrentIndex(CardPage);
    card_->setFocus();
}

QWidget* TFhysk::buildCardPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("请刷卡或输入卡号"), page));
    card_ = new QLineEdit(page);
    card_->setObjectName(QStringLiteral("card"));
    if (MaskCardNumbers(db_))
        card_->setEchoMode(QLineEdit::Password);
    layout->addWidget(card_);
    connect(card_, &QLineEdit::returnPressed, this, [this] { confirmCard(); });
    // Giving up here closes without checkout_.reset, since no member has been handed over yet. The
    // other two pages go through abandon().
    withButtons(page, layout, {{QStringLiteral("确认"), [this] { confirmCard(); }}, {QStringLiteral("放弃"), [this] { done(Rejected); }},
                               {QStringLiteral("读卡"), [this] { readCard(); }}});
    // Shown only when there is a folder to read with and the parameters switch IC cards on.
    for (QPushButton* button : page->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("读卡"))
            button->setVisible(folder_ && session_.parameters.icCards);
    // takeFingerprint's result goes back to the line: true when the member was handed over, false
    // when he was refused.
    finger_ = new FingerprintLine(kSwipeFingerCode, [this](const QString& key) { return takeFingerprint(key); }, page);
    layout->addWidget(finger_);
    return page;
}

QWidget* TFhysk::buildPasswordPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("请输入该卡的验证密码"), page));
    password_ = new QLineEdit(page);
    password_->setObjectName(QStringLiteral("password"));
    password_->setEchoMode(QLineEdit::Password);
    layout->addWidget(password_);
    connect(password_, &QLineEdit::returnPressed, this, [this] { confirmPassword(); });
    return withButtons(page, layout, {{QStringLiteral("确认"), [this] { confirmPassword(); }}, {QStringLiteral("放弃"), [this] { abandon(); }}});
}

QWidget* TFhysk::buildMemberPage() {
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    int row = 0;
    // The captions are the keys showMember uses. One that differs, even by a space, would make
    // shown_ yield a null label there.
    for (const char* caption : {"卡自编号：", "会员姓名：", "卡内余额：", "可用积分：", "有效期至：", "卡 类 型："}) {
        const QString text = QString::fromUtf8(caption);
        grid->addWidget(new QLabel(text, page), row, 0, Qt::AlignRight);
        auto* value = new QLabel(page);
        value->setMinimumWidth(180);
        shown_[text] = value;
        grid->addWidget(value, row++, 1);
    }
    amount_ = new QLineEdit(page);
    amount_->setObjectName(QStringLiteral("amount"));
    // Allows up to 13 digits and two decimals, such as "12.50". An empty field passes too and is
    // later read as 0. The upper limit depends on the bill, so it is left to CheckCardAmount.
    amount_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,13}(\\.[0-9]{0,2})?")), amount_));
    // After the loop, row is the first free grid row, which puts the amount under the member's
    // data.
    grid->addWidget(new QLabel(QStringLiteral("付款金额："), page), row, 0, Qt::AlignRight);
    grid->addWidget(amount_, row, 1);
    layout->addLayout(grid);
    connect(amount_, &QLineEdit::returnPressed, this, [this] { confirmAmount(); });
    return withButtons(page, layout, {{QStringLiteral("确认"), [this] { confirmAmount(); }}, {QStringLiteral("放弃"), [this] { abandon(); }}});
}

int TFhysk::page() const { return pages_->currentIndex(); }

QString TFhysk::fingerprintStatus() const { return finger_->text(); }

void TFhysk::readCard() {
    // folder_ may be null, and it is dereferenced below.
    if (!folder_)
        return;
    if (const auto number = ReadMemberCard(*folder_, prompter_, this)) {
        // setText does not raise returnPressed, so the lookup has to be started by hand.
        card_->setText(*number);
        confirmCard();
    }
}

void TFhysk::confirmCard() {
    const SwipeLookup lookup = FindSwipeMember(db_, card_->text());
    if (!lookup.result) {
        prompter_.info(lookup.result.message);
        // A refused number is cleared so that the next swipe does not append to it.
        card_->clear();
        card_->setFocus();
        return;
    }
    // Kept for the password step, which needs its id, and for handOver(), which dereferences it.
    member_ = lookup.member;
    showMember(*member_);
    // The checkout learns nothing of the member until the password matches; without a password the
    // handover follows at once.
    if (lookup.needsPassword) {
        pages_->setCurrentIndex(PasswordPage);
        password_->setFocus();
        return;
    }
    handOver();
}

void TFhysk::showMember(const Member& m) {
    shown_[QStringLiteral("卡自编号：")]->setText(m.cardSerial);
    shown_[QStringLiteral("会员姓名：")]->setText(m.name);
    shown_[QStringLiteral("卡内余额：")]->setText(m.balance.toString());
    shown_[QStringLiteral("可用积分：")]->setText(QString::number(m.points, 'f', 0));
    shown_[QStringLiteral("有效期至：")]->setText(m.expiry);
    shown_[QStringLiteral("卡 类 型：")]->setText(m.cardTypeName);
}

// A matched finger hands the member over as a correct password would, whatever the card's state.
bool TFhysk::takeFingerprint(const QString& memberKey) {
    const SwipeLookup lookup = FindSwipeMemberByKey(db_, memberKey);
    if (!lookup.result) {
        // A refusal leaves the current page and any earlier member_ untouched.
        prompter_.info(lookup.result.message);
        return false;
    }
    member_ = lookup.member;
    showMember(*member_);
    handOver(true);
    return true;
}

void TFhysk::confirmPassword() {
    // Without a member from the lookup there is no password to check against.
    if (!member_)
        return;
    // A wrong password keeps the page open for another try, with the field emptied.
    if (const OpResult checked = CheckCardPassword(db_, member_->id, password_->text()); !checked) {
        prompter_.info(checked.message);
        password_->clear();
        password_->setFocus();
        return;
    }
    handOver();
}

// Needs member_ to be set. The confirmed card, the correct password and the matched finger all
// meet here.
void TFhysk::handOver(bool byFingerprint) {
    handedOver_ = HandOverMember(db_, *member_);
    // Set before the callback below, which receives the whole struct and so sees how the member
    // was identified.
    handedOver_->byFingerprint = byFingerprint;
    // The checkout recomputes with the member's scheme before it answers, so the amount due is
    // known only after this call. With no callback it is 0, and a paying card can then confirm
    // nothing above 0.
    stillDue_ = checkout_.handOver ? checkout_.handOver(*handedOver_) : Money();
    // A card that does not hold money gives its level's discount and pays nothing.
    amount_->setText(handedOver_->paysByCard ? stillDue_.toString() : QStringLiteral("0"));
    // Only a stored-value card lets the amount be edited; the rest keep the fixed 0.
    amount_->setEnabled(handedOver_->paysByCard);
    pages_->setCurrentIndex(MemberPage);
    amount_->setFocus();
    // Selected so that typing replaces the proposed amount instead of adding digits to it.
    amount_->selectAll();
}

void TFhysk::confirmAmount() {
    // Nothing can be paid before a member was handed over.
    if (!handedOver_)
        return;
    // Uses the amount due as handOver() stored it; it is not asked for again.
    const CardAmount amount = CheckCardAmount(*handedOver_, amount_->text(), stillDue_);
    if (!amount.result) {
        prompter_.info(amount.result.message);
        amount_->setFocus();
        amount_->selectAll();
        return;
    }
    // Also called with 0, for a card that only gives its discount, so the checkout hears of every
    // confirmed member page.
    if (checkout_.payByCard)
        checkout_.payByCard(amount.amount);
    accept();
}

// Undoes the handover in the checkout first, then closes.
void TFhysk::abandon() {
    if (checkout_.reset)
        checkout_.reset();
    // done() and not reject(): the override of reject() calls abandon(), so the two would call
    // each other without end.
    done(Rejected);
}

// Esc anywhere: the checkout goes back to no member.
void TFhysk::reject() { abandon(); }

}  // namespace qarvo
