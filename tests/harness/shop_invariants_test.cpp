// The invariants the harness relies on: sound after a played day, and each statement catches the
// fault it names. A check that never fires would let every crash and race test pass.
#include "support/shop_invariants.h"
#include "support/sim_harness.h"
#include "support/test_db.h"

namespace qarvo::test {
namespace {

class ShopInvariantsTest : public EngineTest {};

// One simulated day supplies realistic rows, then each case damages them in one way and expects
// the matching invariant to report it. The day runs in its own process with a fixed seed, while
// the checks use this test's connection.
TEST_P(ShopInvariantsTest, PlayedDayIsSoundAndEachFaultIsNamed) {
    const ConnectionSettings& settings = testDatabase().settings();
    ASSERT_EQ(PrepareShop(settings), QString());
    SimProcess day(settings, {QStringLiteral("--operations"), QStringLiteral("150"), QStringLiteral("--seed"), QStringLiteral("1")});
    ASSERT_TRUE(day.finish(120000)) << day.errors().toStdString();
    // The undamaged shop must give no violations first; otherwise a case could pass on a complaint
    // that was there before its fault.
    const QStringList sound = ShopInvariantViolations(db());
    ASSERT_TRUE(sound.isEmpty()) << sound.join(QLatin1Char('\n')).toStdString();
    // MIN over no rows is NULL, which becomes an empty string here, so the assertion below can
    // tell that the day produced no such row. Trimming drops blanks around a key before it is used
    // as a parameter.
    const auto first = [this](const char* sql) { return db().scalar(QString::fromUtf8(sql)).toString().trimmed(); };
    const QString bill = first("SELECT MIN(Zdh) FROM Jzzd WHERE ysje > 0 AND COALESCE(xgms, '') = ''");
    const QString cancelled = first("SELECT MIN(Zdh) FROM Jzzd WHERE xgms LIKE '%撤单%'");
    const QString line = first("SELECT MIN(Pkid) FROM Tlbxf");
    const QString room = first("SELECT MIN(fth) FROM Tlbxf");
    const QString shift = first("SELECT MIN(Hbid) FROM hbgl");
    ASSERT_FALSE(bill.isEmpty() || cancelled.isEmpty() || line.isEmpty() || shift.isEmpty());

    struct Case {
        const char* fault;
        QString sql;
        Params params;
        const char* caughtBy;  // the start of the statement that must name it
    };
    // Parameters fill the question marks from left to right. In the pending-and-billed case the
    // bill goes into the SELECT list and the line into the WHERE, so their order matters. That
    // case copies the line into lbxf and leaves it in Tlbxf, so it counts twice.
    const Case cases[] = {
        {"a bill without its payments", QStringLiteral("DELETE FROM Fkmx WHERE fkZdh = ?"), {bill}, "a bill's payment rows"},
        {"a bill header lost", QStringLiteral("DELETE FROM Jzzd WHERE Zdh = ?"), {bill}, "every archived line and payment"},
        {"a cancelled bill still owed", QStringLiteral("UPDATE Jzzd SET ysje = 5 WHERE Zdh = ?"), {cancelled}, "a cancelled bill's"},
        {"a line both pending and billed",
         QStringLiteral("INSERT INTO lbxf (Pkid, fth, JZdh, xfje, jbbc) SELECT Pkid, fth, ?, xfje, '*' FROM Tlbxf WHERE Pkid = ?"),
         {bill, line}, "every booked line counts once"},
        {"a pending line twice", QStringLiteral("INSERT INTO Tlbxf (Pkid, fth, xfhb) SELECT Pkid, fth, xfhb FROM Tlbxf WHERE Pkid = ?"),
         {line}, "pending consumption numbers are unique"},
        {"a room freed under its lines", QStringLiteral("UPDATE BFH SET BF_Status = 0 WHERE BF_bm = ?"), {room},
         "a pending line is on an occupied room"},
        {"an occupied room without its record", QStringLiteral("DELETE FROM TBFXf WHERE BFbm = ?"), {room},
         "an occupied room has exactly one"},
        {"a group key naming nothing", QStringLiteral("UPDATE BFH SET BF_zsp = 'none' WHERE BF_bm = ?"), {room},
         "an occupied room's group key"},
        {"a card debited twice", QStringLiteral("UPDATE hy SET czje = czje - 1"), {}, "a card balance"},
        {"an account charged without its ledger", QStringLiteral("UPDATE Cus_Gz SET cusje = cusje + 1"), {}, "an agreement account"},
        {"a technician busy on a free room",
         QStringLiteral("UPDATE ygzl SET ygStatus = '忙', bfbm = (SELECT MIN(BF_bm) FROM BFH WHERE BF_Status = 0)"), {},
         "a busy technician"},
        {"a shift's cash not its bills'", QStringLiteral("UPDATE Hbxj SET yjxj = yjxj + 1 WHERE Hbid = ?"), {shift}, "a shift's cash due"},
        {"a payment left out of its bill's shift", QStringLiteral("UPDATE Fkmx SET jbbc = 'other' WHERE fkZdh = ?"), {bill},
         "payments and lines carry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // Several cases reuse the same bill. If the first one's deletion of its Fkmx rows stayed,
        // the last case would find no payment row to update and would stop at the row count below.
        Transaction undone(db());  // rolled back: each fault alone
        // A statement that touches no row plants no fault, so the case would prove nothing; this
        // stops the test instead.
        ASSERT_GT(db().exec(c.sql, c.params), 0);
        bool caught = false;
        const QStringList violations = ShopInvariantViolations(db());
        // One fault may break several invariants at once, so a single violation with the expected
        // beginning is enough and others are tolerated.
        for (const QString& v : violations)
            caught = caught || v.startsWith(QString::fromUtf8(c.caughtBy));
        EXPECT_TRUE(caught) << violations.join(QLatin1Char('\n')).toStdString();
    }
}

INSTANTIATE_ENGINES(ShopInvariantsTest);

}  // namespace
}  // namespace qarvo::test
