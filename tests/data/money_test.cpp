/*
 * Checks that money is held as whole cents and that doubles and decimal text reach those cents by
 * the same rounding, half away from zero. Fixed tables cover the known traps, and a large seeded
 * set of doubles is compared with a second route: print the value with 15 significant digits, then
 * parse that text. Text that is no plain decimal number gives an empty optional, while a double
 * that is too large throws, so neither turns into a zero amount.
 */
#include "data/money.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <cmath>
#include <stdexcept>

using qarvo::Money;

TEST(Money, RoundsHalfAwayFromZeroAtCents) {
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {10.125, "10.13"}, {-10.125, "-10.13"}, {1.005, "1.01"}, {2.675, "2.68"}, {0.004, "0.00"},
        {0.005, "0.01"},   {-0.005, "-0.01"},   {1234567.891, "1234567.89"}, {0.1 + 0.2, "0.30"}, {0, "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Money::fromDouble(c.value).toString(), QString::fromLatin1(c.text)) << c.value;
}

// What an amount read as a double means: its printed 15-digit form, rounded to cents.
Money fromPrintedForm(double value) {
    // The decimal exponent of the value: 123.4 gives 2 and 0.015 gives -2. Zero is handled apart
    // because its logarithm is minus infinity, which cannot be cast to an int.
    const int magnitude = value == 0.0 ? 0 : static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // One digit stands before the point at magnitude 0, so 14 decimals make 15 significant digits.
    // The double nearest 2.675 lies slightly below it, yet prints as 2.67500000000000 and so
    // rounds to 2.68. The clamp keeps the count of decimals from going negative for very large
    // values.
    return *Money::parse(QString::number(value, 'f', std::clamp(14 - magnitude, 0, 30)));
}

TEST(Money, DoublesRoundAsTheirPrintedForm) {
    // The fixed seed gives the same values on every run, so a failure can be repeated.
    QRandomGenerator random(20240305);
    std::vector<double> values{0.0, -0.0, 0.015, 0.025, 1.115, 2.675, 1e-9, 0.00499999, 99999999999.995, -99999999999.995,
                               123456789.125, 1e11 - 0.005, 1e11, 1e12 + 0.125, 4503599627370.495};
    for (int i = 0; i < 200000; ++i) {
        const double cents = static_cast<double>(random.bounded(2000000000)) - 1e9;
        const double scale = std::pow(10.0, random.bounded(5));  // up to 10^13 cents
        switch (i % 4) {
        case 0: values.push_back(cents * scale / 100); break;                       // whole cents
        // For example 267 cents at scale 1 give 2.675, a tie that a double usually cannot hold
        // exactly.
        case 1: values.push_back((cents * scale + 0.5) / 100); break;               // half a cent
        case 2: values.push_back(cents / 100 * (random.bounded(100) / 100.0)); break;  // price times rate
        default: values.push_back((cents + random.generateDouble()) * scale / 1000); break;
        }
    }
    // ASSERT stops at the first mismatch instead of reporting thousands; 17 digits identify the
    // double exactly.
    for (const double value : values)
        ASSERT_EQ(Money::fromDouble(value), fromPrintedForm(value)) << QString::number(value, 'g', 17).toStdString();
}

TEST(Money, RoundsToOtherDecimals) {
    EXPECT_DOUBLE_EQ(qarvo::roundHalfAway(12.25, 1), 12.3);
    EXPECT_DOUBLE_EQ(qarvo::roundHalfAway(-12.25, 1), -12.3);
    EXPECT_DOUBLE_EQ(qarvo::roundHalfAway(12.24, 1), 12.2);
    EXPECT_DOUBLE_EQ(qarvo::roundHalfAway(2.5, 0), 3.0);
    EXPECT_DOUBLE_EQ(qarvo::roundHalfAway(1.0005, 3), 1.001);
}

TEST(Money, ParsesDecimalTextExactly) {
    EXPECT_EQ(Money::parse(QStringLiteral("10.125"))->cents(), 1013);
    EXPECT_EQ(Money::parse(QStringLiteral(" -3.5 "))->cents(), -350);
    EXPECT_EQ(Money::parse(QStringLiteral("7"))->cents(), 700);
    EXPECT_EQ(Money::parse(QStringLiteral(".5"))->cents(), 50);
    EXPECT_EQ(Money::parse(QStringLiteral("+5."))->cents(), 500);
    EXPECT_EQ(Money::parse(QStringLiteral("\t12.345\r\n"))->cents(), 1235);
    EXPECT_EQ(Money::parse(QStringLiteral("-0.004"))->cents(), 0);
    EXPECT_FALSE(Money::parse(QStringLiteral("abc")).has_value());
    EXPECT_FALSE(Money::parse(QStringLiteral("")).has_value());
    EXPECT_FALSE(Money::parse(QStringLiteral("1.2.3")).has_value());
    for (const char* text : {".", "-", "- 5", "5 5", "1e3", "0x10", "５"})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(text)).has_value()) << text;
}

TEST(Money, ArithmeticStaysInCents) {
    Money total;
    // Each 0.1 becomes 10 cents before it is added, so the sum is exactly 100. Adding the doubles
    // themselves would end just below 1.
    for (int i = 0; i < 10; ++i)
        total += Money::fromDouble(0.1);
    EXPECT_EQ(total, Money::fromCents(100));
    EXPECT_EQ(Money::fromDouble(10.13).times(3).toString(), QStringLiteral("30.39"));
    EXPECT_EQ(Money::fromDouble(88).times(0.85).toString(), QStringLiteral("74.80"));
    EXPECT_EQ((Money::fromCents(5) - Money::fromCents(20)).toString(), QStringLiteral("-0.15"));
}

TEST(Money, AmountsBeyondTheColumnAreErrorsNeverZero) {
    EXPECT_EQ(Money::parse(QStringLiteral("9999999999999999.99"))->toString(), QStringLiteral("9999999999999999.99"));
    EXPECT_EQ(Money::parse(QStringLiteral("-0000000000000000012.5"))->cents(), -1250);  // leading zeros are no digits
    // The limit applies after rounding: 9999999999999999.995 has only 16 digits before the point,
    // but rounds up to a 17th.
    const char* tooLarge[] = {"10000000000000000", "9999999999999999.995", "123456789012345678901234",
                              "-99999999999999999999"};
    for (const char* text : tooLarge)
        EXPECT_FALSE(Money::parse(QString::fromLatin1(text)).has_value()) << text;
    // A double column keeps fewer digits exactly.
    EXPECT_TRUE(Money::parse(QStringLiteral("9999999999999.99"), qarvo::kFloatAmountDigits).has_value());
    EXPECT_FALSE(Money::parse(QStringLiteral("10000000000000"), qarvo::kFloatAmountDigits).has_value());
    EXPECT_THROW(Money::fromDouble(1e17), std::out_of_range);
    EXPECT_THROW(Money::fromDouble(-1e23), std::out_of_range);
    EXPECT_EQ(Money::fromDouble(123456789012.34).toString(), QStringLiteral("123456789012.34"));
}
