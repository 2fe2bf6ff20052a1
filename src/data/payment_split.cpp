/*
 * Splits a bill over the payment places, with cash recomputed as whatever the non-cash places
 * leave. Each non-cash place is held twice, as the text shown and as a parsed amount: editing adds
 * up the amounts, while payments, total and Check parse the texts again. setAmountDue has to run
 * before the first edit and after each change of the bill, because the bill starts at zero and any
 * non-cash amount above it is given back.
 */
#include "data/payment_split.h"

#include <QRegularExpression>

namespace qarvo {

namespace {

const QString kZero = QStringLiteral("0.00");

}  // namespace

std::optional<Money> ParsePaymentEntry(const QString& text) {
    // The entries take only digits and the point; a sign or anything else is not an amount.
    static const QRegularExpression form(QStringLiteral("^\\d*\\.?\\d*$"));
    // The pattern also lets an empty text and a lone point through; Money::parse refuses both for
    // having no digit.
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // Payment lines keep amounts in a double column.
    return Money::parse(text, kFloatAmountDigits);
}

// Names past the fifth are cut off, as there is no place for them.
PaymentSplit::PaymentSplit(const QStringList& customNames) : customNames_(customNames.mid(0, kCustomPlaces)) {
    texts_.fill(kZero);
    change_ = kZero;
    total_ = kZero;
}

QString PaymentSplit::methodName(PaymentPlace place) const {
    switch (place) {
    case PaymentPlace::Card: return kCardMethod;
    case PaymentPlace::Account: return kAccountMethod;
    case PaymentPlace::Voucher: return kVoucherMethod;
    case PaymentPlace::Cash: return kCashMethod;
    case PaymentPlace::Tendered: return QString();
    default: {
        // Custom1 maps to the first name, Custom2 to the second; a place beyond the list has no
        // name.
        const int custom = index(place) - index(PaymentPlace::Custom1);
        return custom < customNames_.size() ? customNames_.at(custom).trimmed() : QString();
    }
    }
}

Money PaymentSplit::nonCashTotal() const {
    Money sum;
    for (Money amount : amounts_)
        sum += amount;
    return sum;
}

void PaymentSplit::settleCash() {
    // With 100.00 due and 30.00 on the card, cash and tendered both become 70.00. This overwrites
    // a tendered amount typed earlier, so the change goes back to zero with it.
    const Money rest = due_ - nonCashTotal();
    // Only a bill recomputed below what the non-cash places hold leaves no remainder.
    const QString cash = rest < Money() ? kZero : rest.toString();
    texts_[index(PaymentPlace::Cash)] = cash;
    texts_[index(PaymentPlace::Tendered)] = cash;
    change_ = kZero;
}

QString PaymentSplit::setAmountDue(Money due) {
    due_ = due;
    QString message;
    if (nonCashTotal() > due_) {
        // A negative bill leaves nothing to hand out, so each place drops to zero.
        Money left = due_ < Money() ? Money() : due_;
        for (int i = 0; i < kNonCash; ++i) {
            // Each place keeps at most what is left. With card 50.00, voucher 40.00 and a new bill
            // of 60.00, the card keeps 50.00 and the voucher is cut to 10.00.
            if (amounts_[i] > left)
                amounts_[i] = left;
            left -= amounts_[i];
            texts_[i] = amounts_[i].toString();
        }
        total_ = nonCashTotal().toString();
        message = kNonCashRefilledText;
    }
    // Runs after the refill, since cash is worked out from the amounts just cut.
    settleCash();
    return message;
}

SplitEdit PaymentSplit::edit(PaymentPlace place, const QString& text) {
    const int i = index(place);
    texts_[i] = text;
    if (place == PaymentPlace::Cash) {
        settleCash();  // cash is always the remainder
        return {QString(), place, false};
    }
    if (place == PaymentPlace::Tendered) {
        // An emptied entry stays blank and the change keeps its last figure.
        if (text.trimmed().isEmpty())
            return {QString(), place, false};
        std::optional<Money> tendered = ParsePaymentEntry(text);
        const Money cash = ParsePaymentEntry(texts_[index(PaymentPlace::Cash)]).value_or(Money());
        QString message;
        // For 70.00 in cash, 10070.00 is still accepted and 10070.01 is refused.
        if (tendered && *tendered > cash + Money::fromCents(kMostChangeCents)) {
            message = kTenderedTooHighText;
            tendered.reset();
        }
        // Refused and unreadable entries both count as zero, but only the refused one carries a
        // message. The change then shows the whole cash amount as negative, such as -70.00.
        const bool reset = !tendered;
        if (reset) {
            texts_[i] = kZero;
            tendered = Money();
        }
        // Not checked against anything: less than the cash shows a negative change.
        change_ = (*tendered - cash).toString();
        return {message, place, reset};
    }

    SplitEdit out{QString(), place, false};
    if (!text.trimmed().isEmpty()) {
        const std::optional<Money> amount = ParsePaymentEntry(text);
        if (!amount) {
            texts_[i] = QStringLiteral("0");
            amounts_[i] = Money();
        } else if (*amount != Money() && methodName(place).isEmpty()) {
            // A place without a name accepts only zero, since its payment line would have no
            // method to write.
            out.message = kUnnamedPlaceText;
            texts_[i] = kZero;
            amounts_[i] = Money();
        } else {
            amounts_[i] = *amount;
        }
    }
    if (due_ >= nonCashTotal()) {
        settleCash();
    } else {
        // More than the bill: this place gives its amount back.
        amounts_[i] = Money();
        // With a bill of 100.00 and 80.00 on the card, typing 30.00 for the account sets the
        // account to 0 and leaves 20.00 in cash.
        texts_[i] = QStringLiteral("0");
        settleCash();
        // Must follow settleCash, which would fill tendered with the cash amount again.
        texts_[index(PaymentPlace::Tendered)] = kZero;
    }
    change_ = kZero;
    total_ = nonCashTotal().toString();
    return out;
}

SplitEdit PaymentSplit::accountCustomerChosen(bool chosen) {
    if (!chosen)
        return {QString(), PaymentPlace::Tendered, true};
    // The whole bill is entered, not the remainder, and goes through edit so that the usual limits
    // apply.
    const SplitEdit filled = edit(PaymentPlace::Account, due_.toString());
    return {filled.message, PaymentPlace::Account, true};
}

QString PaymentSplit::text(PaymentPlace place) const { return texts_[index(place)]; }

std::vector<PaymentAmount> PaymentSplit::payments() const {
    static const PaymentPlace order[] = {PaymentPlace::Cash,    PaymentPlace::Card,    PaymentPlace::Account,
                                         PaymentPlace::Voucher, PaymentPlace::Custom1, PaymentPlace::Custom2,
                                         PaymentPlace::Custom3, PaymentPlace::Custom4, PaymentPlace::Custom5};
    std::vector<PaymentAmount> out;
    // Tendered is left out: it is the money handed over, and cash already carries the part that
    // pays the bill.
    for (PaymentPlace place : order) {
        const Money amount = ParsePaymentEntry(text(place)).value_or(Money());
        if (amount != Money())
            out.push_back({methodName(place), amount});
    }
    return out;
}

Money PaymentSplit::total() const {
    Money sum;
    for (const PaymentAmount& p : payments())
        sum += p.amount;
    return sum;
}

OpResult PaymentSplit::Check() const {
    // Only a shortfall fails; an exact or higher total passes.
    return total() < due_ ? OpResult::failure(kShortPaymentText) : OpResult::success();
}

}  // namespace qarvo
