// 收费结账: the payment places and their entries; PaymentSplit decides every amount.
#include "billing/checkout_window.h"

#include "billing/agreement_choice_window.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "ui/amount_field.h"
#include "ui/form_keys.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qarvo {

namespace {

const QString kEnterSettlesText = QStringLiteral("宾客支付回车后直接结账");
const QString kEnterRemarkText = QStringLiteral("宾客支付回车后填写备注");

constexpr PaymentPlace kPlaces[] = {PaymentPlace::Card,    PaymentPlace::Account, PaymentPlace::Voucher,
                                    PaymentPlace::Custom1, PaymentPlace::Custom2, PaymentPlace::Custom3,
                                    PaymentPlace::Custom4, PaymentPlace::Custom5, PaymentPlace::Cash,
                                    PaymentPlace::Tendered};

// A place's numeric value is its grid row, its slot in entries_ and placeButtons_ and its offset
// from F1 all at once, so the values must run from 0 to 9 without gaps: value 2 is slot 2 and F3.
int indexOf(PaymentPlace place) { return static_cast<int>(place); }

}  // namespace

QWidget* TFsfjz::buildPaymentPanel() {
    auto* box = new QGroupBox(QStringLiteral("付款方式"), this);
    box->setFixedWidth(270);
    auto* grid = new QGridLayout(box);
    QFont entryFont = font();
    entryFont.setPointSizeF(entryFont.pointSizeF() * 1.3);
    for (PaymentPlace place : kPlaces) {
        const int i = indexOf(place);
        QString caption;
        switch (place) {
        case PaymentPlace::Card: caption = QStringLiteral("储 值 卡"); break;
        case PaymentPlace::Account: caption = QStringLiteral("客户挂账"); break;
        case PaymentPlace::Voucher: caption = QStringLiteral("代 金 券"); break;
        case PaymentPlace::Cash: caption = QStringLiteral("现金付款"); break;
        case PaymentPlace::Tendered: caption = QStringLiteral("宾客支付"); break;
        default: caption = split_.methodName(place); break;  // blank when the place has no method
        }
        grid->addWidget(new QLabel(QStringLiteral("F%1").arg(i + 1), box), i, 0);
        auto* button = new QPushButton(caption, box);
        // A push button in a dialog is auto-default unless told otherwise, and Enter could then
        // click it and clear an amount. Without focus it also leaves the cursor in the entry being
        // typed.
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(90);
        placeButtons_[i] = button;
        grid->addWidget(button, i, 1);
        auto* entry = new QLineEdit(box);
        entry->setObjectName(QStringLiteral("payment%1").arg(i + 1));
        entry->setFont(entryFont);
        MakeAmountField(entry);
        entry->installEventFilter(this);
        entries_[i] = entry;
        grid->addWidget(entry, i, 2);
        // textEdited fires for typing but not for setText, so showPayments() can rewrite the
        // entries without coming back into paymentEdited().
        connect(entry, &QLineEdit::textEdited, this, [this, place](const QString& text) { paymentEdited(place, text); });
        // A place's button clears its entry.
        connect(button, &QPushButton::clicked, this, [this, place] { paymentKey(Qt::Key_F1 + indexOf(place), true); });
    }
    // The card amount comes from the member swipe only.
    entries_[indexOf(PaymentPlace::Card)]->setReadOnly(true);
    // The slots must all be filled by now, since the vector copies the pointers, in slot order and
    // not in the order of kPlaces.
    std::vector<QWidget*> order(entries_.begin(), entries_.end());
    new EnterOrder(order, [this] { tenderedEnter(); }, this);
    grid->setRowStretch(static_cast<int>(std::size(kPlaces)), 1);
    return box;
}

void TFsfjz::showPayments() {
    for (PaymentPlace place : kPlaces) {
        QLineEdit* entry = paymentEntry(place);
        // setText moves the cursor to the end and drops the selection, so an entry that already
        // shows the split's text is left alone while the user types in it.
        if (entry->text() != split_.text(place))
            entry->setText(split_.text(place));
    }
    amounts_[QStringLiteral("找零：")]->setText(split_.changeText());
    amounts_[QStringLiteral("总金额：")]->setText(split_.nonCashTotalText());
}

// The typed text goes to split_ first and the entries are then redrawn from it, so the screen
// shows what split_ made of the input. The focus moves last, after any message, to the place that
// the edit names.
void TFsfjz::paymentEdited(PaymentPlace place, const QString& text) {
    const SplitEdit edit = split_.edit(place, text);
    showPayments();
    if (!edit.message.isEmpty())
        prompter_.info(edit.message);
    focusPlace(edit.focus, edit.selectAll);
}

// A selected amount is replaced by the next digit; with selectAll false the cursor goes to the end
// and typing continues the amount.
void TFsfjz::focusPlace(PaymentPlace place, bool selectAll) {
    QLineEdit* entry = paymentEntry(place);
    entry->setFocus();
    if (selectAll)
        entry->selectAll();
    else
        entry->end(false);
}

// In the second mode Enter takes two steps: here to the remark, and from the remark eventFilter()
// calls settle().
void TFsfjz::tenderedEnter() {
    if (enterSettles_)
        settle();
    else
        remark_->setFocus();
}

void TFsfjz::toggleEnterMode() {
    enterSettles_ = !enterSettles_;
    showEnterMode();
}

void TFsfjz::showEnterMode() { enterMode_->setText(enterSettles_ ? kEnterSettlesText : kEnterRemarkText); }

// F1 to F10 and the places' buttons.
bool TFsfjz::paymentKey(int key, bool clear) {
    // The key codes F1 to F10 are consecutive, so F4 minus F1 gives place value 3. False tells
    // command() that the key is not used and may go on to the focused widget.
    if (key < Qt::Key_F1 || key > Qt::Key_F10)
        return false;
    const auto place = static_cast<PaymentPlace>(key - Qt::Key_F1);
    switch (place) {
    case PaymentPlace::Card: notice(QStringLiteral("会员刷卡")); return true;
    case PaymentPlace::Account: chooseCustomer(); return true;
    default: break;
    }
    // A function key keeps the amount; a button empties it first. The focusPlace() below then
    // overrides the focus that the edit may have chosen.
    if (clear)
        paymentEdited(place, QString());
    focusPlace(place);
    return true;
}

QWidget* TFsfjz::buildCustomerPanel() {
    auto* box = new QGroupBox(QStringLiteral("挂账客户"), this);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("客户名称："), box), 0, 0);
    customerName_ = new QLabel(box);
    customerName_->setObjectName(QStringLiteral("accountCustomer"));
    grid->addWidget(customerName_, 0, 1);
    grid->setColumnStretch(1, 1);
    customerPanel_ = box;
    box->hide();
    return box;
}

// "客户挂账" / F2: the choice starts from no customer; a chosen one takes the amount to pay.
void TFsfjz::chooseCustomer() {
    accountCode_ = accountName_ = QStringLiteral("*");
    TFxykhxz selection(db_, prompter_, this);
    selection.exec();
    accountCode_ = selection.chosenCode();
    accountName_ = selection.chosenName();
    // An empty code and "*" both count as no customer, and the split is told of that outcome too.
    const bool chosen = !accountCode_.isEmpty() && accountCode_ != QLatin1String("*");
    customerName_->setText(chosen ? accountName_ : QString());
    customerPanel_->setVisible(chosen);
    const SplitEdit edit = split_.accountCustomerChosen(chosen);
    showPayments();
    if (!edit.message.isEmpty())
        prompter_.info(edit.message);
    focusPlace(edit.focus, edit.selectAll);
}

}  // namespace qarvo
