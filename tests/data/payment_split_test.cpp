/*
 * Checks how a bill's amount is divided between cash and the other payment places while entries
 * are typed. setAmountDue comes first, edit then takes the text of one entry at a time, and cash
 * is recomputed as what the other places leave over. A table drives the typing rules; separate
 * tests cover focus, a bill recomputed after entries were made, the choice of a customer, the
 * payment list and the check at settlement. Entries are compared as text, because an accepted
 * entry stays as typed until the split itself rewrites it.
 */
#include "data/payment_split.h"

#include <gtest/gtest.h>
#include <vector>

using namespace qarvo;

namespace {

using P = PaymentPlace;

struct Edit {
    P place;
    const char* text;
};

// One bill, the entries typed into it in order, and the texts expected after the last of them. The
// amounts are strings so that "30" as typed and "30.00" as written by the split can be told apart.
struct SplitCase {
    const char* name;
    const char* due;
    std::vector<Edit> edits;
    P watched;               // the entry whose text is checked
    const char* watchedText;
    const char* cash;
    const char* tendered;
    const char* change;
    const char* total;       // "总金额"
    const char* message;     // of the last edit
};

QString q(const char* text) { return QString::fromUtf8(text); }

// The limits are tested on both sides. With 60 on the card of a 100.00 bill, a voucher of 40 is
// accepted and leaves no cash, while 40.01 would exceed the bill, so the voucher goes back to 0
// and cash returns to 40.00. Tendered money may exceed cash by exactly 10000.00: for 87.50 the
// entry 10087.50 stands and 10087.51 is refused.
const SplitCase kCases[] = {
    {"NamedPlaceTakesAmount", "100.00", {{P::Custom1, "30"}}, P::Custom1, "30", "70.00", "70.00", "0.00", "30.00", ""},
    {"ExactSumLeavesCashZero", "100.00", {{P::Card, "60"}, {P::Voucher, "40"}}, P::Voucher, "40", "0.00", "0.00", "0.00",
     "100.00", ""},
    {"OneCentMoreResetsTheLastPlace", "100.00", {{P::Card, "60"}, {P::Voucher, "40.01"}}, P::Voucher, "0", "40.00", "0.00",
     "0.00", "60.00", ""},
    {"UnnamedPlaceRefuses", "100.00", {{P::Custom2, "10"}}, P::Custom2, "0.00", "100.00", "100.00", "0.00", "0.00",
     "付款方式名称未定,不能进行付款！"},
    {"UnnamedPlaceTakesZero", "100.00", {{P::Custom2, "0"}}, P::Custom2, "0", "100.00", "100.00", "0.00", "0.00", ""},
    {"UnparsableEntryResets", "100.00", {{P::Voucher, "20"}, {P::Voucher, "1.2.3"}}, P::Voucher, "0", "100.00", "100.00",
     "0.00", "0.00", ""},
    {"SignIsNoAmount", "100.00", {{P::Account, "-20"}}, P::Account, "0", "100.00", "100.00", "0.00", "0.00", ""},
    {"EmptyEntryKeepsTheAmount", "100.00", {{P::Voucher, "20"}, {P::Voucher, ""}}, P::Voucher, "", "80.00", "80.00", "0.00",
     "20.00", ""},
    {"CashIsAlwaysTheRemainder", "100.00", {{P::Voucher, "20"}, {P::Cash, "5"}}, P::Cash, "80.00", "80.00", "80.00", "0.00",
     "20.00", ""},
    {"TenderedAboveCashGivesChange", "87.50", {{P::Tendered, "100"}}, P::Tendered, "100", "87.50", "100", "12.50", "0.00", ""},
    {"TenderedBelowCashShowsNegativeChange", "87.50", {{P::Tendered, "80.00"}}, P::Tendered, "80.00", "87.50", "80.00",
     "-7.50", "0.00", ""},
    {"UnparsableTenderedResets", "87.50", {{P::Tendered, "8x"}}, P::Tendered, "0.00", "87.50", "0.00", "-87.50", "0.00", ""},
    {"TenderedTenThousandAboveCashIsAccepted", "87.50", {{P::Tendered, "10087.50"}}, P::Tendered, "10087.50", "87.50",
     "10087.50", "10000.00", "0.00", ""},
    {"TenderedMoreThanTenThousandAboveCashIsRefused", "87.50", {{P::Tendered, "10087.51"}}, P::Tendered, "0.00", "87.50",
     "0.00", "-87.50", "0.00", "宾客支付金额过大，最多比应收金额多10000.00元！"},
    {"PlaceEditResetsTheChange", "87.50", {{P::Tendered, "100"}, {P::Card, "7.5"}}, P::Card, "7.5", "80.00", "80.00", "0.00",
     "7.50", ""},
};

class PaymentSplitCaseTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PaymentSplitCaseTest, Edits) {
    const SplitCase& c = GetParam();
    // Only the first custom place gets a name, so an amount typed into Custom2 is refused with a
    // message while a zero is accepted.
    PaymentSplit split({QStringLiteral("微信")});
    split.setAmountDue(*Money::parse(q(c.due)));
    SplitEdit last{};
    // Only the result of the last edit is kept; the messages of earlier ones are not checked.
    for (const Edit& e : c.edits)
        last = split.edit(e.place, q(e.text));
    EXPECT_EQ(split.text(c.watched), q(c.watchedText));
    EXPECT_EQ(split.text(P::Cash), q(c.cash));
    EXPECT_EQ(split.text(P::Tendered), q(c.tendered));
    EXPECT_EQ(split.changeText(), q(c.change));
    EXPECT_EQ(split.nonCashTotalText(), q(c.total));
    EXPECT_EQ(last.message, q(c.message));
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PaymentSplitCaseTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaymentSplitTest, TheEditedEntryKeepsTheFocusAndABadTenderedIsSelected) {
    PaymentSplit split;
    split.setAmountDue(Money::fromCents(5000));
    // Text that is no amount resets the entry in both places, but only the tendered entry asks for
    // its text to be selected.
    const SplitEdit voucher = split.edit(P::Voucher, QStringLiteral("x"));
    EXPECT_EQ(voucher.focus, P::Voucher);
    EXPECT_FALSE(voucher.selectAll);
    const SplitEdit tendered = split.edit(P::Tendered, QStringLiteral("x"));
    EXPECT_EQ(tendered.focus, P::Tendered);
    EXPECT_TRUE(tendered.selectAll);
}

TEST(PaymentSplitTest, ARecomputedBillKeepsTheNonCashAmounts) {
    PaymentSplit split;
    split.setAmountDue(Money::fromCents(10000));
    split.edit(P::Voucher, QStringLiteral("20"));
    // The voucher's 20 is kept and the larger bill falls to cash: 150.00 - 20.00 = 130.00, which
    // tendered follows.
    split.setAmountDue(Money::fromCents(15000));
    EXPECT_EQ(split.text(P::Voucher), QStringLiteral("20"));
    EXPECT_EQ(split.text(P::Cash), QStringLiteral("130.00"));
    EXPECT_EQ(split.text(P::Tendered), QStringLiteral("130.00"));
    // Down to exactly what the places hold: nothing to refill, no cash.
    EXPECT_EQ(split.setAmountDue(Money::fromCents(2000)), QString());
    EXPECT_EQ(split.text(P::Voucher), QStringLiteral("20"));
    EXPECT_EQ(split.text(P::Cash), QStringLiteral("0.00"));
}

TEST(PaymentSplitTest, ABillRecomputedBelowTheNonCashPlacesRefillsThemCardFirst) {
    // Every non-cash place on its own: it keeps no more than the new amount due.
    for (P place : {P::Card, P::Account, P::Voucher, P::Custom1, P::Custom2, P::Custom3, P::Custom4, P::Custom5}) {
        SCOPED_TRACE(static_cast<int>(place));
        // Five names, so that each custom place accepts an amount.
        PaymentSplit split({QStringLiteral("微信"), QStringLiteral("支付宝"), QStringLiteral("银联"), QStringLiteral("美团"),
                            QStringLiteral("抖音")});
        split.setAmountDue(Money::fromCents(13024));
        split.edit(place, QStringLiteral("130.24"));
        // 130.24 no longer fits into 84.00, so the place is cut to the new amount and the returned
        // text tells that this happened.
        EXPECT_EQ(split.setAmountDue(Money::fromCents(8400)), kNonCashRefilledText);
        EXPECT_EQ(split.text(place), QStringLiteral("84.00"));
        EXPECT_EQ(split.text(P::Cash), QStringLiteral("0.00"));
        EXPECT_EQ(split.nonCashTotal(), Money::fromCents(8400));
        EXPECT_EQ(split.total(), Money::fromCents(8400));
    }
    // Several places: the card first up to the amount, then account, voucher, the others.
    PaymentSplit split({QStringLiteral("微信")});
    split.setAmountDue(Money::fromCents(20000));
    // The places are filled in the reverse of the refill order, so the result cannot come from the
    // order of typing.
    split.edit(P::Custom1, QStringLiteral("50"));
    split.edit(P::Voucher, QStringLiteral("30"));
    split.edit(P::Account, QStringLiteral("40"));
    split.edit(P::Card, QStringLiteral("60"));
    // The places hold 180.00 and only 110.00 is due. The card keeps 60.00, leaving 50.00; the
    // account keeps 40.00, leaving 10.00; the voucher gets 10.00 of its 30.00 and Custom1 nothing.
    EXPECT_EQ(split.setAmountDue(Money::fromCents(11000)), kNonCashRefilledText);
    EXPECT_EQ(split.text(P::Card), QStringLiteral("60.00"));
    EXPECT_EQ(split.text(P::Account), QStringLiteral("40.00"));
    EXPECT_EQ(split.text(P::Voucher), QStringLiteral("10.00"));
    EXPECT_EQ(split.text(P::Custom1), QStringLiteral("0.00"));
    EXPECT_EQ(split.total(), Money::fromCents(11000));
    EXPECT_EQ(split.nonCashTotalText(), QStringLiteral("110.00"));
}

TEST(PaymentSplitTest, TheChosenCustomerTakesTheAmountToPay) {
    PaymentSplit split;
    split.setAmountDue(Money::fromCents(8750));
    // Without a customer the account takes nothing and the focus goes to the tendered money. With
    // one, the whole 87.50 moves from cash to the account and its text is selected for overtyping.
    const SplitEdit none = split.accountCustomerChosen(false);
    EXPECT_EQ(none.focus, P::Tendered);
    EXPECT_TRUE(none.selectAll);
    EXPECT_EQ(split.text(P::Account), QStringLiteral("0.00"));

    const SplitEdit chosen = split.accountCustomerChosen(true);
    EXPECT_EQ(chosen.focus, P::Account);
    EXPECT_TRUE(chosen.selectAll);
    EXPECT_EQ(split.text(P::Account), QStringLiteral("87.50"));
    EXPECT_EQ(split.text(P::Cash), QStringLiteral("0.00"));
}

TEST(PaymentSplitTest, PaymentsComeInLineOrderWithTheirNames) {
    PaymentSplit split({QStringLiteral("微信"), QStringLiteral("支付宝")});
    split.setAmountDue(Money::fromCents(10000));
    // Typed last place first, to show that the list follows the fixed order of the places and not
    // the order of entry.
    split.edit(P::Custom2, QStringLiteral("20"));
    split.edit(P::Voucher, QStringLiteral("5"));
    split.edit(P::Card, QStringLiteral("10.005"));  // rounds half away to 10.01
    const std::vector<PaymentAmount> payments = split.payments();
    // Custom1 has a name but no amount and is left out, so four payments remain. The assertion
    // also keeps the loop below inside the expected array.
    ASSERT_EQ(payments.size(), 4u);
    // Cash is the remainder in cents: 10000 - 1001 - 500 - 2000 = 6499.
    const std::pair<QString, qint64> expected[] = {
        {QStringLiteral("现金"), 6499}, {QStringLiteral("储值卡"), 1001}, {QStringLiteral("代金券"), 500}, {QStringLiteral("支付宝"), 2000}};
    for (size_t i = 0; i < payments.size(); ++i) {
        EXPECT_EQ(payments[i].method, expected[i].first);
        EXPECT_EQ(payments[i].amount.cents(), expected[i].second);
    }
    EXPECT_EQ(split.total(), Money::fromCents(10000));
    EXPECT_TRUE(split.Check().ok);
}

TEST(PaymentSplitTest, SettlementReadsTheEntriesAgain) {
    PaymentSplit split;
    split.setAmountDue(Money::fromCents(10000));
    split.edit(P::Voucher, QStringLiteral("20"));
    split.edit(P::Voucher, QString());  // cleared by a click: still counted in the window, not at settlement
    EXPECT_EQ(split.text(P::Cash), QStringLiteral("80.00"));
    // The two views differ here. Cash still reflects the 20.00 that the emptied entry keeps, but
    // total() reads the empty text as nothing, so only the 80.00 in cash counts and the check
    // reports too little.
    EXPECT_EQ(split.total(), Money::fromCents(8000));
    EXPECT_EQ(split.Check().message, QStringLiteral("付款金额不足！"));

    // Typing a new amount brings both views together again: 99.99 and 0.01 in cash make the full
    // 100.00.
    split.edit(P::Voucher, QStringLiteral("99.99"));
    EXPECT_EQ(split.text(P::Cash), QStringLiteral("0.01"));
    EXPECT_EQ(split.total(), Money::fromCents(10000));
    EXPECT_TRUE(split.Check().ok);
}

}  // namespace
