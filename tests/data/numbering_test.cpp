/*
 * Checks how the next code or number follows from what the database already holds, on each engine
 * the fixture is instantiated for. NextCode works from a caller's prefix and template, while
 * consumption and day numbers take the date of the database clock as prefix, so the tests that
 * expect a certain number fix the clock first. A consumption number is reserved inside a
 * transaction and given back by a rollback. A day number follows from the rows of the bill table,
 * so the caller inserts its row before asking for the next one.
 */
#include "data/numbering.h"
#include "data/server_time.h"
#include "support/stations_at_once.h"
#include "support/test_db.h"

using namespace qarvo;

class NumberingTest : public test::EngineTest {
protected:
    void pinDay(int year, int month, int day) { db().pinClock(QDateTime(QDate(year, month, day), QTime(9, 30))); }
};

TEST_P(NumberingTest, NextCodeProposals) {
    // The template in zeros gives both the first code and the width of the counter. With prefix
    // "240305" and template "0000", the largest code 2403050007 leaves the tail 0007, which
    // becomes 0008; with no code under that prefix the template itself is used, giving 2403050000.
    struct Case { std::vector<const char*> existing; const char* prefix; const char* zeros; const char* expected; };
    const Case cases[] = {
        {{}, "", "000", "000"},                      // empty table: all zeros
        {{"000"}, "", "000", "001"},
        {{"099", "012"}, "", "000", "100"},
        {{"999"}, "", "000", "1000"},                // overflow widens the code
        {{"99", "100"}, "", "00", "100"},            // text comparison: "99" is the largest
        {{"2403050007", "2403040099"}, "240305", "0000", "2403050008"},
        {{"2403040099"}, "240305", "0000", "2403050000"},  // other days do not count
        {{"2403090003", "2403100001", "24031"}, "240309", "0000", "2403090004"},  // a day ending in 9
        {{"2412319999", "990007"}, "99", "0000", "990008"},  // a prefix of nines has no upper bound
        {{"XY2612"}, "XY", "2612", "XY2613"},        // template taken from today's "yymm"
        {{" 007 "}, "", "000", "008"},               // the largest is trimmed
    };
    for (const Case& c : cases) {
        // The table is emptied for each case, or the codes of the case before would count as
        // existing ones.
        db().exec(QStringLiteral("DELETE FROM BFLB"));
        for (const char* code : c.existing)
            db().exec(QStringLiteral("INSERT INTO BFLB (BFLb_id) VALUES (?)"), {QString::fromUtf8(code)});
        EXPECT_EQ(NextCode(db(), QStringLiteral("BFLb_id"), QStringLiteral("BFLB"), QString::fromUtf8(c.prefix),
                           QString::fromUtf8(c.zeros)),
                  QString::fromUtf8(c.expected))
            << c.expected;
    }
}

TEST_P(NumberingTest, NextCodeRefusesANonNumericTailAndForeignIdentifiers) {
    db().exec(QStringLiteral("INSERT INTO BFLB (BFLb_id) VALUES ('0AB')"));
    // The tail "0AB" cannot be counted up, so the call throws rather than inventing a code.
    EXPECT_THROW(NextCode(db(), QStringLiteral("BFLb_id"), QStringLiteral("BFLB"), QString(), QStringLiteral("000")),
                 NumberingError);
    // Table and column names become part of the SQL text and cannot be bound as parameters, so a
    // name that is not a plain identifier has to be refused.
    EXPECT_THROW(NextCode(db(), QStringLiteral("BFLb_id"), QStringLiteral("BFLB; DROP TABLE ver"), QString(),
                          QStringLiteral("000")),
                 NumberingError);
}

TEST_P(NumberingTest, ConsumptionNumbersCountPerDay) {
    pinDay(2024, 3, 5);
    Transaction t(db());
    EXPECT_EQ(ReserveConsumptionNumber(db()), QStringLiteral("2403050000"));
    EXPECT_EQ(ReserveConsumptionNumber(db()), QStringLiteral("2403050001"));
    pinDay(2024, 3, 6);
    EXPECT_EQ(ReserveConsumptionNumber(db()), QStringLiteral("2403060000"));
    t.commit();
    // The row keeps the last number handed out, not the next one, and the new day has replaced the
    // old day's count.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT code FROM Table_id WHERE lb = 'ZJXF'")).toString(), QStringLiteral("2403060000"));
}

TEST_P(NumberingTest, DayNumbersKeepCountingPastTenThousand) {
    pinDay(2024, 3, 5);
    // The last number with a four-digit counter. As text, 24030510000 sorts before 2403059999, so
    // taking the largest by text alone would propose 24030510000 a second time after it was
    // stored.
    db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES ('2403059999')"));
    Transaction t(db());
    const QString tenThousandth = NextDayNumber(db(), QStringLiteral("Zdh"), QStringLiteral("Jzzd"));
    EXPECT_EQ(tenThousandth, QStringLiteral("24030510000"));
    db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES (?)"), {tenThousandth});
    EXPECT_EQ(NextDayNumber(db(), QStringLiteral("Zdh"), QStringLiteral("Jzzd")), QStringLiteral("24030510001"));
}

TEST_P(NumberingTest, AllocationNeedsATransaction) {
    EXPECT_THROW(ReserveConsumptionNumber(db()), NumberingError);
}

TEST_P(NumberingTest, RolledBackNumbersAreReusedNotSkipped) {
    pinDay(2024, 3, 5);
    {
        // This transaction leaves its scope without a commit and rolls back, which also undoes the
        // reservation.
        Transaction t(db());
        ReserveConsumptionNumber(db());
    }
    Transaction t(db());
    EXPECT_EQ(ReserveConsumptionNumber(db()), QStringLiteral("2403050000"));
}

// Several workstations allocating at once: each writer has its own connection and allocates
// consumption and bill numbers inside its own transactions; no number may be handed out twice.
TEST_P(NumberingTest, ConcurrentWritersNeverShareANumber) {
    constexpr int kWriters = 4;
    constexpr int kRounds = 25;
    std::vector<QStringList> taken(kWriters);
    const QDateTime noon(QDate(2024, 3, 5), QTime(12, 0));
    // Each writer appends only to its own list in taken, so the lists need no lock.
    const auto errors = test::RunStationsAtOnce(testDatabase(), kWriters, noon, [&](Database& station, int w) {
        for (int i = 0; i < kRounds; ++i) {
            Transaction t(station);
            const QString line = ReserveConsumptionNumber(station);
            station.exec(QStringLiteral("INSERT INTO Tlbxf (Pkid, Users) VALUES (?, ?)"), {line, w});
            const QString bill = NextDayNumber(station, QStringLiteral("Zdh"), QStringLiteral("Jzzd"));
            station.exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES (?)"), {bill});
            t.commit();
            // Both kinds of number start at 2403050000 on this day; the added word keeps a bill
            // from looking like a duplicate of a consumption line. Numbers are noted only after
            // the commit, since a rolled-back one may rightly be given out again.
            taken[w] << line << QStringLiteral("bill ") + bill;
        }
    });
    // Four writers, 25 rounds and two numbers a round make 200.
    EXPECT_EQ(test::ExpectNoNumberTwice(errors, taken).size(), kWriters * kRounds * 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(DISTINCT Pkid) FROM Tlbxf")).toInt(), kWriters * kRounds);
}

INSTANTIATE_ENGINES(NumberingTest);
