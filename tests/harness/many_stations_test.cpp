// Several workstations playing seeded days at once on overlapping rooms, cards and accounts: no
// number twice, no line lost, no card debited twice, and every invariant of the shop after.
#include "support/shop_invariants.h"
#include "support/sim_harness.h"
#include "support/test_db.h"

namespace qarvo::test {
namespace {

class ManyStationsTest : public EngineTest {};

TEST_P(ManyStationsTest, SeededDaysAtOnceLoseAndDoubleNothing) {
    const ConnectionSettings& settings = testDatabase().settings();
    ASSERT_EQ(PrepareShop(settings), QString());
    const QString operatorsWithShifts = QStringLiteral("SELECT COUNT(DISTINCT jbgh) FROM hbgl");
    const int before = db().scalar(operatorsWithShifts).toInt();  // the demo's own days
    const bool server = GetParam() == Engine::PostgreSQL;
    const int stations = server ? 8 : 4;
    const int operationsEach = server ? 250 : 600;  // some ten seconds of a busy shop each
    const StationsTally tally = RunStations(settings, stations, operationsEach, 19);
    EXPECT_EQ(tally.failedProcesses, 0) << tally.errors.toStdString();
    EXPECT_EQ(tally.lostLines, 0);
    EXPECT_EQ(tally.lostBills, 0);
    EXPECT_TRUE(tally.escapedErrors.isEmpty()) << tally.escapedErrors.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(tally.violations.isEmpty()) << tally.violations.join(QLatin1Char('\n')).toStdString();
    // Every day ran to its handover, and each workstation's shift was recorded once.
    EXPECT_GE(tally.operations, stations * operationsEach * 9 / 10);
    EXPECT_EQ(db().scalar(operatorsWithShifts).toInt(), before + stations);
}

INSTANTIATE_ENGINES(ManyStationsTest);

}  // namespace
}  // namespace qarvo::test
