// A workstation killed with SIGKILL at random moments while it settles bills: after each kill the
// reopened database holds no half-written sale and every line it reported booked.
#include "support/shop_invariants.h"
#include "support/sim_harness.h"
#include "support/test_db.h"

namespace qarvo::test {
namespace {

class CrashTest : public EngineTest {};

TEST_P(CrashTest, KilledWorkstationLeavesNoHalfWrittenSale) {
    const ConnectionSettings& settings = testDatabase().settings();
    ASSERT_EQ(PrepareShop(settings), QString());
    std::mt19937 random(20261214);
    CrashTally tally;
    for (quint32 round = 1; round <= 50; ++round)
        KillAndCheck(settings, round, random, tally);
    EXPECT_EQ(tally.kills, 50);
    EXPECT_EQ(tally.halfWrittenBills, 0);
    EXPECT_EQ(tally.lostLines, 0);
    EXPECT_TRUE(tally.violations.isEmpty()) << tally.violations.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    // The kills fell on a shop at work, not on one that never got going.
    EXPECT_GT(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd WHERE jzd = '0000' AND Users = '901'")).toInt(), 20);
}

INSTANTIATE_ENGINES(CrashTest);

}  // namespace
}  // namespace qarvo::test
