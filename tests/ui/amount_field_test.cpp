/*
 * Types into an amount field and checks what it keeps, and that Money::parse accepts the result
 * with the same digit limit.
 */
#include "ui/amount_field.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qarvo;

TEST(AmountField, TakesNoMoreDigitsThanTheColumnHolds) {
    struct Case { int wholeDigits; const char* typed; const char* kept; };
    const Case cases[] = {
        {kDecimalAmountDigits, "123456789012345678901234", "1234567890123456"},
        {kFloatAmountDigits, "123456789012345678901234", "1234567890123"},
        {kDecimalAmountDigits, "12.3456", "12.34"},
        {kDecimalAmountDigits, "1a-2.5", "12.5"},
    };
    for (const Case& c : cases) {
        QLineEdit edit;
        MakeAmountField(&edit, c.wholeDigits);
        // Sent key by key, so a refused key does not spoil the rest: "1a-2.5" loses "a" and "-"
        // and leaves "12.5".
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.kept)) << c.typed;
        EXPECT_TRUE(Money::parse(edit.text(), c.wholeDigits).has_value()) << c.typed;
    }
}
