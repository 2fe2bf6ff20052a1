// A linked workstation killed with SIGKILL at random steps of its writes to the shop and the
// shared member database: after the resolver no bill lacks its debit, no debit lacks its bill and
// no member transaction is left prepared.
#include "data/two_phase_commit.h"
#include "support/sim_harness.h"
#include "support/test_db.h"

namespace qarvo::test {
namespace {

class MemberCrashTest : public EngineTest {};

TEST_P(MemberCrashTest, KilledLinkedWorkstationLeavesBothSidesOrNeither) {
    if (!engineAvailable(Engine::PostgreSQL))
        GTEST_SKIP() << "the member database needs QARVO_TEST_PG";
    TestDatabase members(Engine::PostgreSQL, false);
    if (!MemberServerProblem(members.db()).isEmpty())
        GTEST_SKIP() << "the test server has max_prepared_transactions = 0 (tools/pg-test-server.sh)";
    const ConnectionSettings& shop = testDatabase().settings();
    ASSERT_EQ(PrepareLinkedShop(shop, members.settings()), QString());
    std::mt19937 random(20270104);
    MemberCrashTally tally;
    for (quint32 round = 1; round <= 50; ++round)
        KillLinkedAndCheck(shop, members.settings(), round, random, tally);
    EXPECT_EQ(tally.kills, 50);
    EXPECT_TRUE(tally.violations.isEmpty()) << tally.violations.mid(0, 10).join(QLatin1Char('\n')).toStdString();
    // Most rounds died inside a write to both databases, not between operations.
    EXPECT_GT(tally.twoPhaseKills, 40);
    EXPECT_GT(db().scalar(QStringLiteral("SELECT COUNT(*) FROM Fkmx WHERE fkmc = '储值卡'")).toInt(), 5);
}

INSTANTIATE_ENGINES(MemberCrashTest);

}  // namespace
}  // namespace qarvo::test
