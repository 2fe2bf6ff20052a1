// Clearings of old data keep every card equal to its history: each writes, in its own
// transaction, one carried-forward row per card it moved apart (money and points), after any
// combination of initialisation boxes, the clearing of settled bills and a member's deletion.

#include "data/database.h"
#include "data/messages.h"
#include "maintenance/data_maintenance.h"
#include "maintenance/initialisation.h"
#include "members/card_ledger.h"
#include "reports/business_summary.h"
#include "support/shop_invariants.h"
#include "support/signed_in_test.h"

#include <QSet>
#include <string>

using namespace qarvo;

namespace {

const QDate kDay(2024, 3, 5);
QDateTime at(int hour) { return QDateTime(kDay, QTime(hour, 0, 0)); }

const char* const kBalanceStatement = "a card balance equals its opening balance plus its history";
const char* const kPointsStatement = "a card's points equal its points history";

class CarriedForwardTest : public test::SignedInTest {
protected:
    CarriedForwardTest() : SignedInTest({QStringLiteral("xtcsh"), QStringLiteral("xtwh")}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        if (IsSkipped())
            return;
        session.workstation.mayInitialise = true;
        session.workstation.stationCode = QStringLiteral("01");
        prompter.fallback = true;
        db().pinClock(QDateTime(kDay.addDays(1), QTime(9, 0, 0)));
    }

    // Card C1 (M1): opening 100, recharge 200, withdrawal 30, paid 50 on B1 and 20 on B2: 200.00,
    // 50 points. Card C2 (M2): recharge 100, paid 60 on B2: 40.00, 60 points less 10 taken off.
    void shop() {
        for (const char* table : {"hy", "hycz", "JFmx", "Jzzd", "lbxf", "Fkmx", "HyFinger", "xtrz"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, hydj, hyfl, Status, Kcsje, czje, dqjf) VALUES "
                                 "('M1', 'C1', '0001', 'CZ', 'KY', 100, 200, 50), ('M2', 'C2', '0001', 'CZ', 'KY', 0, 40, 50)"));
        db().exec(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser, CZfs) VALUES "
                                 "('CZ2403050000', 'M1', 200, 200, ?, '001', '现金'), ('2403050000', 'M1', -30, -30, ?, '001', NULL), "
                                 "('CZ2403050001', 'M2', 100, 100, ?, '001', '现金')"),
                  {at(9), at(9), at(9)});
        db().exec(QStringLiteral("INSERT INTO Jzzd (Zdh, xfje, ysje, jzsj, Users) VALUES ('B1', 50, 50, ?, '001'), ('B2', 80, 80, ?, '001')"),
                  {at(10), at(11)});
        db().exec(QStringLiteral("INSERT INTO lbxf (Pkid, JZdh, xfje, jzsj) VALUES ('P1', 'B1', 50, ?), ('P2', 'B2', 80, ?)"),
                  {at(10), at(11)});
        db().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Fkkhbh, Created) VALUES ('B1', '储值卡', 50, 'M1', ?), "
                                 "('B2', '储值卡', 60, 'M2', ?), ('B2', '储值卡', 20, 'M1', ?)"),
                  {at(10), at(11), at(11)});
        db().exec(QStringLiteral("INSERT INTO JFmx (jfzdh, Hyid, zdjf) VALUES ('B1', 'M1', 50), ('B2', 'M2', 60), ('CJ2403050000', 'M2', -10)"));
        ASSERT_EQ(ShopInvariantViolations(db()), QStringList());
    }

    // The statements the shop breaks, without their offenders, as one text.
    std::string broken() {
        QStringList statements;
        for (const QString& violation : ShopInvariantViolations(db()))
            statements << violation.section(QStringLiteral(": "), 0, 0);
        return statements.join(QStringLiteral("; ")).toStdString();
    }

    int count(const QString& sql, const Params& params = {}) { return db().scalar(sql, params).toInt(); }
};

// Each box alone: the cards keep their history; only what a box clears of the bills by design breaks.
TEST_P(CarriedForwardTest, EveryInitialisationBoxLeavesTheCardsEqualToTheirHistory) {
    struct Case {
        const char* box;
        const char* broken;
    };
    const Case cases[] = {
        {"项目销售明细", ""},
        {"付款方式明细", "a bill's payment rows sum to its amount due"},
        {"结帐单", "every archived line and payment belongs to a bill"},
        {"会员充值单", ""},
        {"积分明细", ""},
        {"会员积分", ""},
        {"会员卡余额", ""},
        {"会员基础资料", ""},
    };
    for (const Case& c : cases) {
        shop();
        const OpResult result = InitialiseSystem(db(), session, {QString::fromUtf8(c.box)}, prompter, [] { return true; });
        ASSERT_EQ(result.message, QStringLiteral("初始化成功！")) << c.box;
        EXPECT_EQ(broken(), c.broken) << c.box;
    }
}

// The carried-forward rows of "会员卡余额": the balance goes to 0 and the history follows it.
TEST_P(CarriedForwardTest, ClearedBalancesAreCarriedForwardOutsideEveryShift) {
    shop();
    ASSERT_TRUE(InitialiseSystem(db(), session, {QStringLiteral("会员卡余额")}, prompter, [] { return true; }).ok);
    const auto rows = db().query(QStringLiteral("SELECT * FROM hycz WHERE CzRemark = ? ORDER BY CzHyId"), {kCarriedForwardMark});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(QStringLiteral("CzHyId")), QStringLiteral("M1"));
    EXPECT_EQ(rows[0].money(QStringLiteral("Czczje")), Money::fromCents(-20000));
    EXPECT_EQ(rows[0].money(QStringLiteral("Czssje")), Money());
    EXPECT_EQ(rows[0].text(QStringLiteral("Czdh")), QStringLiteral("JZ240306000000"));
    EXPECT_EQ(rows[1].text(QStringLiteral("Czdh")), QStringLiteral("JZ240306000001"));
    EXPECT_EQ(rows[1].money(QStringLiteral("Czczje")), Money::fromCents(-4000));
    EXPECT_EQ(rows[0].text(QStringLiteral("Czjbbc")), kCarriedForwardMark);  // no handover takes it in
    EXPECT_TRUE(rows[0].text(QStringLiteral("CZfs")).isEmpty());            // nor counts it as a recharge
    EXPECT_EQ(rows[0].text(QStringLiteral("CzUser")), session.operatorNo);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM JFmx")), 3);      // the points were not touched
    // Nor does the business summary of the day count them as money in.
    session.permissions.grant(kBusinessSummaryRight);
    const QDate day = kDay.addDays(1);
    const BusinessSummary summary =
        QueryBusinessSummary(db(), session, {QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59, 59))}, SummaryTimeKind::Settled);
    ASSERT_NE(summary.result.message, kOperationFailedText);  // no item sold is said, and the rest still read
    EXPECT_TRUE(summary.recharges.empty());
    EXPECT_EQ(summary.rechargeCredited, Money());
}

// Any combination of the boxes that touch card history: one row per card and kind at most.
TEST_P(CarriedForwardTest, AnyCombinationOfMemberBoxesKeepsTheCardsEqualToTheirHistory) {
    const QStringList boxes{QStringLiteral("付款方式明细"), QStringLiteral("会员充值单"), QStringLiteral("积分明细"),
                            QStringLiteral("会员积分"), QStringLiteral("会员卡余额")};
    for (int mask = 1; mask < (1 << boxes.size()); ++mask) {
        shop();
        QSet<QString> ticked;
        for (int i = 0; i < boxes.size(); ++i)
            if (mask & (1 << i))
                ticked.insert(boxes[i]);
        ASSERT_TRUE(InitialiseSystem(db(), session, ticked, prompter, [] { return true; }).ok) << mask;
        const std::string statements = broken();
        EXPECT_EQ(statements.find(kBalanceStatement), std::string::npos) << mask;
        EXPECT_EQ(statements.find(kPointsStatement), std::string::npos) << mask;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT CzHyId FROM hycz WHERE CzRemark = ? GROUP BY CzHyId "
                                       "HAVING COUNT(*) > 1) twice"),
                        {kCarriedForwardMark}),
                  0)
            << mask;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT Hyid FROM JFmx WHERE jfbz = ? GROUP BY Hyid "
                                       "HAVING COUNT(*) > 1) twice"),
                        {kCarriedForwardMark}),
                  0)
            << mask;
    }
}

// "确认清除" takes the card payments with their bills; a member's deletion takes the other
// cards' payments on its bills. Both leave the whole shop sound.
TEST_P(CarriedForwardTest, ClearingBillsAndDeletingAMemberLeaveTheShopSound) {
    shop();
    ASSERT_EQ(ClearSettledBills(db(), session, at(0), at(10), prompter).message, QStringLiteral("操作成功！"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd")), 1);
    EXPECT_EQ(ShopInvariantViolations(db()), QStringList());
    EXPECT_EQ(RebuiltBalance(db(), QStringLiteral("M1")), Money::fromCents(20000));

    shop();
    const MemberMaintenanceOutcome deleted = MaintainMembers(db(), session, {false, {}, true, QStringLiteral("C2")}, prompter);
    ASSERT_EQ(deleted.messages, QStringList{QStringLiteral("清除成功！")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Jzzd")), 1);
    EXPECT_EQ(ShopInvariantViolations(db()), QStringList());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Czczje FROM hycz WHERE CzHyId = 'M1' AND CzRemark = ?"), {kCarriedForwardMark}).toDouble(),
              -20.0);
}

INSTANTIATE_ENGINES(CarriedForwardTest);

}  // namespace
