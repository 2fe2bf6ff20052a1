// 收费结账
#include "billing/checkout_window.h"

#include "admin/session.h"
#include "billing/bill_rate_window.h"
#include "billing/checkout_desk.h"
#include "billing/discount_schemes.h"
#include "billing/item_rates_window.h"
#include "billing/payment_methods.h"
#include "billing/receipts.h"
#include "billing/scheme_choice_window.h"
#include "billing/settlement.h"
#include "consumption/consumption_lines.h"
#include "consumption/line_commission_window.h"
#include "consumption/technician_rating_window.h"
#include "data/failure_log.h"
#include "data/messages.h"
#include "data/prompter.h"
#include "data/server_time.h"
#include "devices/cash_drawer.h"
#include "devices/customer_display.h"
#include "devices/display_repair_window.h"
#include "members/card_swipe_window.h"
#include "frontdesk/room_split_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace qarvo {

namespace {

constexpr int kBusyIntervalMs = 1000;

}  // namespace

// The widgets must exist before the rest of the body runs: the button rights, the key filters and
// the first recompute() all use them. A focusable widget added after the filter loop would not be
// filtered for the window's keys.
TFsfjz::TFsfjz(Database& db, Session& session, Prompter& prompter, const QString& room, ProgramFolder* folder,
               QWidget* parent)
    : QDialog(parent),
      db_(db),
      session_(session),
      prompter_(prompter),
      folder_(folder),
      state_(OpenCheckout(db, session, room)),
      authority_(LoginAuthority(session)),
      split_(CheckoutPaymentPlaces(db)) {
    setWindowTitle(QStringLiteral("收费结账"));
    resize(1280, 690);
    buildLayout();
    showEnterMode();
    settleButton_->setEnabled(session_.permissions.has(kCheckoutRight));
    drawerButton_->setEnabled(session_.permissions.has(kCashDrawerRight));
    // The window's keys work wherever the focus is.
    for (QWidget* child : findChildren<QWidget*>())
        if (child->focusPolicy() != Qt::NoFocus)
            child->installEventFilter(this);

    // Both branches recompute, so the totals, grids and payment places are filled even when the
    // operator has no default scheme.
    if (const auto scheme = DefaultCheckoutScheme(db_, session_.operatorNo))
        recomputeWithScheme(scheme->code, scheme->name);
    else
        recomputeWithScheme(QString(), QString());

    // Each tick reads the room from state_ again. done() stops the timer, so a closed window sends
    // no further busy messages.
    busyTimer_ = new QTimer(this);
    busyTimer_->setInterval(kBusyIntervalMs);
    connect(busyTimer_, &QTimer::timeout, this, [this] { Q_EMIT roomInCheckout(CheckoutBusyText(state_.room)); });
    busyTimer_->start();
    focusPlace(PaymentPlace::Tendered);
}

// Looks the caption up with find() because operator[] would insert a null label for an unknown
// caption; such a caption gives an empty string.
QString TFsfjz::amountText(const QString& caption) const {
    const auto it = amounts_.find(caption);
    return it == amounts_.end() ? QString() : it->second->text();
}

QString TFsfjz::schemeCaption() const { return schemeCaption_->text(); }

// Each change of discount, member or group ends here. It prices the bill, then refreshes labels,
// grids, payment places and the customer display from state_, so callers change state_ first and
// never touch the labels themselves.
void TFsfjz::recompute(const DiscountChoice& choice) {
    // The keep marks belong to the rooms, not to one computation.
    std::map<QString, bool> kept;
    // RecomputeBill() reads the rooms again, which would lose the marks, so they are saved by room
    // code and put back afterwards. A room new to the group has no entry and gets false.
    for (const RelatedRoom& r : state_.rooms)
        kept[r.code] = r.keep;
    // The discount dialogs receive authority_ by reference and may replace it, so it is copied
    // into the state before the new discount is checked against it.
    state_.authority = authority_;
    try {
        // A discount beyond the authority leaves the bill as it was.
        if (const OpResult priced = RecomputeBill(db_, session_, state_, choice); !priced) {
            report(priced.message);
            return;
        }
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("RecomputeBill"), error);
        report(kOperationFailedText);
    }
    // settle() prices by this again when the group has changed. A refused discount returned above,
    // so the earlier choice stays in place.
    choice_ = choice;
    for (RelatedRoom& r : state_.rooms)
        r.keep = kept[r.code];

    const BillTotals& t = state_.totals;
    // The captions are map keys and must match the ones the labels were registered under,
    // character for character; a missing key would yield a null pointer here.
    amounts_[QStringLiteral("消费总额：")]->setText(t.consumption.toString());
    amounts_[QStringLiteral("折扣优惠：")]->setText(t.discount.toString());
    amounts_[QStringLiteral("赠送金额：")]->setText(t.complimentary.toString());
    amounts_[QStringLiteral("应收：")]->setText(t.dueText);
    amounts_[QStringLiteral("抹零金额：")]->setText(t.roundingOff.toString());
    amounts_[QStringLiteral("余额：")]->setText(t.due.toString());
    schemeCaption_->setText(state_.schemeCaption);
    showRoomPanel();
    showBillGrid();
    showRoomGrid();
    // The split must know the new amount due before the payment fields are redrawn. Its message is
    // held back until the fields show the result.
    const QString refilled = split_.setAmountDue(t.due);
    showPayments();
    report(refilled);
    const QString due = t.dueText;
    // The text is captured by value because the write can be run again later from the failure
    // report.
    showOnCustomerDisplay([due](CustomerDisplay& display) { return display.showAmountDue(due); });
}

// Without an installed display this does nothing. The same write is passed on as the retry, so it
// must be repeatable and own whatever it captures.
void TFsfjz::showOnCustomerDisplay(const std::function<OpResult(CustomerDisplay&)>& write) {
    CustomerDisplay* display = InstalledCustomerDisplay();
    if (!display)
        return;
    // A display that fails is reported; the bill and any settlement stand as they are.
    ReportDisplayFailure(*display, write(*display), [display, write] { return write(*display); }, this);
}

// Code and caption are stored first because recompute() shows the caption from state_. The
// scheme's lines are passed empty, as RecomputeBill() reads them by the code.
void TFsfjz::recomputeWithScheme(const QString& code, const QString& caption) {
    state_.schemeCode = code;
    state_.schemeCaption = caption.isEmpty() ? QStringLiteral("无") : caption;
    recompute(code.isEmpty() ? DiscountChoice::none() : DiscountChoice::byScheme(code, {}));
}

// Runs in a fixed order: check the payments, let the guest rate the technicians, build the
// request, settle, then display and print. Failures before or during Settle() leave the window
// open for another try, except when the outcome is unknown.
void TFsfjz::settle() {
    // One settlement per window: repeated keys and a second Enter find it busy or done.
    if (settling_ || settled_ || !settleButton_->isEnabled())
        return;
    settling_ = true;
    settleButton_->setEnabled(false);
    // Ends the busy state. The button comes back only if the bill is still unsettled and the
    // operator holds the checkout right, so settled_ must be set before this is called.
    const auto finish = [this] {
        settling_ = false;
        settleButton_->setEnabled(!settled_ && session_.permissions.has(kCheckoutRight));
    };
    if (const OpResult paid = split_.Check(); !paid) {
        report(paid.message);
        focusPlace(PaymentPlace::Tendered);
        finish();
        return;
    }
    // The dialog's result is not read: closing it without rating does not stop the settlement.
    if (!TechniciansToRate(db_, state_).isEmpty()) {
        TFjspjgl rating(db_, prompter_, state_.group, this);
        rating.exec();
    }
    state_.discountNote = authority_.note;
    SettlementRequest request;
    request.payments = split_.payments();
    request.memberName = member_ ? member_->name : QStringLiteral("无");
    if (member_) {
        request.memberId = member_->memberId;
        // A member identified by fingerprint is passed by member id alone, without a card number.
        if (!member_->byFingerprint)
            request.memberCardNo = member_->cardNo;
    }
    request.customerCode = accountCode_;
    request.customerName = accountName_;
    request.remark = remark_->text();
    const SettlementOutcome outcome = Settle(db_, session_, state_, request);
    if (outcome.result.ok) {
        // Set before finish(), which would otherwise enable the button again on a settled bill.
        settled_ = true;
        finish();
        const QString change = split_.changeText();
        showOnCustomerDisplay([change](CustomerDisplay& display) { return display.showChange(change); });
        // The bill is settled whatever happens to the paper; "补打账单" prints it again.
        const auto amount = [](const QString& text) { return ParsePaymentEntry(text).value_or(Money()); };
        // Tendered and change are parsed back from the split's texts; an entry that does not parse
        // goes on the receipt as zero.
        const CheckoutReceipt receipt = SettledBillReceipt(state_, request, outcome, amount(split_.text(PaymentPlace::Tendered)),
                                                           amount(split_.changeText()));
        report(PrintCheckoutReceipt(db_, session_, receipt, request.memberDb).message);
        accept();
        return;
    }
    report(outcome.result.message);
    // finish() is skipped on purpose here: settling_ stays true and the button disabled, so no
    // second attempt can start while the window closes.
    if (outcome.outcomeUnknown) {
        reject();  // the group may be settled already; the next checkout of it resolves that first
        return;
    }
    // Repricing comes before the focus is set and the button enabled, so the operator's next
    // attempt is made on the refreshed bill.
    if (outcome.billChanged)
        recompute(choice_);  // another workstation changed the group: show the bill as it is now
    focusPlace(outcome.focus == SettlementFocus::Account ? PaymentPlace::Account : PaymentPlace::Tendered);
    finish();
}

void TFsfjz::chooseScheme() {
    TFzkfaxz dialog(db_, session_, prompter_, authority_, this);
    if (dialog.exec() == QDialog::Accepted)
        recomputeWithScheme(dialog.chosen().code, dialog.chosen().name);
}

void TFsfjz::chooseBillRate() {
    TFqddz dialog(db_, session_, prompter_, authority_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // With the code cleared, viewRooms() cannot mistake this whole-bill rate for a scheme and
    // apply an old one again.
    state_.schemeCode.clear();
    state_.schemeCaption = dialog.caption();
    recompute(DiscountChoice::wholeBill(dialog.rate()));
}

void TFsfjz::chooseItemRates() {
    TFdpdz dialog(db_, session_, prompter_, authority_, state_.room, ItemRateRowsFor(state_), this);
    if (dialog.exec() == QDialog::Accepted)
        recompute(DiscountChoice::perItem(dialog.rates()));
}

// The entry is cleared and focused whether or not the room was added, ready for the next one. A
// refusal with an empty message ends silently.
void TFsfjz::addRoom() {
    const OpResult added = AddRoomToCheckout(db_, session_, prompter_, state_.group, roomEntry_->text());
    roomEntry_->clear();
    roomEntry_->setFocus();
    if (!added) {
        if (!added.message.isEmpty())
            prompter_.tip(added.message);
        return;
    }
    // The bill of the grown group starts again without a scheme.
    recomputeWithScheme(QString(), QString());
}

// The grid row is used directly as an index into state_.lines, so both must keep the same order.
// The bounds are tested first because the last condition reads the line.
void TFsfjz::openLineCommissions(int row) {
    if (row < 0 || row >= static_cast<int>(state_.lines.size()) || !LineCommissionEditable(session_, state_.lines[row]))
        return;
    if (const auto line = LoadLine(db_, state_.lines[row].rowKey)) {
        TFjstcxg editor(db_, session_, prompter_, *line, this);
        editor.exec();
    }
}

void TFsfjz::printPreBill() {
    try {
        report(PrintCheckoutReceipt(db_, session_, PreBillReceipt(state_, ServerTime(db_))).message);
    } catch (const std::exception& error) {
        LogFailure(QStringLiteral("printPreBill"), error);
        report(kOperationFailedText);
    }
}

void TFsfjz::openDrawer() { report(OpenCashDrawer(db_, session_).message); }

// The swipe dialog works on this window through three callbacks: a member handed over, a card
// amount entered, and the member taken back. They capture this window, which stays alive while the
// modal dialog runs.
void TFsfjz::swipeMember() {
    TFhysk::Checkout checkout{[this](const SwipeHandOver& member) { return handOverMember(member); },
                              [this](Money card) {
                                  split_.edit(PaymentPlace::Card, card.toString());
                                  showPayments();
                              },
                              [this] { resetMember(); }};
    TFhysk swipe(MemberDatabase(db_, session_), session_, folder_, prompter_, std::move(checkout), this);
    swipe.exec();
}

// Returns how much the card may be asked to cover. The member and level code are set before
// repricing, because a member's level scheme may apply without the operator's scheme rights.
Money TFsfjz::handOverMember(const SwipeHandOver& member) {
    member_ = member;
    state_.customerClass = member.levelCode;
    showMember();
    recomputeWithScheme(member.schemeCode, member.schemeName);
    // What is left after the other non-cash places; the card's own amount starts again.
    const Money card = ParsePaymentEntry(paymentEntry(PaymentPlace::Card)->text()).value_or(Money());
    // The card's own entry is taken out of the non-cash total first. With 130 due and 80 non-cash,
    // 50 of it on the card, the result is 130 - (80 - 50) = 100.
    return split_.amountDue() - (split_.nonCashTotal() - card);
}

// Undoes handOverMember(): class "0000" means no member level, and the card amount is zeroed
// before the bill is priced again without a scheme.
void TFsfjz::resetMember() {
    member_.reset();
    state_.customerClass = QStringLiteral("0000");
    split_.edit(PaymentPlace::Card, QStringLiteral("0"));
    showMember();
    recomputeWithScheme(QString(), QString());
}

void TFsfjz::showMember() {
    const QString none = QStringLiteral("无");
    memberFields_[QStringLiteral("会员姓名：")]->setText(member_ ? member_->name : none);
    memberFields_[QStringLiteral("卡 类 型：")]->setText(member_ ? member_->cardTypeName : none);
    memberFields_[QStringLiteral("可用金额：")]->setText(member_ ? member_->balanceText : QStringLiteral("0"));
    memberFields_[QStringLiteral("可用积分：")]->setText(member_ ? member_->pointsText : QStringLiteral("0"));
    memberFields_[QStringLiteral("折扣方案：")]->setText(member_ && !member_->schemeName.isEmpty() ? member_->schemeName : none);
    memberFields_[QStringLiteral("有效期至：")]->setText(member_ && !member_->expiryText.isEmpty() ? member_->expiryText : none);
}

// The room view splits rooms off this bill's group; the bill is then computed again.
void TFsfjz::viewRooms() {
    TFjzspcf view(db_, session_, prompter_, state_.group, this);
    if (view.exec() != QDialog::Accepted)
        return;
    // If the current room itself was split off, its own code becomes the group key; otherwise the
    // window would go on billing the group it has left.
    if (view.splitRooms().contains(state_.room))
        state_.group = state_.room;
    // A scheme is applied again by its code. After a whole-bill rate the code is empty, so the
    // bill restarts undiscounted and the "全单" caption is dropped with it.
    recomputeWithScheme(state_.schemeCode, state_.schemeCode.isEmpty() ? QString() : state_.schemeCaption);
}

void TFsfjz::notice(const QString& function) { prompter_.info(NotInstalledText(function)); }

// An empty message means there is nothing to tell, so callers can pass a result's message without
// testing it.
void TFsfjz::report(const QString& message) {
    if (!message.isEmpty())
        prompter_.info(message);
}

// Returns true when the key was used up. Both key event paths rely on this: false lets the key
// keep its ordinary meaning in the focused widget.
bool TFsfjz::command(int key) {
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: settle(); return true;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: printPreBill(); return true;
    case Qt::Key_Backslash: chooseScheme(); return true;
    case Qt::Key_Asterisk: chooseBillRate(); return true;
    case Qt::Key_Slash: chooseItemRates(); return true;
    case Qt::Key_F12:
        roomEntry_->setFocus();
        roomEntry_->selectAll();
        return true;
    case Qt::Key_Delete:
        // Without the drawer right, Delete is passed on and still deletes text in a field.
        if (!drawerButton_->isEnabled())
            return false;
        openDrawer();
        return true;
    default: return paymentKey(key);
    }
}

bool TFsfjz::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        if (watched == relatedRooms_) {
            viewRooms();
            return true;
        }
        if (watched == enterMode_) {
            toggleEnterMode();
            return true;
        }
        break;
    // The index in entries_ is the PaymentPlace value, so the two orders must agree. The event is
    // not consumed, so the field still receives the click and its cursor.
    case QEvent::MouseButtonPress:
        // Clicking into an amount clears it for typing; the card amount comes from the swipe.
        for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
            if (watched == entries_[i] && static_cast<PaymentPlace>(i) != PaymentPlace::Card)
                paymentEdited(static_cast<PaymentPlace>(i), QString());
        break;
    case QEvent::KeyPress: {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Commands are tried before any field sees the key, so "/" typed in the remark opens the
        // per-item rates instead of entering text.
        if (command(key->key()))
            return true;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && watched == roomEntry_) {
            addRoom();
            return true;
        }
        if (enter && watched == remark_) {
            settle();
            return true;
        }
        if (watched == roomEntry_ && RefusedInRoomEntry(key->text()))
            return true;
        break;
    }
    default: break;
    }
    return QDialog::eventFilter(watched, event);
}

// Catches keys that reach the dialog itself rather than a filtered child; unused ones go to
// QDialog, which handles Esc.
void TFsfjz::keyPressEvent(QKeyEvent* event) {
    if (!command(event->key()))
        QDialog::keyPressEvent(event);
}

// Accepting and rejecting both end here, so this is the one place that stops the timer and
// announces the close. closeSent_ keeps the announcement to one even if done() runs again. The
// room codes come from state_ as it stands at closing, including rooms added meanwhile.
void TFsfjz::done(int result) {
    busyTimer_->stop();
    if (!closeSent_) {
        closeSent_ = true;
        QStringList codes;
        for (const RelatedRoom& r : state_.rooms)
            codes << r.code;
        Q_EMIT checkoutClosed(codes, CheckoutClosedText(state_));
    }
    QDialog::done(result);
}

}  // namespace qarvo
