// Paying by member card at settlement: the debit goes through the card ledger.

#include "billing/settlement_fixture.h"
#include "members/card_ledger.h"
#include "members/card_replacement.h"
#include "members/recharge.h"
#include "members/withdrawal.h"
#include "support/lock_race.h"

using namespace qarvo;
using test::yuan;

namespace {

// The row key in hy.Id. It is separate from the card number, so replacing the card leaves this
// value valid, and every helper here looks the member up by it.
const QString kMember = QStringLiteral("2403050000");

}  // namespace

// Adds one stored-value card holding 100.00 to the settlement fixture. Each test pays from it and
// then reads the balance column and the written rows back, so a refusal is checked by what it left
// untouched as well as by its message.
class CardPaymentTest : public test::SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be tested
        // again here before the database is used.
        if (IsSkipped())
            return;
        for (const char* right : {"hy_cz", "hy_qx", "hy_hk"})
            session.permissions.grant(QString::fromLatin1(right));
        // The member below has this row's code as hydj. Its rate of 1.2 is what turns a recharge
        // of 1000 into 1200.00 in the last test.
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '银卡', 1.2, 'VIP')"));
        // The card number is stored as "Ab8001", while the tests pass "ab8001" and "AB8001", so
        // they also depend on numbers matching without regard to case.
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hydj, hyfl, hyflms, Status, czje, Kcsje, xfze, dqjf, Ktz, kjf) "
                                 "VALUES (?, 'Ab8001', 'S8001', '张伟', '0001', 'CZ', '储值卡', 'KY', 100, 100, 0, 0, FALSE, FALSE)"),
                  {kMember});
    }

    // Builds a payment split between card and cash. The member id stays fixed while the card
    // number can vary, which lets a test present an old card, a new one or none for the same
    // member.
    SettlementRequest byCard(Money card, Money cashPart, const QString& cardNo = QStringLiteral("ab8001")) {
        SettlementRequest request;
        request.memberId = kMember;
        request.memberCardNo = cardNo;
        request.memberName = QStringLiteral("张伟");
        request.payments = {{kCardMethod, card}, {kCashMethod, cashPart}};
        return request;
    }

    // Rooms 101 and 102 each pay 80.00 of 98.00 by the member's card of 100.00, racing.
    std::vector<SettlementOutcome> payTwiceAtOnce(bool overdraft) {
        // Ktz is the switch that decides whether the second debit may take the card below zero.
        db().exec(QStringLiteral("UPDATE hy SET Ktz = ? WHERE Id = ?"), {overdraft, kMember});
        checkIn(QStringLiteral("101"));
        book(QStringLiteral("101"), QStringLiteral("F"));
        checkIn(QStringLiteral("102"));
        book(QStringLiteral("102"), QStringLiteral("F"));
        // Both bills are opened before either is settled, so each station starts from a card still
        // holding 100.00.
        const CheckoutState first = openBill(QStringLiteral("101"));
        const CheckoutState second = openBill(QStringLiteral("102"));
        EXPECT_EQ(first.totals.due, yuan("98"));
        // Sized before the race, so each callback writes its own element and the vector never
        // grows while they run.
        std::vector<SettlementOutcome> outcomes(2);
        test::LockRace race(testDatabase(), test::kSettlementTime);
        // Either payment of 80.00 fits the card alone, but the two together need 160.00. The tests
        // expect the first callback to win.
        race.run([&](Database& station) { outcomes[0] = Settle(station, session, first, byCard(yuan("80"), yuan("18"))); },
                 [&](Database& station) { outcomes[1] = Settle(station, session, second, byCard(yuan("80"), yuan("18"))); });
        return outcomes;
    }

    // The result is dereferenced unchecked, so the member's row must exist.
    Money balance() { return db().queryOne(QStringLiteral("SELECT czje FROM hy WHERE Id = ?"), {kMember})->money(QStringLiteral("czje")); }
};

TEST_P(CardPaymentTest, TwoStationsPayingFromOneCardAtOnceCannotOverdrawIt) {
    const std::vector<SettlementOutcome> outcomes = payTwiceAtOnce(false);  // D1
    EXPECT_TRUE(outcomes[0].result.ok) << outcomes[0].result.message.toStdString();
    // After the first debit 100 - 80 = 20 is left, less than the 80 asked for, so the second
    // station must be judged on the balance as it stands then.
    EXPECT_EQ(outcomes[1].result.message, QStringLiteral("会员卡金额不足！"));
    EXPECT_EQ(balance(), yuan("20"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf")), 1);  // the refused room keeps its line
    // The stored balance must agree with the one rebuilt from the records; a debit without its
    // record, or the reverse, would show here.
    EXPECT_EQ(balance(), RebuiltBalance(db(), kMember));
}

TEST_P(CardPaymentTest, WithOverdraftBothPaymentsGoThrough) {
    const std::vector<SettlementOutcome> outcomes = payTwiceAtOnce(true);
    EXPECT_TRUE(outcomes[0].result.ok) << outcomes[0].result.message.toStdString();
    EXPECT_TRUE(outcomes[1].result.ok) << outcomes[1].result.message.toStdString();
    // 100 - 80 - 80 = -60: neither debit may be lost when the two overlap.
    EXPECT_EQ(balance(), yuan("-60"));
    EXPECT_EQ(balance(), RebuiltBalance(db(), kMember));
}

TEST_P(CardPaymentTest, ACardReplacedAfterTheSwipeCannotPay) {
    bookFirstBill();
    const CheckoutState bill = openBill(QStringLiteral("101"));
    // Swiped here as "ab8001"; reported lost and replaced at another workstation before settling.
    auto other = testDatabase().connectAnother();
    // The second connection is pinned to the same time, so the replacement does not depend on the
    // real clock.
    other->pinClock(test::kSettlementTime);
    const CardToReplace old = FindCardToReplace(*other, QStringLiteral("AB8001"));
    ASSERT_TRUE(old.result.ok);
    ASSERT_TRUE(ReplaceCard(*other, session, {old.memberId, old.serial, QString(), QString(), QString(), QStringLiteral("9001"),
                                              QStringLiteral("S9001")}).result.ok);
    // The request still carries the default "ab8001", while the member's card is now "9001". Cash
    // covers the rest of the bill, so the amount cannot be the reason for refusal.
    const SettlementOutcome outcome = Settle(db(), session, bill, byCard(yuan("50"), bill.totals.due - yuan("50")));
    EXPECT_EQ(outcome.result.message, QStringLiteral("该卡已停用！"));
    EXPECT_EQ(balance(), yuan("100"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd")), 0);
    // A card stopped by its state is refused the same way; the new card pays.
    db().exec(QStringLiteral("UPDATE hy SET Status = 'GS' WHERE Id = ?"), {kMember});
    // The number is now the current one, which leaves the state GS as the only ground for refusal.
    EXPECT_EQ(Settle(db(), session, bill, byCard(yuan("50"), bill.totals.due - yuan("50"), QStringLiteral("9001"))).result.message,
              QStringLiteral("该卡已停用！"));
    db().exec(QStringLiteral("UPDATE hy SET Status = 'KY' WHERE Id = ?"), {kMember});
    // The same opened bill can be settled at last because the two refusals wrote nothing against
    // it.
    EXPECT_TRUE(Settle(db(), session, bill, byCard(yuan("50"), bill.totals.due - yuan("50"), QStringLiteral("9001"))).result.ok);
    EXPECT_EQ(balance(), yuan("50"));
}

TEST_P(CardPaymentTest, AMemberWhoseCardIsStoppedStillPaysInCash) {
    // Identified by finger, card reported lost: nothing leaves the card, so the bill settles.
    db().exec(QStringLiteral("UPDATE hy SET Status = 'GS' WHERE Id = ?"), {kMember});
    bookFirstBill();
    const CheckoutState bill = openBill(QStringLiteral("101"));
    // The member id is still set although the card amount is zero and the card number empty, so
    // the visit is credited to the member without a card check.
    SettlementRequest request = byCard(Money(), bill.totals.due, QString());
    const SettlementOutcome outcome = Settle(db(), session, bill, request);
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_EQ(balance(), yuan("100"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT xfsj FROM hy WHERE Id = ?"), {kMember}).toDateTime(), test::kSettlementTime);
    // The zero card amount must not leave a payment row of its own.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Fkmx WHERE fkmc = ?"), {kCardMethod}), 0);
}

TEST_P(CardPaymentTest, TheBalanceIsItsOpeningPlusRechargesLessCardPayments) {
    // L1: opening 100.00, recharge 1000.00 at 1.2, a bill paid 130.24 by card, withdrawal 50.00.
    ASSERT_TRUE(Recharge(db(), session, prompter, {kMember, QStringLiteral("1000"), QStringLiteral("1200.00"), QString(),
                                                    QStringLiteral("现金"), QString(), false}).result.ok);
    bookFirstBill();
    const CheckoutState bill = openBill(QStringLiteral("101"), firstScheme());
    ASSERT_EQ(bill.totals.due, yuan("130.24"));
    ASSERT_TRUE(Settle(db(), session, bill, byCard(yuan("130.24"), Money())).result.ok);
    // The balance handed in is the one expected at this point: 100 + 1200 - 130.24 = 1169.76.
    // Taking out 50.00 then leaves 1119.76.
    ASSERT_TRUE(Withdraw(db(), session, prompter, kMember, yuan("1169.76"), QStringLiteral("50.00")).result.ok);
    EXPECT_EQ(balance(), yuan("1119.76"));
    EXPECT_EQ(RebuiltBalance(db(), kMember), yuan("1119.76"));
    // Only the bill counts as spending: the recharge and the withdrawal move the balance but not
    // xfze.
    EXPECT_EQ(db().queryOne(QStringLiteral("SELECT xfze FROM hy WHERE Id = ?"), {kMember})->money(QStringLiteral("xfze")), yuan("130.24"));
}

INSTANTIATE_ENGINES(CardPaymentTest);
