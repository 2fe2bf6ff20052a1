#include "admin/session.h"
#include "maintenance/demo_shop.h"
#include "support/db_snapshot.h"
#include "support/shop_invariants.h"
#include "support/test_db.h"

using namespace qarvo;

namespace {

class DemoShopTest : public test::EngineTest {};

// The demo rows carry what the setup forms would have written, so the shop can sell at once.
TEST_P(DemoShopTest, ItemsAreSellableAndStaffCarryTheFormDefaults) {
    ASSERT_TRUE(LoadDemoShop(db()).ok);

    const auto items = db().query(QStringLiteral("SELECT Xmbm, xmxs, xmxyfw, Xmlong, XmBz, Xmjp FROM xfxm"));
    ASSERT_EQ(items.size(), 40u);
    for (const Row& item : items) {
        const QString code = item.text(QStringLiteral("Xmbm"));
        SCOPED_TRACE(code.toStdString());
        EXPECT_TRUE(item.flag(QStringLiteral("xmxs")));  // sold at the desk
        EXPECT_EQ(item.flag(QStringLiteral("xmxyfw")), item.integer(QStringLiteral("Xmlong")) > 0);
        EXPECT_EQ(item.text(QStringLiteral("XmBz")), code);
        EXPECT_FALSE(item.text(QStringLiteral("Xmjp")).isEmpty());
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM xfxm WHERE xmxyfw = TRUE")).toInt(), 20);
    // Every unit an item names is in the list the item form picks from.
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM xfxm WHERE Xmdw NOT IN (SELECT dwmc FROM jldw)")));

    const auto staff = db().query(QStringLiteral("SELECT yggh, ygpxid, ygjp, dqzt, zjr, zjsj FROM ygzl"));
    ASSERT_EQ(staff.size(), 15u);
    for (const Row& e : staff) {
        SCOPED_TRACE(e.text(QStringLiteral("yggh")).toStdString());
        // The form makes an employee 1 in the rotation order; a checkout sends a technician back with 0.
        const bool served = db().exists(QStringLiteral("SELECT 1 FROM JSxf WHERE jsgh = ?"), {e.text(QStringLiteral("yggh"))});
        EXPECT_EQ(e.integer(QStringLiteral("ygpxid")), served ? 0 : 1);
        EXPECT_FALSE(e.text(QStringLiteral("ygjp")).isEmpty());
        EXPECT_EQ(e.text(QStringLiteral("dqzt")), QStringLiteral("正常"));
        EXPECT_FALSE(e.text(QStringLiteral("zjr")).isEmpty());
        EXPECT_TRUE(e.dateTime(QStringLiteral("zjsj")).isValid());
    }
    // Technicians and attendants are found by their positions, as the board and check-in find them.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ygzl WHERE ygzw LIKE '%JS%'")).toInt(), 11);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ygzl WHERE ygzw LIKE '%FW%'")).toInt(), 4);

    EXPECT_EQ(LoadDemoShop(db()).message, QStringLiteral("数据库中已有房间资料，不能载入演示数据！"));
}

// The demo's history and open rooms are what the desk's operations would have left: card balances
// equal their opening plus their history, bills their payments, rooms their groups.
TEST_P(DemoShopTest, ShopIsSoundAsLoaded) {
    ASSERT_TRUE(LoadDemoShop(db()).ok);
    const QStringList violations = ShopInvariantViolations(db());
    EXPECT_TRUE(violations.isEmpty()) << violations.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(db().exists(QStringLiteral("SELECT 1 FROM Fkmx WHERE fkmc = '储值卡'")));  // history that moves cards
}

// "--demo" on a shop with data of its own changes nothing and says so; the demo's own shop stays one.
TEST_P(DemoShopTest, TheDemoOptionFillsOnlyAnEmptyShop) {
    db().exec(QStringLiteral("INSERT INTO BFH (BF_bm, Bf_lx, BF_Status) VALUES ('801', '001', 0)"));
    const QStringList before = test::DatabaseSnapshot(db());
    const DemoStart real = StartDemo(db());
    EXPECT_FALSE(real.active);
    EXPECT_EQ(real.message, kDemoNotLoadedText);
    EXPECT_FALSE(IsDemoShop(db()));
    EXPECT_EQ(test::DatabaseSnapshot(db()), before);

    db().exec(QStringLiteral("DELETE FROM BFH"));
    const DemoStart empty = StartDemo(db());
    EXPECT_TRUE(empty.active);
    EXPECT_TRUE(IsDemoShop(db()));
    const QStringList loaded = test::DatabaseSnapshot(db());
    const DemoStart again = StartDemo(db());
    EXPECT_TRUE(again.active);
    EXPECT_TRUE(again.message.isEmpty());
    EXPECT_EQ(test::DatabaseSnapshot(db()), loaded);
}

INSTANTIATE_ENGINES(DemoShopTest);

}  // namespace
