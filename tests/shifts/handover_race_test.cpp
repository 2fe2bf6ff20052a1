// Handovers racing settlements and each other on two connections, each order forced by holding
// one workstation right after it took its lock.

#include "billing/settlement_fixture.h"
#include "shifts/handover.h"
#include "shift_fixture.h"
#include "support/lock_race.h"
#include "support/recording_report.h"

#include <string>

using namespace qarvo;

namespace {

// Lets a settlement and a handover, or two handovers, meet on separate connections and checks that
// each bill ends up in one shift and each period is handed over once. A test reads the bill and
// the shift periods first, then gives LockRace two lambdas that store their outcomes in locals,
// and looks at these once runInto returns. The member now is the common clock: the fixture's
// connection, the races and further connections are given it, so it has to be moved through
// setClock.
class HandoverRaceTest : public test::SettlementTest {
protected:
    void SetUp() override {
        test::SettlementTest::SetUp();
        if (IsSkipped())
            return;
        session.permissions.grant(QStringLiteral("czy_jb"));
        session.workstation.mayHandOver = true;
    }

    // Another workstation: its own connection and prompter (saying Yes).
    HandoverOutcome handOverOn(Database& station, const Session& who, const ShiftPeriod& period) {
        // Made anew for each call, so two racing handovers never share a prompter.
        test::ScriptedPrompter yes;
        yes.fallback = true;
        return HandOver(station, who, yes, period, {}, {});
    }
    HandoverOutcome handOverElsewhere(const Session& who, const ShiftPeriod& period) {
        auto connection = testDatabase().connectAnother();
        connection->pinClock(now);
        return handOverOn(*connection, who, period);
    }

    // Each bill and all its rows carry one shift id, and none is left unstamped.
    void expectEveryBillInOneShift() {
        for (const Row& bill : db().query(QStringLiteral("SELECT Zdh, jbbc FROM Jzzd"))) {
            const QString number = bill.text(QStringLiteral("Zdh"));
            const QString shift = bill.text(QStringLiteral("jbbc"));
            EXPECT_NE(shift, QStringLiteral("*")) << number.toStdString();
            // Each table names the bill number and the shift id differently, hence one query per
            // table.
            const char* const others[] = {"SELECT DISTINCT jbbc FROM lbxf WHERE JZdh = ?", "SELECT DISTINCT jbbc FROM Fkmx WHERE fkZdh = ?",
                                          "SELECT DISTINCT Bf_jbbc FROM JzBFH WHERE Bf_zdh = ?",
                                          "SELECT DISTINCT Tcjbbc FROM Ygtcmx WHERE tczdh = ?"};
            // DISTINCT returns one row per shift id, so a bill split over two shifts gives two
            // rows, and at least one differs from the bill's own id. A table without rows for the
            // bill passes.
            for (const char* sql : others)
                for (const Row& row : db().query(QString::fromLatin1(sql), {number}))
                    EXPECT_EQ(row.record().value(0).toString().trimmed(), shift) << sql;
        }
    }

    // Moves both clocks together; changing only one would let the fixture's connection and the
    // racing stations work at different times.
    void setClock(const QDateTime& at) {
        now = at;
        db().pinClock(at);
    }

    QDateTime now = test::kSettlementTime;
    test::RecordingReportOutput output;
};

TEST_P(HandoverRaceTest, ASettlementAndItsOperatorsHandoverNeverSplitABill) {
    // The second round runs on the data the first one left, an hour later, so it also covers an
    // operator who has handed over before.
    for (const char* held : {"Settle", "HandOver"}) {
        SCOPED_TRACE(held);
        setClock(now.addSecs(3600));
        bookFirstBill();
        const CheckoutState bill = openBill(QStringLiteral("101"));
        // Read before the race, as a window would have it on screen: when the settlement goes
        // first, the handover still works with a period read before the bill was settled.
        const ShiftPeriod period = OpenShiftPeriod(db(), session.operatorNo);
        SettlementOutcome settled;
        HandoverOutcome handedOver;
        const auto settle = [&](Database& station) { settled = Settle(station, session, bill, cash(bill.totals.due)); };
        const auto handOver = [&](Database& station) { handedOver = handOverOn(station, session, period); };
        if (std::string(held) == "Settle")
            test::LockRace(testDatabase(), now).runInto("Settle", settle, handOver);
        else
            test::LockRace(testDatabase(), now).runInto("HandOver", handOver, settle);
        // Neither side may be refused for coming second; the order only decides which shift the
        // bill falls into.
        ASSERT_TRUE(settled.result.ok) << settled.result.message.toStdString();
        ASSERT_TRUE(handedOver.handedOver) << handedOver.result.message.toStdString();

        // The next handover takes whatever the race left for it.
        setClock(now.addSecs(60));
        // The period is read again because the race used up the earlier one. This handover must
        // succeed even if no bill is left for it.
        ASSERT_TRUE(handOverElsewhere(session, OpenShiftPeriod(db(), session.operatorNo)).handedOver);
        expectEveryBillInOneShift();
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd")), 2);
}

TEST_P(HandoverRaceTest, OneOperatorHandsOverOnceAndTwoOperatorsGetTheirOwnShifts) {
    const ShiftPeriod period = OpenShiftPeriod(db(), session.operatorNo);
    HandoverOutcome first, second;
    test::LockRace(testDatabase(), now).runInto("HandOver", [&](Database& station) { first = handOverOn(station, session, period); },
                                                [&](Database& station) { second = handOverOn(station, session, period); });
    // Two booleans differ only when exactly one is true, so the test does not depend on which
    // station wins.
    EXPECT_NE(first.handedOver, second.handedOver);
    EXPECT_EQ((first.handedOver ? second : first).result.message, kRepeatedHandoverText);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM hbgl")), 1);

    // The copy keeps the rights and the workstation settings; only the operator changes.
    Session other = session;
    other.operatorNo = QStringLiteral("002");
    setClock(now.addSecs(60));
    const ShiftPeriod mine = OpenShiftPeriod(db(), session.operatorNo);
    const ShiftPeriod theirs = OpenShiftPeriod(db(), other.operatorNo);
    test::LockRace(testDatabase(), now).runInto("HandOver", [&](Database& station) { first = handOverOn(station, session, mine); },
                                                [&](Database& station) { second = handOverOn(station, other, theirs); });
    ASSERT_TRUE(first.handedOver && second.handedOver) << first.result.message.toStdString() << second.result.message.toStdString();
    // Both handovers are given the same time, so an id made from the time alone would collide
    // here.
    EXPECT_NE(first.shiftId, second.shiftId);
    // One shift from the first race and two from the second.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT Hbid) FROM hbgl")), 3);
}

INSTANTIATE_ENGINES(HandoverRaceTest);

}  // namespace
