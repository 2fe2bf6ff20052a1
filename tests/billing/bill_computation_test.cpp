/*
 * Checks the arithmetic of a bill in memory, with no database or window. Each test builds lines,
 * lets ApplyDiscount rewrite their prices in place, and then has ComputeTotals derive consumption,
 * discount, complimentary amount, due and rounding difference. The discount has to be applied
 * first, because the totals depend on the prices and rates it leaves on the lines. The final
 * rounding of the due amount is also tested by itself.
 */
#include "billing/bill_computation.h"

#include <gtest/gtest.h>

using namespace qarvo;

namespace {

Money billYuan(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// The amount starts as list price times quantity, so a line is consistent before any discount. A
// negative quantity makes it a return.
BillLine line(const char* number, const char* item, const char* price, double quantity, bool complimentary = false,
              bool discountable = true) {
    // Keys keep counting across all tests, so no two lines share one, even when number and item
    // are the same. Per-item discounts rely on that.
    static qint64 nextKey = 0;
    BillLine l;
    l.rowKey = ++nextKey;
    l.number = QString::fromLatin1(number);
    l.itemCode = QString::fromLatin1(item);
    l.listPrice = billYuan(price);
    l.price = l.listPrice.toDouble();
    l.quantity = quantity;
    l.amount = l.listPrice.times(quantity);
    l.complimentary = complimentary ? kComplimentaryLineMark : QStringLiteral("否");
    l.discountable = discountable;
    return l;
}

// V1: foot bath with a scheme rate, tea with a scheme price, complimentary fruit, cigarettes with no line.
std::vector<BillLine> firstBill() {
    // At list price this is 98 + 2 × 15 + 28 + 20 = 176.
    return {line("1", "F", "98", 1), line("2", "TEA", "15", 2), line("3", "FRUIT", "28", 1, true), line("4", "CIG", "20", 1)};
}

DiscountChoice firstScheme() {
    std::map<QString, SchemeLine> scheme;
    scheme[QStringLiteral("F")] = {SchemeLineKind::Rate, 0.88, {}};
    // A fixed price replaces the list price, so the line's rate is expected to stay 1.0 although
    // 15 becomes 12.
    scheme[QStringLiteral("TEA")] = {SchemeLineKind::FixedPrice, 1, billYuan("12")};
    scheme[QStringLiteral("FRUIT")] = {SchemeLineKind::Rate, 0.5, {}};  // complimentary lines keep their price
    return DiscountChoice::byScheme(QStringLiteral("S1"), scheme);
}

}  // namespace

TEST(BillComputation, SchemeBillUnderEveryRounding) {
    std::vector<BillLine> lines = firstBill();
    ApplyDiscount(lines, firstScheme());
    // 98 × 0.88 = 86.24 saves 11.76, and two teas at 12 instead of 15 save 6. That is the discount
    // of 17.76, and 176 - 17.76 - 28 leaves 130.24 before rounding.
    EXPECT_DOUBLE_EQ(lines[0].price, 86.24);
    EXPECT_DOUBLE_EQ(lines[1].rate, 1.0);
    EXPECT_EQ(lines[1].amount, billYuan("24"));
    EXPECT_DOUBLE_EQ(lines[2].price, 28.0);

    struct Case { const char* precision; const char* mode; const char* due; const char* text; };
    const Case cases[] = {
        {"0.00", "", "130.24", "130.24"}, {"0.0", "+", "130.30", "130.3"}, {"0.0", "-", "130.20", "130.2"},
        {"0.0", "45", "130.20", "130.2"}, {"0", "+", "131.00", "131"},     {"0", "-", "130.00", "130"},
        {"0", "45", "130.00", "130"},
    };
    for (const Case& c : cases) {
        const BillTotals totals = ComputeTotals(lines, {QString::fromLatin1(c.precision), QString::fromLatin1(c.mode)});
        EXPECT_EQ(totals.consumption, billYuan("176")) << c.precision << c.mode;
        EXPECT_EQ(totals.discount, billYuan("17.76"));
        EXPECT_EQ(totals.complimentary, billYuan("28"));
        EXPECT_EQ(totals.due, billYuan(c.due)) << c.precision << c.mode;
        EXPECT_EQ(totals.dueText, QString::fromLatin1(c.text));
        // The rounding difference carries a sign: rounding 130.24 up to 131 gives -0.76, rounding
        // down to 130 gives 0.24.
        EXPECT_EQ(totals.roundingOff, billYuan("176") - billYuan("17.76") - billYuan("28") - totals.due);
    }
}

TEST(BillComputation, WholeBillRateRoundsEachFigureToCents) {
    std::vector<BillLine> lines{line("1", "A", "45", 1.5)};
    ApplyDiscount(lines, DiscountChoice::wholeBill(0.85));
    EXPECT_DOUBLE_EQ(lines[0].price, 38.25);
    lines[0].amount = billYuan("999");  // line amounts never enter the totals
    BillTotals totals = ComputeTotals(lines, {});
    // 45 × 1.5 = 67.50 and 15% of it is 10.125. The due amount is 67.50 less the rounded 10.13, so
    // the figures add up; rounding 57.375 separately would give 57.38, a cent too many.
    EXPECT_EQ(totals.discount, billYuan("10.13"));  // 10.125 half away from zero
    EXPECT_EQ(totals.due, billYuan("57.37"));
    EXPECT_EQ(ComputeTotals(lines, {QStringLiteral("0"), QStringLiteral("+")}).due, billYuan("58"));
    EXPECT_EQ(ComputeTotals(lines, {QStringLiteral("0"), QStringLiteral("-")}).due, billYuan("57"));

    // Items that may not be discounted and complimentary lines keep their price.
    lines = {line("1", "F", "98", 1), line("2", "CIG", "20", 1, false, false), line("3", "FRUIT", "28", 1, true)};
    ApplyDiscount(lines, DiscountChoice::wholeBill(0.85));
    totals = ComputeTotals(lines, {});
    // Only the foot bath is reduced: 98 × 0.15 = 14.70, and 146 - 14.70 - 28 = 103.30.
    EXPECT_EQ(totals.discount, billYuan("14.70"));
    EXPECT_EQ(totals.consumption, billYuan("146"));
    EXPECT_EQ(totals.due, billYuan("103.30"));
}

TEST(BillComputation, ALineAndItsFullReturnCostNothingUnderEveryMode) {
    const std::vector<BillLine> base{line("1", "F", "98", 2), line("1T", "F", "98", -2)};
    // The last choice gives the sale 0.7 and its return 1. Priced independently they would leave a
    // discount of 2 × 98 × 0.3 = 58.80, but the pair must still cancel out.
    const std::vector<DiscountChoice> choices{DiscountChoice::none(), firstScheme(), DiscountChoice::wholeBill(0.85),
                                              DiscountChoice::perItem({{QStringLiteral("F"), 0.7, base[0].rowKey}, {QStringLiteral("F"), 1, base[1].rowKey}})};
    for (const DiscountChoice& choice : choices) {
        std::vector<BillLine> lines = base;
        ApplyDiscount(lines, choice);
        // Rounding up to whole yuan is the strictest check here, since a single leftover cent
        // would become 1 yuan.
        const BillTotals totals = ComputeTotals(lines, {QStringLiteral("0"), QStringLiteral("+")});
        EXPECT_EQ(totals.consumption, Money());
        EXPECT_EQ(totals.discount, Money());
        EXPECT_EQ(totals.due, Money());
        EXPECT_EQ(totals.roundingOff, Money());
    }
}

TEST(BillComputation, PerItemRatesTouchOnlyTheNamedLine) {
    std::vector<BillLine> lines{line("1", "F", "100", 1), line("2", "F", "100", 1)};
    // Both lines carry item F, so the row key has to pick the second. The entry with an empty item
    // code must be ignored, or the first line would drop to 10.
    ApplyDiscount(lines, DiscountChoice::perItem({{QStringLiteral("F"), 0.8, lines[1].rowKey}, {QString(), 0.1, lines[0].rowKey}}));
    EXPECT_DOUBLE_EQ(lines[0].price, 100.0);
    EXPECT_DOUBLE_EQ(lines[1].price, 80.0);
    EXPECT_EQ(ComputeTotals(lines, {}).due, billYuan("180"));
}

TEST(BillComputation, RoundingRules) {
    struct Case { const char* amount; const char* precision; const char* mode; const char* expected; };
    // The rules mirror around zero: "+" moves away from it (-12.04 to -13), "-" towards it (-12.96
    // to -12), and halves go away from it. An amount that already fits the precision stays put
    // even under "+".
    const Case cases[] = {
        {"12.04", "0", "+", "13"},     {"12.00", "0", "+", "12"},     {"12.34", "0.0", "+", "12.4"},
        {"12.30", "0.0", "+", "12.3"}, {"12.96", "0", "-", "12"},     {"12.39", "0.0", "-", "12.3"},
        {"12.25", "0.0", "", "12.3"},  {"12.50", "0", "45", "13"},    {"12.49", "0", "", "12"},
        {"-12.04", "0", "+", "-13"},   {"-12.96", "0", "-", "-12"},   {"-12.25", "0.0", "", "-12.3"},
        {"0.00", "0", "+", "0"},       {"7.77", "0.00", "+", "7.77"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundAmountDue(billYuan(c.amount), {QString::fromLatin1(c.precision), QString::fromLatin1(c.mode)}), billYuan(c.expected))
            << c.amount << " " << c.precision << " " << c.mode;
    EXPECT_EQ(ShortAmountText(billYuan("-13")), QStringLiteral("-13"));
    EXPECT_EQ(ShortAmountText(billYuan("0")), QStringLiteral("0"));
}
