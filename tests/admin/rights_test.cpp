/*
 * Runs LoadRights against a test database and checks what it leaves in the Session: rights from
 * the operator's UserQx row and settings from xtcs. The tests write rows through db(), put
 * leftover values in the session where clearing them matters, load, and then read
 * session.permissions or session.parameters. The bodies are parameterized, so they run only
 * through the INSTANTIATE_ENGINES line at the end.
 */
#include "admin/admin_fixture.h"
#include "admin/permission_catalog.h"
#include "admin/rights.h"
#include "support/test_db.h"

using namespace qarvo;
using test::AddOperator;

namespace {

class RightsTest : public test::EngineTest {
protected:
    // Fills both value columns in every row, so a test can give the column a setting does not use
    // a misleading value.
    void setParameter(const char* code, int intValue, bool booValue) {
        db().exec(QStringLiteral("INSERT INTO xtcs (code, Intvalue, BooValue) VALUES (?, ?, ?)"),
                  {QString::fromUtf8(code), intValue, booValue});
    }
    Session session;
};

TEST_P(RightsTest, FlagsAreExactlyThoseOfTheOperatorsRow) {
    const QStringList granted{QStringLiteral("zjxf"), QStringLiteral("KFQZ"), QStringLiteral("hy_cz"),
                              QStringLiteral("bdqxd"), QStringLiteral("gdfk")};
    AddOperator(db(), QStringLiteral("001"), QStringLiteral("张三"), {}, granted);
    // Has to follow AddOperator, because an UPDATE on a row that does not exist yet would change
    // nothing.
    db().exec(QStringLiteral("UPDATE UserQx SET SfQDZ = 0.9, SfDPZ = 0.8 WHERE Usercode = '001'"));
    session.permissions.grant(QStringLiteral("xtcsh"));  // left over from an earlier login

    ASSERT_TRUE(LoadRights(db(), session, QStringLiteral("001")).ok);
    // Walks the whole catalog, so a right held by mistake fails just like a missing one. The list
    // lookup is case-sensitive, so names in granted must be spelled as the catalog spells them.
    for (const PermissionDef& p : PermissionCatalog()) {
        const QString column = QString::fromUtf8(p.column);
        EXPECT_EQ(session.permissions.has(column), granted.contains(column)) << p.column;
    }
    EXPECT_DOUBLE_EQ(session.permissions.number(QStringLiteral("SfQDZ")), 0.9);
    EXPECT_DOUBLE_EQ(session.permissions.number(QStringLiteral("SfDPZ")), 0.8);
}

TEST_P(RightsTest, WithoutAPermissionRowTheLoadFailsAndNothingIsHeld) {
    // The final false leaves this operator without a permission row, which is what makes the load
    // fail.
    AddOperator(db(), QStringLiteral("001"), QStringLiteral("张三"), {}, {}, QStringLiteral("可用"), false);
    session.permissions.grant(QStringLiteral("sfjz"));
    const OpResult result = LoadRights(db(), session, QStringLiteral("001"));
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message, QStringLiteral("加载参数失败,请与系统管理员联系！"));
    EXPECT_FALSE(session.permissions.has(QStringLiteral("sfjz")));
}

TEST_P(RightsTest, CachesTheFourLoginParameters) {
    setParameter("SYZF", 15, false);
    setParameter("HYJFBZ", 10, true);
    setParameter("AFINGER", 0, true);
    // The 7 is a decoy: typedCommission must come out false because BooValue is false, just as
    // AFINGER with 0 and true must come out true.
    setParameter("AJSTC", 7, false);
    session.parameters.stockKeeping = true;  // read elsewhere; the loader leaves it alone
    // No AddOperator call precedes this, so the test relies on Admin being loadable in a fresh
    // test database.
    ASSERT_TRUE(LoadRights(db(), session, QStringLiteral("Admin")).ok);
    EXPECT_EQ(session.parameters.cleaningMinutes, 15);
    EXPECT_TRUE(session.parameters.memberPoints);
    EXPECT_EQ(session.parameters.yuanPerPoint, 10);
    EXPECT_TRUE(session.parameters.fingerprint);
    EXPECT_FALSE(session.parameters.typedCommission);
    EXPECT_TRUE(session.parameters.stockKeeping);
}

TEST_P(RightsTest, MissingOrEmptyParameterRowsReadAsOff) {
    // Covers both cases at once: HYJFBZ has a row without values, while the other three codes get
    // no row here. The non-zero session values set next must all be overwritten.
    db().exec(QStringLiteral("INSERT INTO xtcs (code) VALUES ('HYJFBZ')"));  // row without values
    session.parameters.cleaningMinutes = 30;
    session.parameters.memberPoints = true;
    session.parameters.yuanPerPoint = 5;
    session.parameters.fingerprint = true;
    session.parameters.typedCommission = true;
    ASSERT_TRUE(LoadRights(db(), session, QStringLiteral("Admin")).ok);
    EXPECT_EQ(session.parameters.cleaningMinutes, 0);
    EXPECT_FALSE(session.parameters.memberPoints);
    EXPECT_EQ(session.parameters.yuanPerPoint, 0);
    EXPECT_FALSE(session.parameters.fingerprint);
    EXPECT_FALSE(session.parameters.typedCommission);
}

INSTANTIATE_ENGINES(RightsTest);

}  // namespace
