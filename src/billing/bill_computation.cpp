/*
 * Reprices bill lines by one discount choice, then derives the totals and the amount due.
 * ApplyDiscount writes rate, unit price and amount into the lines, and ComputeTotals reads the
 * unit prices back, so the discount has to be applied first. Complimentary lines pass through
 * unpriced and are totalled apart. Nothing is shared between calls except the lines the caller
 * passes in.
 */
#include "billing/bill_computation.h"

#include <cmath>
#include <cstdlib>

namespace qarvo {

namespace {

// Unit prices keep what the rate makes of them; only float noise is cut.
double unitPrice(double rate, Money listPrice) {
    return roundHalfAway(rate * listPrice.toDouble(), 6);
}

// A list price of 98.00 at 0.85 gives a unit price of 83.3, and a quantity of 2 an amount of
// 166.60. Once set, repriced stays set, even if a later call changes nothing.
void reprice(BillLine& line, double rate, double price) {
    const Money amount = Money::fromDouble(line.quantity * price);
    line.repriced = line.repriced || line.rate != rate || line.price != price || line.amount != amount;
    line.rate = rate;
    line.price = price;
    line.amount = amount;
}

// A return line's number is its line's number followed by T and more, so "12T1" gives "12"; a
// number without T comes back whole.
QString baseNumber(const QString& number) {
    return number.section(QLatin1Char('T'), 0, 0);
}

std::int64_t unitCents(const QString& precision) {
    if (precision == QLatin1String("0"))
        return 100;
    if (precision == QLatin1String("0.0"))
        return 10;
    return 1;
}

}  // namespace

DiscountChoice DiscountChoice::byScheme(const QString& code, std::map<QString, SchemeLine> lines) {
    DiscountChoice c;
    c.schemeCode = code;
    c.scheme = std::move(lines);
    return c;
}

DiscountChoice DiscountChoice::wholeBill(double rate) {
    DiscountChoice c;
    c.mode = Mode::WholeBill;
    c.billRate = rate;
    return c;
}

DiscountChoice DiscountChoice::perItem(std::vector<ItemRate> rates) {
    DiscountChoice c;
    c.mode = Mode::PerItem;
    c.itemRates = std::move(rates);
    return c;
}

void ApplyDiscount(std::vector<BillLine>& lines, const DiscountChoice& choice) {
    // Per-item rates by the number of the line they name, so its return lines follow it.
    std::map<QString, double> itemRates;
    // A rate counts only if both row key and item code match a line that is not itself a return.
    // This pass is complete before any repricing, so a return may stand ahead of its line in the
    // list.
    for (const ItemRate& r : choice.itemRates)
        for (const BillLine& line : lines)
            if (line.rowKey == r.lineKey && !r.itemCode.isEmpty() && line.itemCode == r.itemCode &&
                !line.number.contains(QLatin1Char('T')))
                itemRates[line.number] = r.rate;
    for (BillLine& line : lines) {
        if (line.isComplimentary())
            continue;
        switch (choice.mode) {
        case DiscountChoice::Mode::Scheme:
            // Items missing from the scheme keep their price. The default choice has an empty
            // scheme and so changes no line.
            if (const auto it = choice.scheme.find(line.itemCode); it != choice.scheme.end()) {
                switch (it->second.kind) {
                case SchemeLineKind::FixedPrice: reprice(line, 1, it->second.price.toDouble()); break;
                case SchemeLineKind::Rate: reprice(line, it->second.rate, unitPrice(it->second.rate, line.listPrice)); break;
                case SchemeLineKind::ListPrice: reprice(line, 1, line.listPrice.toDouble()); break;
                }
            }
            break;
        case DiscountChoice::Mode::WholeBill:
            if (line.discountable)
                reprice(line, choice.billRate, unitPrice(choice.billRate, line.listPrice));
            break;
        case DiscountChoice::Mode::PerItem:
            if (const auto it = itemRates.find(baseNumber(line.number)); it != itemRates.end())
                reprice(line, it->second, unitPrice(it->second, line.listPrice));
            break;
        }
    }
}

Money RoundAmountDue(Money amount, const AmountRounding& rounding) {
    const std::int64_t unit = unitCents(rounding.precision);
    const std::int64_t magnitude = std::llabs(amount.cents());
    std::int64_t rounded = magnitude;
    if (rounding.mode == QLatin1String("+"))
        rounded = (magnitude + unit - 1) / unit * unit;
    else if (rounding.mode == QLatin1String("-"))
        rounded = magnitude / unit * unit;
    else
        rounded = (magnitude + unit / 2) / unit * unit;
    return Money::fromCents(amount.cents() < 0 ? -rounded : rounded);
}

QString ShortAmountText(Money amount) {
    QString text = amount.toString();
    // Zeros go only while a decimal point is present, so "100.00" ends as "100" and not as "1".
    while (text.endsWith(QLatin1Char('0')) && text.contains(QLatin1Char('.')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

BillTotals ComputeTotals(const std::vector<BillLine>& lines, const AmountRounding& rounding) {
    double ordinary = 0, discount = 0, complimentary = 0;
    for (const BillLine& line : lines) {
        if (line.isComplimentary()) {
            complimentary += line.listPrice.toDouble() * line.quantity;
        } else {
            ordinary += line.listPrice.toDouble() * line.quantity;
            // The discount is negative where a fixed price lies above the list price, which raises
            // the amount due.
            discount += (line.listPrice.toDouble() - line.price) * line.quantity;
        }
    }
    // Every figure is taken to cents before the next step uses it.
    BillTotals totals;
    totals.discount = Money::fromDouble(discount);
    totals.complimentary = Money::fromDouble(complimentary);
    totals.consumption = totals.complimentary + Money::fromDouble(ordinary);
    // Two units listed at 100.00 and priced at 85, plus a gift of 30.00, give consumption 230.00,
    // discount 30.00 and 170.00 before rounding.
    const Money unrounded = totals.consumption - totals.discount - totals.complimentary;
    totals.due = RoundAmountDue(unrounded, rounding);
    // Negative when rounding raises the amount: 130.35 rounded up to 130.40 leaves -0.05.
    totals.roundingOff = unrounded - totals.due;
    totals.dueText = ShortAmountText(totals.due);
    return totals;
}

}  // namespace qarvo
