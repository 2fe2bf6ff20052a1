/*
 * Checks that cancelling a settled bill takes back its money effects and reopens its rooms, or
 * refuses and changes nothing. A test books a two-room group, settles it for 128.80 by card,
 * account and cash, then calls CancelSettlement and reads the tables directly. Consumption and
 * payment records stay and are offset by negative copies, while points and account entries are
 * expected to be gone. Failing inserts, a second cancellation and a check-in competing for a room
 * are covered too.
 */
#include "billing/settlement_cancellation.h"
#include "data/database.h"
#include "data/messages.h"
#include "members/card_ledger.h"
#include "settlement_fixture.h"
#include "support/business_snapshot.h"
#include "support/db_snapshot.h"
#include "support/refused_writes.h"

#include "frontdesk/check_in.h"
#include "support/lock_race.h"
#include "support/group_invariants.h"

#include <functional>
#include <thread>

using namespace qarvo;
using test::SettlementTest;
using test::yuan;

namespace {

const QString kCancelledMember = QStringLiteral("2403050000");

}  // namespace

class CancelSettlementTest : public SettlementTest {
protected:
    void SetUp() override {
        SettlementTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it uses anything the base did not prepare.
        if (IsSkipped())
            return;
        session.permissions.grant(kCancelSettlementRight);
    }

    // 101: foot bath by technician 201 and two teas; 102: complimentary fruit and cigarettes; one
    // group. A member with 100.00 on the card and an agreement customer owing 200.00.
    void bookGroup() {
        db().exec(QStringLiteral("INSERT INTO kcmx (kcxmbm, kcxmsl, kcxmck) VALUES ('TEA', 10, '01'), ('CIG', 5, '01')"));
        checkIn(QStringLiteral("101"));
        checkIn(QStringLiteral("102"));
        book(QStringLiteral("101"), QStringLiteral("F"), "1", QStringLiteral("201"));
        book(QStringLiteral("101"), QStringLiteral("TEA"), "2");
        giveAway(book(QStringLiteral("102"), QStringLiteral("FRUIT")));
        book(QStringLiteral("102"), QStringLiteral("CIG"));
        ASSERT_TRUE(AddRoomToCheckout(db(), session, prompter, QStringLiteral("101"), QStringLiteral("102")).ok);
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '银卡', 1.2, 'VIP')"));
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, hydj, Status, czje, xfze, dqjf, Ktz, kjf) "
                                 "VALUES (?, '8001', '张伟', '0001', 'KY', 100, 500, 40, FALSE, TRUE)"),
                  {kCancelledMember});
        // The points rule may already have a row: update it, and insert when no row was hit. With
        // 10 here, a due of 128.80 earns 12 points.
        if (db().exec(QStringLiteral("UPDATE xtcs SET BooValue = TRUE, Intvalue = 10 WHERE code = 'HYJFBZ'")) == 0)
            db().exec(QStringLiteral("INSERT INTO xtcs (code, BooValue, Intvalue) VALUES ('HYJFBZ', TRUE, 10)"));
        db().exec(QStringLiteral("INSERT INTO Cus_Gz (CusCode, Cusxm, Cuszt, cusje) VALUES ('C01', '某公司', '有效', 200)"));
    }

    // Settles the group at a whole-bill rate of 0.85: card 100.00, account 20.00, cash 8.80.
    QString settleGroup() {
        // The rate reaches the foot bath and the tea: 98 × 0.85 = 83.30 and 30 × 0.85 = 25.50. The
        // cigarettes stay at 20 and the fruit is given away, so the discount is 14.70 + 4.50 =
        // 19.20 and the due 176 − 19.20 − 28 = 128.80.
        const CheckoutState bill = openBill(QStringLiteral("101"), DiscountChoice::wholeBill(0.85));
        EXPECT_EQ(bill.totals.consumption, yuan("176"));
        EXPECT_EQ(bill.totals.discount, yuan("19.20"));
        EXPECT_EQ(bill.totals.complimentary, yuan("28"));
        EXPECT_EQ(bill.totals.due, yuan("128.80"));
        SettlementRequest request;
        request.memberId = kCancelledMember;
        request.customerCode = QStringLiteral("C01");
        request.customerName = QStringLiteral("某公司");
        // Three methods that add up to the due, so the card, the customer's debt and plain cash
        // each leave something to undo.
        request.payments = {{kCardMethod, yuan("100")}, {kAccountMethod, yuan("20")}, {kCashMethod, yuan("8.80")}};
        const SettlementOutcome outcome = Settle(db(), session, bill, request);
        EXPECT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
        EXPECT_EQ(outcome.points, 12);
        return outcome.billNumber;
    }

    // Compares the four running totals a settlement moves. Settling takes the card from 100 to 0,
    // spending from 500 to 600 (the card part, not the whole due), points from 40 to 52 and the
    // debt from 200 to 220; cancelling has to bring back the first figures.
    void expectMemberAndCustomer(const char* balance, double spent, double points, double owed) {
        const auto member = db().queryOne(QStringLiteral("SELECT czje, xfze, dqjf FROM hy WHERE Id = ?"), {kCancelledMember});
        EXPECT_EQ(member->money(QStringLiteral("czje")), yuan(balance));
        EXPECT_DOUBLE_EQ(member->number(QStringLiteral("xfze")), spent);
        EXPECT_DOUBLE_EQ(member->number(QStringLiteral("dqjf")), points);
        EXPECT_DOUBLE_EQ(db().scalar(QStringLiteral("SELECT cusje FROM Cus_Gz WHERE CusCode = 'C01'")).toDouble(), owed);
    }

    // The query must name its column amount and order its rows, since callers compare the result
    // position by position.
    std::vector<Money> amounts(const QString& sql, const Params& params = {}) {
        std::vector<Money> out;
        for (const Row& row : db().query(sql, params))
            out.push_back(row.money(QStringLiteral("amount")));
        return out;
    }
};

TEST_P(CancelSettlementTest, UndoesEveryMoneyEffectAndReopensTheGroup) {
    bookGroup();
    const QString bill = settleGroup();
    expectMemberAndCustomer("0", 600, 52, 220);

    const OpResult result = CancelSettlement(db(), session, bill);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, QStringLiteral("撤销成功！"));
    expectMemberAndCustomer("100", 500, 40, 200);
    // Points and account entries are removed outright, unlike the consumption and payment records
    // below, which stay and get negative counterparts.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JFmx")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Cus_FKls")), 0);

    // Four settled lines and their four negatives; the given-away fruit is zero on both sides,
    // hence the two zeros in the middle.
    const std::vector<Money> lines = {yuan("-83.30"), yuan("-25.50"), yuan("-20"), Money(), Money(), yuan("20"), yuan("25.50"),
                                      yuan("83.30")};
    EXPECT_EQ(amounts(QStringLiteral("SELECT xfje AS amount FROM lbxf WHERE JZdh = ? ORDER BY xfje"), {bill}), lines);
    // The open lines come back at list price, without the 0.85: cigarettes 20, foot bath 98, fruit
    // 0 and tea 30, in the order of their item codes.
    EXPECT_EQ(amounts(QStringLiteral("SELECT xfje AS amount FROM Tlbxf ORDER BY xmbm")),
              (std::vector<Money>{yuan("20"), yuan("98"), Money(), yuan("30")}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf WHERE dzbl = 1")), 4);
    EXPECT_EQ(amounts(QStringLiteral("SELECT fkje AS amount FROM Fkmx WHERE fkZdh = ? ORDER BY fkje"), {bill}),
              (std::vector<Money>{yuan("-100"), yuan("-20"), yuan("-8.80"), yuan("8.80"), yuan("20"), yuan("100")}));
    // The negative card row carries the cancellation time in fkcode and keeps 1.2, the zkbl of the
    // member's grade.
    const auto negated = db().query(QStringLiteral("SELECT fkcode, Users, syd, Fkzs FROM Fkmx WHERE fkje < 0 AND fkmc = ?"),
                                    {kCardMethod});
    ASSERT_EQ(negated.size(), 1u);
    EXPECT_EQ(negated[0].text(QStringLiteral("fkcode")), QStringLiteral("24-03-05 20:15:00撤单"));
    EXPECT_DOUBLE_EQ(negated[0].number(QStringLiteral("Fkzs")), 1.2);
    const auto header = db().queryOne(QStringLiteral("SELECT xfje, ysje, xgms FROM Jzzd WHERE Zdh = ?"), {bill});
    EXPECT_EQ(header->money(QStringLiteral("ysje")), Money());
    EXPECT_EQ(header->text(QStringLiteral("xgms")), QStringLiteral("001在收银点0000时间24-03-05 20:15:00撤单"));

    // Opening from 101 finds both rooms again, and without the discount the due is 98 + 30 + 20 =
    // 148 instead of 128.80.
    const CheckoutState reopened = openBill(QStringLiteral("101"));
    EXPECT_EQ(reopened.rooms.size(), 2u);
    EXPECT_EQ(reopened.totals.discount, Money());
    EXPECT_EQ(reopened.totals.due, yuan("148"));
}

TEST_P(CancelSettlementTest, SettlingThenCancellingLeavesTheBusinessAsBefore) {
    bookGroup();
    const QStringList before = test::BusinessSnapshot(db(), QStringLiteral("-"));
    const QString bill = settleGroup();
    // Proves that the snapshot notices a settlement; otherwise the comparison after cancelling
    // could pass with a snapshot that sees nothing.
    ASSERT_NE(test::BusinessSnapshot(db(), bill), before);
    ASSERT_TRUE(CancelSettlement(db(), session, bill).ok);
    const QStringList after = test::BusinessSnapshot(db(), bill);
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(after[i].toStdString(), before[i].toStdString());
    // The kept traces net to nothing.
    EXPECT_EQ(Money::fromDouble(db().scalar(QStringLiteral("SELECT SUM(xfje) FROM lbxf WHERE JZdh = ?"), {bill}).toDouble()), Money());
    EXPECT_EQ(Money::fromDouble(db().scalar(QStringLiteral("SELECT SUM(xssl) FROM lbxf WHERE JZdh = ?"), {bill}).toDouble()), Money());
    EXPECT_EQ(Money::fromDouble(db().scalar(QStringLiteral("SELECT SUM(fkje) FROM Fkmx WHERE fkZdh = ?"), {bill}).toDouble()), Money());
}

TEST_P(CancelSettlementTest, RefusalsChangeNothing) {
    bookGroup();
    const QString first = settleGroup();
    struct Case {
        const char* name;
        std::function<QString(Session&)> prepare;  // the bill to cancel
        QString message;
        std::function<void()> undo;
    };
    // The order of the cases matters. The first four leave the bill settled, with undo putting
    // changed rows back; the fifth really cancels it, and the sixth settles the reopened group
    // again before a guest takes 102.
    const Case cases[] = {
        {"no right", [&](Session& s) { s.permissions.clear(); return first; }, kNoRightText, {}},
        {"unknown bill", [&](Session&) { return QStringLiteral("2403059999"); }, kNoBillToCancelText, {}},
        {"handed over", [&](Session&) { db().exec(QStringLiteral("UPDATE Jzzd SET jbbc = '1'")); return first; },
         kNoBillToCancelText, [&] { db().exec(QStringLiteral("UPDATE Jzzd SET jbbc = '*'")); }},
        {"room gone", [&](Session&) { db().exec(QStringLiteral("UPDATE BFH SET BF_bm = '199' WHERE BF_bm = '102'")); return first; },
         kBillRoomsMissingText, [&] { db().exec(QStringLiteral("UPDATE BFH SET BF_bm = '102' WHERE BF_bm = '199'")); }},
        {"cancelled before", [&](Session& s) { EXPECT_TRUE(CancelSettlement(db(), s, first).ok); return first; },
         kBillRoomsMissingText, {}},
        {"room occupied", [&](Session&) { const QString again = settleGroup(); checkIn(QStringLiteral("102")); return again; },
         kBillRoomsOccupiedText, {}},
    };
    for (const Case& c : cases) {
        // A copy, so clearing the permissions in the first case does not reach the later ones.
        Session who = session;
        const QString bill = c.prepare(who);
        // Taken after prepare, so the comparison covers the refused call and not the setup of the
        // case.
        const QStringList before = test::DatabaseSnapshot(db());
        EXPECT_EQ(CancelSettlement(db(), who, bill).message, c.message) << c.name;
        EXPECT_EQ(test::DatabaseSnapshot(db()), before) << c.name;
        if (c.undo)
            c.undo();
    }
}

TEST_P(CancelSettlementTest, AFailureAtAnyStepLeavesEverythingAsItWas) {
    bookGroup();
    const QString bill = settleGroup();
    struct Step { const char* table; const char* column; };
    // Tables the cancellation inserts into, with their column for the bill number. Inserts are
    // refused for one table at a time, so the failure strikes at different points and whatever was
    // written before it has to be rolled back.
    const Step steps[] = {{"Tlbxf", "JZdh"}, {"lbxf", "JZdh"}, {"Fkmx", "fkZdh"}, {"TJSxf", "zdh"}, {"TBFXf", "BFzdh"}};
    test::Refuse(db(), bill);
    const QStringList before = test::DatabaseSnapshot(db());
    for (const Step& step : steps) {
        const QString table = QString::fromLatin1(step.table);
        test::RefuseInserts(db(), table, QString::fromLatin1(step.column));
        EXPECT_EQ(CancelSettlement(db(), session, bill).message, kCancellationFailedText) << step.table;
        EXPECT_EQ(test::DatabaseSnapshot(db()), before) << step.table;
        test::AllowInserts(db(), table);
    }
    // With inserts allowed again the same bill cancels normally, so the failed tries left nothing
    // in its way.
    ASSERT_TRUE(CancelSettlement(db(), session, bill).ok);
    expectMemberAndCustomer("100", 500, 40, 200);
}

// The refund goes through the card ledger: a recharge made after the bill stays, a card reported
// lost meanwhile still gets its money, and the balance is what its history rows give.
TEST_P(CancelSettlementTest, TheCardRefundLeavesTheBalanceItsHistoryGives) {
    bookGroup();
    // The 100.00 was written straight to the card with no recharge behind it, so the rebuild needs
    // it as the opening amount: 100 − 100 for the bill + 30 recharged gives the 30 checked below.
    db().exec(QStringLiteral("UPDATE hy SET Kcsje = 100 WHERE Id = ?"), {kCancelledMember});
    const QString bill = settleGroup();
    {
        // Balance and record are committed together, as a balance without its history row would
        // break the agreement this test checks.
        Transaction transaction(db());
        ASSERT_EQ(ChangeCardBalance(db(), {kCancelledMember, yuan("30")}), BalanceOutcome::Applied);
        CardMoneyRecord recharge;
        recharge.number = QStringLiteral("CZ2403050000");
        recharge.memberId = kCancelledMember;
        recharge.cash = recharge.credit = yuan("30");
        recharge.at = test::kSettlementTime;
        recharge.operatorNo = session.operatorNo;
        recharge.recharge = true;
        WriteCardMoneyRecord(db(), recharge);
        transaction.commit();
    }
    db().exec(QStringLiteral("UPDATE hy SET Status = 'GS' WHERE Id = ?"), {kCancelledMember});
    ASSERT_EQ(RebuiltBalance(db(), kCancelledMember), yuan("30"));

    ASSERT_TRUE(CancelSettlement(db(), session, bill).ok);
    // 30 left after the recharge plus the 100 refunded. Writing back the balance from before the
    // bill would give 100 and lose the recharge.
    expectMemberAndCustomer("130", 500, 40, 200);
    EXPECT_EQ(RebuiltBalance(db(), kCancelledMember), yuan("130"));
}

TEST_P(CancelSettlementTest, TwoWorkstationsCancellingOneBillCreditOnce) {
    bookGroup();
    const QString bill = settleGroup();
    std::vector<OpResult> results(2);
    auto cancelOn = [&](size_t station) {
        return [&, station](Database& on) { results[station] = CancelSettlement(on, session, bill); };
    };
    test::LockRace(testDatabase(), test::kSettlementTime).runInto("CancelSettlement", cancelOn(0), cancelOn(1));
    EXPECT_TRUE(results[0].ok);
    EXPECT_EQ(results[1].message, kBillRoomsMissingText);  // a cancelled bill keeps no rooms
    expectMemberAndCustomer("100", 500, 40, 200);
    // Four settled lines and one set of negatives; a second cancellation getting through would add
    // more.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM lbxf WHERE JZdh = ?"), {bill}), 8);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Tlbxf")), 4);
}

// A cancellation restores its rooms whole or not at all, whichever of it and a check-in of one of
// those rooms takes the room first.
class CancellationAgainstCheckInTest : public CancelSettlementTest {
protected:
    void race(bool cancellationFirst) {
        bookGroup();
        const QString bill = settleGroup();
        OpResult cancelled;
        bool checkedIn = false;
        auto cancel = [&](Database& station) {
            station.pinClock(test::kSettlementTime);  // the check-in keeps the server's clock
            cancelled = CancelSettlement(station, session, bill);
        };
        auto checkIn = [&](Database& station) {
            Session guest = session;
            CheckInRequest request;
            // 102 is the room that was joined to the checkout of 101, so one taken room has to
            // stop the cancellation for both.
            request.room = QStringLiteral("102");
            checkedIn = CheckIn(station, guest, prompter, request).result.ok;
        };
        if (cancellationFirst)
            test::LockRace(testDatabase()).runInto("CancelSettlement", cancel, checkIn);
        else
            test::LockRace(testDatabase()).runInto("CheckIn", checkIn, cancel);
        EXPECT_EQ(cancelled.ok, cancellationFirst) << cancelled.message.toStdString();
        // Exactly one of the two operations may succeed.
        EXPECT_NE(cancelled.ok, checkedIn);
        test::ExpectGroupInvariants(db());
        if (cancellationFirst) {
            expectMemberAndCustomer("100", 500, 40, 200);
        } else {
            EXPECT_EQ(cancelled.message, kBillRoomsOccupiedText);
            expectMemberAndCustomer("0", 600, 52, 220);
        }
        // Two open records when the group is back, or just the new guest's when the check-in won.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TBFXf")), cancellationFirst ? 2 : 1);
    }
};

TEST_P(CancellationAgainstCheckInTest, CancellationFirstWinsTheRooms) { race(true); }
TEST_P(CancellationAgainstCheckInTest, CheckInFirstKeepsTheBillSettled) { race(false); }

// A derived fixture is a suite of its own in GoogleTest, so it is instantiated beside its base;
// the base's tests are not repeated for it.
INSTANTIATE_ENGINES(CancellationAgainstCheckInTest);
INSTANTIATE_ENGINES(CancelSettlementTest);
