#include "admin/operators.h"
#include "admin/session.h"
#include "data/server_time.h"
#include "maintenance/demo_shop.h"
#include "members/card_ledger.h"
#include "members/recharge.h"
#include "members/vip_levels.h"
#include "shifts/handover.h"
#include "shifts/handover_report.h"
#include "staff/commission_statistics.h"
#include "support/db_snapshot.h"
#include "support/shop_invariants.h"
#include "support/test_db.h"

#include <map>
#include <set>

using namespace qarvo;

namespace {

class DemoShopTest : public test::EngineTest {
protected:
    // What a shift's bills paid, by method, found by their settlement time alone.
    std::map<QString, Money> paidBetween(const QDateTime& after, const QDateTime& upTo) {
        std::map<QString, Money> paid;
        for (const Row& row : db().query(QStringLiteral("SELECT f.fkmc, f.fkje FROM Fkmx f JOIN Jzzd b ON b.Zdh = f.fkZdh "
                                                        "WHERE b.jzsj > ? AND b.jzsj <= ?"),
                                         {after, upTo}))
            paid[row.text(QStringLiteral("fkmc"))] += row.money(QStringLiteral("fkje"));
        return paid;
    }

    Money cashRechargedBetween(const QDateTime& after, const QDateTime& upTo) {
        Money cash;
        for (const Row& row : db().query(QStringLiteral("SELECT Czssje FROM hycz WHERE CZfs = ? AND CzCreated > ? AND CzCreated <= ?"),
                                         {QStringLiteral("现金"), after, upTo}))
            cash += row.money(QStringLiteral("Czssje"));
        return cash;
    }
};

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

// Three weeks of bills, every evening handed over: each shift holds exactly the bills settled in
// it, its report shows what they paid, its stored cash due is their cash and the day's cash
// recharges, and today's open shift starts where yesterday's ended.
TEST_P(DemoShopTest, EveryDayIsHandedOverWithItsOwnBills) {
    ASSERT_TRUE(LoadDemoShop(db()).ok);
    const QDate today = ServerDate(db());
    std::set<QDate> days;
    const auto bills = db().query(QStringLiteral("SELECT Zdh, jzsj, jbbc FROM Jzzd"));
    EXPECT_GE(bills.size(), 100u);
    for (const Row& bill : bills) {
        days.insert(bill.dateTime(QStringLiteral("jzsj")).date());
        EXPECT_NE(bill.text(QStringLiteral("jbbc")), QStringLiteral("*")) << bill.text(QStringLiteral("Zdh")).toStdString();
    }
    EXPECT_GE(days.size(), 14u);
    EXPECT_LT(*days.rbegin(), today);

    const auto shifts = db().query(QStringLiteral("SELECT h.Hbid, h.begtime, h.endtime, h.jbgh, x.yjxj, x.sjxj FROM hbgl h "
                                                  "JOIN Hbxj x ON x.Hbid = h.Hbid ORDER BY h.endtime"));
    std::set<QDate> handedOver;
    for (const Row& shift : shifts) {
        const QString id = shift.text(QStringLiteral("Hbid"));
        SCOPED_TRACE(id.toStdString());
        const QDateTime begin = shift.dateTime(QStringLiteral("begtime")), end = shift.dateTime(QStringLiteral("endtime"));
        EXPECT_TRUE(handedOver.insert(end.date()).second);  // one handover a day
        EXPECT_EQ(shift.text(QStringLiteral("jbgh")), kSuperUser);
        QStringList stamped, settled;
        for (const Row& b : db().query(QStringLiteral("SELECT Zdh FROM Jzzd WHERE jbbc = ? ORDER BY Zdh"), {id}))
            stamped << b.text(QStringLiteral("Zdh"));
        for (const Row& b : db().query(QStringLiteral("SELECT Zdh FROM Jzzd WHERE jzsj > ? AND jzsj <= ? ORDER BY Zdh"), {begin, end}))
            settled << b.text(QStringLiteral("Zdh"));
        EXPECT_FALSE(stamped.isEmpty());
        EXPECT_EQ(stamped, settled);

        const std::optional<HandoverReport> report = BuildHandoverReport(db(), {id, {}, std::nullopt, QStringLiteral("历史Admin")});
        ASSERT_TRUE(report);
        const std::map<QString, Money> paid = paidBetween(begin, end);
        const std::map<QString, Money> reported(report->payments.begin(), report->payments.end());
        EXPECT_EQ(reported, paid);
        const Money cash = paid.count(QStringLiteral("现金")) ? paid.at(QStringLiteral("现金")) : Money();
        EXPECT_EQ(shift.money(QStringLiteral("yjxj")), cash + cashRechargedBetween(begin, end));
        EXPECT_EQ(shift.money(QStringLiteral("sjxj")), shift.money(QStringLiteral("yjxj")));  // the cashier counted it right
    }
    EXPECT_EQ(handedOver, days);
    ASSERT_FALSE(shifts.empty());
    EXPECT_EQ(OpenShiftPeriod(db(), kSuperUser).start, shifts.back().dateTime(QStringLiteral("endtime")));
}

// Technicians earn on their turns, attendants on what they sold and on the cards they sold, and
// the commission report shows it for the demo's weeks.
TEST_P(DemoShopTest, TechniciansAndSellersEarn) {
    ASSERT_TRUE(LoadDemoShop(db()).ok);
    for (const Row& t : db().query(QStringLiteral("SELECT DISTINCT jsgh FROM JSxf")))
        EXPECT_GT(db().scalar(QStringLiteral("SELECT SUM(tcje) FROM Ygtcmx WHERE tcgh = ? AND tczl = '技师'"), {t.text(QStringLiteral("jsgh"))})
                      .toDouble(),
                  0)
            << t.text(QStringLiteral("jsgh")).toStdString();
    EXPECT_GT(db().scalar(QStringLiteral("SELECT SUM(tcje) FROM Ygtcmx WHERE tczl = '服务'")).toDouble(), 0);

    Session session;
    session.permissions.grant(kCommissionStatisticsRight);
    const QDate today = ServerDate(db());
    const CommissionPeriod weeks{QDateTime(today.addDays(-30), QTime(0, 0)), QDateTime(today, QTime(23, 59, 59))};
    for (const CommissionTimeKind kind : {CommissionTimeKind::Settled, CommissionTimeKind::HandedOver}) {
        CommissionSummaryFilter filter;
        filter.period = weeks;
        filter.period.kind = kind;
        const CommissionSummary summary = QueryCommissionSummary(db(), session, filter);
        ASSERT_TRUE(summary.result.ok) << summary.result.message.toStdString();
        EXPECT_GE(summary.rows.size(), 10u);
        EXPECT_GT(summary.amount, Money());
    }
    const CardCommissions cards = QueryCardCommissions(db(), session, weeks, QString());
    ASSERT_TRUE(cards.result.ok);
    EXPECT_GT(cards.amount, Money());
}

// Each card tells its own story: issued before its first recharge and visit, its balance, total
// spent, last payment and points what its history makes; every level credits more than the cash.
TEST_P(DemoShopTest, MembersAgreeWithTheirHistory) {
    ASSERT_TRUE(LoadDemoShop(db()).ok);
    for (const DiscountHeader& level : LoadDiscountHeaders(db(), DiscountKind::Vip)) {
        EXPECT_GT(level.ratio, 1) << level.name.toStdString();
        EXPECT_GT(Money::parse(RechargeBonusText(QStringLiteral("1000"), RechargeCreditText(QStringLiteral("1000"), level.ratio))).value(),
                  Money());
    }
    EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM hycz WHERE Czczje <= Czssje")));

    const QDate today = ServerDate(db());
    const auto members = db().query(QStringLiteral("SELECT Id, hybh, Created, czje, xfze, xfsj, dqjf FROM hy WHERE hybh <> 'NOCARD'"));
    ASSERT_EQ(members.size(), 5u);
    for (const Row& m : members) {
        const QString id = m.text(QStringLiteral("Id"));
        SCOPED_TRACE(m.text(QStringLiteral("hybh")).toStdString());
        const QDateTime created = m.dateTime(QStringLiteral("Created"));
        EXPECT_LT(created.date(), today.addDays(-7));
        EXPECT_TRUE(id.startsWith(created.toString(QStringLiteral("yyMMdd"))));
        EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM hycz WHERE CzHyId = ? AND CzCreated < ?"), {id, created}));
        EXPECT_FALSE(db().exists(QStringLiteral("SELECT 1 FROM Fkmx WHERE Fkkhbh = ? AND Created < ?"), {id, created}));

        Money spent;
        QDateTime last;
        for (const Row& f : db().query(QStringLiteral("SELECT fkje, Created FROM Fkmx WHERE Fkkhbh = ? AND fkmc = '储值卡'"), {id})) {
            spent += f.money(QStringLiteral("fkje"));
            last = std::max(last, f.dateTime(QStringLiteral("Created")));
        }
        EXPECT_GT(spent, Money());
        EXPECT_EQ(m.money(QStringLiteral("xfze")), spent);
        EXPECT_EQ(m.dateTime(QStringLiteral("xfsj")), last);
        EXPECT_EQ(m.money(QStringLiteral("czje")), RebuiltBalance(db(), id));
        EXPECT_GT(m.number(QStringLiteral("dqjf")), 0);
        EXPECT_EQ(m.number(QStringLiteral("dqjf")), RebuiltPoints(db(), id));
    }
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
