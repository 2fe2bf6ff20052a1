// The simulator logs in as nobody and grants itself every right, so it plays only in a shop that
// --prepare made for it: a real shop is refused, untouched.
#include "maintenance/demo_shop.h"
#include "support/db_snapshot.h"
#include "support/sim_harness.h"
#include "support/test_db.h"

namespace qarvo::test {
namespace {

class SimGuardTest : public EngineTest {};

TEST_P(SimGuardTest, ARealShopIsNeitherPlayedNorPrepared) {
    ASSERT_TRUE(LoadDemoShop(db()).ok);  // a shop with data of its own
    const QStringList before = DatabaseSnapshot(db());
    for (const QStringList& arguments : {QStringList{QStringLiteral("--operations"), QStringLiteral("20")},
                                         QStringList{QStringLiteral("--loop")}, QStringList{QStringLiteral("--prepare")}}) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        SimProcess sim(testDatabase().settings(), arguments);
        EXPECT_FALSE(sim.finish(60000));
        EXPECT_TRUE(QString::fromUtf8(sim.output() + sim.errors()).contains(QStringLiteral("--prepare")));
    }
    EXPECT_EQ(DatabaseSnapshot(db()), before);
}

INSTANTIATE_ENGINES(SimGuardTest);

}  // namespace
}  // namespace qarvo::test
