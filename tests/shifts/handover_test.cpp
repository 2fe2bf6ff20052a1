// The handover transaction: what it stamps, what it refuses, and that a failure anywhere in it
// leaves nothing stamped or recorded.

#include "data/messages.h"
#include "data/schema.h"
#include "shifts/handover.h"
#include "shifts/shift_history.h"
#include "shift_fixture.h"
#include "support/db_snapshot.h"
#include "support/refused_writes.h"

using namespace qarvo;

namespace {

// Tests here compare the database before and after a handover, through shift ids, counts or a full
// snapshot. Those that need a stale period or other rights call HandOver directly instead of the
// fixture's handOver.
class HandoverTest : public test::ShiftTest {
protected:
    // Everything a shift of 001 stamps, plus a line booked and a commission earned by others.
    void addStampedRows() {
        // The shift alone writes no lines or commissions, so these two additions give lbxf and
        // Ygtcmx rows to stamp as well.
        addShiftOf001();
        addLine("2403050001", "01", 1, 98, 98, 98, "002");
        addCommission("2403050002");
    }

    // The shift ids each kind of row carries, as "table:id" texts.
    QStringList marks() {
        // Reduces the tables to distinct "table:id" texts. One unstamped row anywhere shows up as
        // an extra "table:*", however many rows were stamped correctly.
        QStringList out;
        const char* const sql[] = {"SELECT 'Jzzd:' || jbbc FROM Jzzd",     "SELECT 'JzBFH:' || Bf_jbbc FROM JzBFH",
                                   "SELECT 'lbxf:' || jbbc FROM lbxf",     "SELECT 'Fkmx:' || jbbc FROM Fkmx",
                                   "SELECT 'Ygtcmx:' || Tcjbbc FROM Ygtcmx", "SELECT 'hy:' || jbbc FROM hy",
                                   "SELECT 'hycz:' || Czjbbc FROM hycz"};
        for (const char* statement : sql)
            for (const Row& row : db().query(QString::fromLatin1(statement)))
                out << row.record().value(0).toString();
        out.removeDuplicates();
        out.sort();
        return out;
    }
};

TEST_P(HandoverTest, StampsEveryRowOfTheShiftAndRecordsIt) {
    addStampedRows();
    addBill({"2403050009", "002", "18:00:00", 10, 0, 0, 0, 10, {{"现金", 10}}, 1});  // another operator's shift
    const HandoverOutcome outcome = handOver(QStringLiteral("250.00"));
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_TRUE(outcome.handedOver);
    // Year and month followed by a four-digit counter that starts at 0000; the next handover in
    // this month gets 2024030001.
    EXPECT_EQ(outcome.shiftId, QStringLiteral("2024030000"));
    EXPECT_TRUE(prompter.shown.contains(kHandoverQuestion));

    const QString id = outcome.shiftId;
    // The "*" entries come from the bill of 002 with its payment and room. There is no "lbxf:*",
    // so the line booked by 002 on a bill of 001 went with the bill. The list follows sort order,
    // capitals before small letters.
    EXPECT_EQ(marks(), (QStringList{"Fkmx:*", "Fkmx:" + id, "JzBFH:*", "JzBFH:" + id, "Jzzd:*", "Jzzd:" + id, "Ygtcmx:" + id,
                                    "hy:" + id, "hycz:" + id, "lbxf:" + id}));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd WHERE jbbc = '*' AND Users = '001'")), 0);
    const auto shift = db().queryOne(QStringLiteral("SELECT begtime, endtime, jbgh FROM hbgl WHERE Hbid = ?"), {id});
    ASSERT_TRUE(shift);
    // The operator has no earlier shift, so the recorded period begins at the fixed start date.
    EXPECT_EQ(shift->dateTime(QStringLiteral("begtime")), QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    EXPECT_EQ(shift->dateTime(QStringLiteral("endtime")), test::kShiftEnd);
    EXPECT_EQ(shift->text(QStringLiteral("jbgh")), QStringLiteral("001"));
    const auto cash = db().queryOne(QStringLiteral("SELECT yjxj, sjxj, xjce FROM Hbxj WHERE Hbid = ?"), {id});
    ASSERT_TRUE(cash);
    // Cash due is 30 + 48 from bills, plus 200 recharged, less 30 withdrawn: 248.00. Counted
    // 250.00, so the difference is 2.00.
    EXPECT_EQ(cash->money(QStringLiteral("yjxj")), Money::fromCents(24800));
    EXPECT_EQ(cash->money(QStringLiteral("sjxj")), Money::fromCents(25000));
    EXPECT_EQ(cash->money(QStringLiteral("xjce")), Money::fromCents(200));
    // addBill wrote the settlement time into jbsj, for example 18:00, so finding 22:00 on all
    // three bills shows that the handover set it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd WHERE jbsj = ? AND jbbc = ?"), {test::kShiftEnd, id}), 3);
}

TEST_P(HandoverTest, TheNextShiftTakesLateRowsAndRefusesARepeat) {
    addShiftOf001();
    // Kept in a variable so that the same period can be submitted twice; period() would open a new
    // one.
    const ShiftPeriod first = period();
    ASSERT_TRUE(HandOver(db(), session, prompter, first, {}, {}).result.ok);
    // The same window confirmed again, and a second window opened on the old period.
    const HandoverOutcome again = HandOver(db(), session, prompter, first, {}, {});
    // The first handover has already ended this period, so the repeat is refused and adds no hbgl
    // row.
    EXPECT_EQ(again.result.message, kRepeatedHandoverText);
    EXPECT_FALSE(again.handedOver);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM hbgl")), 1);

    // Committed after the handover with an older time; one at the next handover's very second.
    addBill({"2403050007", "001", "21:30:00", 20, 0, 0, 0, 20, {{"现金", 20}}, 1});
    // The clock moves before period() is called, so the second period ends at 23:00, the exact
    // time of the bill inserted next.
    db().pinClock(test::kShiftEnd.addSecs(3600));
    db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh, Users, jzsj, xfje) VALUES ('2403050008', '001', ?, 5)"), {test::kShiftEnd.addSecs(3600)});
    const ShiftPeriod second = period();
    // The new shift starts where the last one ended. The 21:30 bill lies before that and is still
    // taken, so unstamped rows are not cut off at the start of the period.
    EXPECT_EQ(second.start, test::kShiftEnd);
    const HandoverOutcome next = HandOver(db(), session, prompter, second, {}, {});
    ASSERT_TRUE(next.result.ok) << next.result.message.toStdString();
    EXPECT_EQ(next.shiftId, QStringLiteral("2024030001"));
    // Both bills are taken, the late one and the one exactly at the end. Only the first has a
    // payment, hence one Fkmx row below.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd WHERE jbbc = ?"), {next.shiftId}), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Fkmx WHERE jbbc = ?"), {next.shiftId}), 1);
}

TEST_P(HandoverTest, AFailureInAnyStatementLeavesNothingStampedOrRecorded) {
    addStampedRows();
    // Taken with rows present in all seven stamped tables, so a refused update hits a real row in
    // every round.
    const QStringList before = test::DatabaseSnapshot(db());
    const char* const updated[] = {"Jzzd", "JzBFH", "lbxf", "Fkmx", "Ygtcmx", "hy", "hycz"};
    // One table fails per round. The rounds can follow each other on the same data only because
    // each failed handover rolls back completely, including tables stamped before the failing one.
    for (const char* table : updated) {
        test::RefuseUpdates(db(), QString::fromLatin1(table));
        const HandoverOutcome outcome = handOver(QStringLiteral("1"));
        EXPECT_EQ(outcome.result.message, kOperationFailedText) << table;
        EXPECT_FALSE(outcome.handedOver) << table;
        // Lifted before the snapshot is compared, so that the comparison sees the database as it
        // was at the start.
        test::AllowUpdates(db(), QString::fromLatin1(table));
        EXPECT_EQ(test::DatabaseSnapshot(db()), before) << table;
    }
    // The value refused is the id this handover will draw. It is the same for both tables because
    // a failed attempt records no shift and so uses up no id.
    test::Refuse(db(), QStringLiteral("2024030000"));
    for (const char* table : {"hbgl", "Hbxj"}) {
        test::RefuseInserts(db(), QString::fromLatin1(table), QStringLiteral("Hbid"));
        // No cash is counted here, yet refusing Hbxj still fails the handover: its row is written
        // even without a count.
        const HandoverOutcome outcome = handOver();
        EXPECT_EQ(outcome.result.message, kOperationFailedText) << table;
        test::AllowInserts(db(), QString::fromLatin1(table));
    }
    // The refusal's own table has to go first, or the snapshot would differ because of it.
    db().exec(QStringLiteral("DROP TABLE test_refused"));
    EXPECT_EQ(test::DatabaseSnapshot(db()), before);
    // No report goes out for a handover that failed.
    EXPECT_TRUE(output.jobs.empty());
    // Succeeds on the same rows, so the failures left the shift open to be handed over.
    EXPECT_TRUE(handOver().result.ok);
}

TEST_P(HandoverTest, RefusalsWriteNothing) {
    addShiftOf001();
    const QStringList before = test::DatabaseSnapshot(db());
    // A case varies the counted cash, the answer to the question, the workstation flag and the
    // granted right, and names the expected message.
    struct Case {
        const char* cash;
        bool yes;
        bool stationMay;
        const char* right;
        QString message;
    };
    // Cash must be a number, not negative and with no more than two decimals, hence "1.005" is
    // refused. Answering No ends without a message. The right to view history, jbcx, does not
    // allow a handover.
    const Case cases[] = {
        {"abc", true, true, "czy_jb", kCashCountedInvalidText},   {"1.005", true, true, "czy_jb", kCashCountedInvalidText},
        {"-1", true, true, "czy_jb", kCashCountedInvalidText},    {"", false, true, "czy_jb", QString()},
        {"", true, false, "czy_jb", kNoRightText},                {"", true, true, "jbcx", kNoRightText},
    };
    for (const Case& c : cases) {
        // A fresh copy per case, so rights removed for one do not carry over to the next.
        Session s = session;
        s.workstation.mayHandOver = c.stationMay;
        s.permissions.clear();
        s.permissions.grant(QString::fromLatin1(c.right));
        test::ScriptedPrompter answers;
        answers.answer(c.yes);
        const HandoverOutcome outcome = HandOver(db(), s, answers, period(), QString::fromLatin1(c.cash), {});
        EXPECT_FALSE(outcome.result.ok) << c.cash;
        EXPECT_EQ(outcome.result.message, c.message) << c.cash;
        EXPECT_EQ(test::DatabaseSnapshot(db()), before) << c.cash;
    }
    // Blanks around the number are ignored. Empty input means that nothing was counted, which is
    // different from a count of zero.
    EXPECT_EQ(ParseCashCounted(QStringLiteral(" 12.5 ")).counted, Money::fromCents(1250));
    EXPECT_FALSE(ParseCashCounted(QString()).counted.has_value());
}

TEST_P(HandoverTest, ReprintTakesTheNewestShiftAndHistoryListsByEnd) {
    // With no shift recorded there is nothing to reprint, and the call says so.
    EXPECT_EQ(ReprintLastHandover(db(), session, {}).message, kNoHandoverToPrintText);
    db().exec(QStringLiteral("INSERT INTO hbgl (Hbid, begtime, endtime, jbgh) VALUES "
                             "('2024030000', '2000-01-01 00:00:00', '2024-03-05 08:00:00', '001'), "
                             "('2024030001', '2024-03-05 08:00:00', '2024-03-05 16:00:00', '001'), "
                             "('2024030002', '2000-01-01 00:00:00', '2024-03-05 12:00:00', '002')"));
    // The session belongs to 001, so shift 2024030001 is expected although 2024030002, of another
    // operator, has the higher id. The 08:00 start checked below identifies it.
    ASSERT_TRUE(ReprintLastHandover(db(), session, {QStringLiteral("前台"), false}).ok);
    ASSERT_EQ(output.jobs.size(), 1u);
    EXPECT_EQ(output.jobs[0].printerName, QStringLiteral("前台"));
    EXPECT_EQ(output.jobs[0].data.variables.at(QStringLiteral("状态")), QStringLiteral("补打"));
    EXPECT_EQ(output.jobs[0].data.variables.at(QStringLiteral("本班起始")), QStringLiteral("2024-03-05 08:00:00"));

    struct Case {
        const char* from;
        const char* to;
        QString operatorNo;
        QStringList ids;
    };
    // The range applies to the end time and includes both limits: 08:00:00 to 16:00:00 finds all
    // three, while one second less on either side leaves only the shift that ended at 12:00.
    // Either the text for all operators or an empty operator finds everyone's shifts. Order is by
    // end, so 2024030002 comes before 2024030001.
    const Case cases[] = {
        {"08:00:00", "16:00:00", kAllOperatorsText, {"2024030000", "2024030002", "2024030001"}},
        {"08:00:01", "15:59:59", QString(), {"2024030002"}},
        {"00:00:00", "23:59:59", QStringLiteral("001"), {"2024030000", "2024030001"}},
    };
    for (const Case& c : cases) {
        QStringList ids;
        for (const ShiftRecord& shift : FindShifts(db(), session, test::at(c.from), test::at(c.to), c.operatorNo).shifts)
            ids << shift.shiftId;
        EXPECT_EQ(ids, c.ids) << c.from;
    }
    Session noRight = session;
    noRight.permissions.clear();
    // Viewing the list takes a right of its own and is refused with a message when the session has
    // none.
    EXPECT_EQ(FindShifts(db(), noRight, test::at("00:00:00"), test::kShiftEnd, {}).result.message, kNoRightText);
}

TEST_P(HandoverTest, AnOlderDatabaseGetsTheCashCountTableAtStart) {
    db().exec(QStringLiteral("DROP TABLE Hbxj"));
    db().exec(QStringLiteral("DROP INDEX ix_jzbfh_bf_jbbc"));
    Schema::createMissingOwnParts(db());
    // Repeating the call must not fail on parts that already exist.
    Schema::createMissingOwnParts(db());  // a second start finds it there
    addShiftOf001();
    const HandoverOutcome outcome = handOver(QStringLiteral("248"));
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    // The handover can write its cash row again: 248 counted against 248.00 due gives a difference
    // of 0.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Hbxj WHERE Hbid = ? AND xjce = 0"), {outcome.shiftId}), 1);
}

INSTANTIATE_ENGINES(HandoverTest);

}  // namespace
