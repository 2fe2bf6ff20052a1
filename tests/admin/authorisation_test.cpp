/*
 * Checks how a second operator's number and password authorise an action, on each engine the suite
 * is instantiated for. Authorise reports success for a correct password, but session.authorised
 * additionally depends on that operator's KFQZ right, so the two are checked separately. SetUp
 * creates operators with and without the right, one disabled and one without a permission row, and
 * starts from a cleared authorisation.
 */
#include "admin/admin_fixture.h"
#include "admin/authorisation.h"
#include "support/test_db.h"

using namespace qarvo;
using test::AddOperator;

namespace {

class AuthorisationTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // A skip raised in the base SetUp returns from that function only, so this one has to stop
        // by itself before it uses the database.
        if (IsSkipped())
            return;
        AddOperator(db(), QStringLiteral("001"), QStringLiteral("经理"), QStringLiteral("m1"), {QStringLiteral("KFQZ")});
        AddOperator(db(), QStringLiteral("002"), QStringLiteral("收银"), QStringLiteral("c2"));
        AddOperator(db(), QStringLiteral("003"), QStringLiteral("离职"), QStringLiteral("x"), {QStringLiteral("KFQZ")},
                    QStringLiteral("停用"));
        AddOperator(db(), QStringLiteral("004"), QStringLiteral("无权"), {}, {}, QStringLiteral("可用"), false);
        ClearAuthorisation(session);
    }
    Session session;
};

TEST_P(AuthorisationTest, RefusalsAuthoriseNobody) {
    struct Case { const char* no; const char* password; const char* message; AuthorisationField focus; };
    const Case cases[] = {
        {"999", "", "当前用户不存在！", AuthorisationField::None},
        {"004", "", "当前用户不存在！", AuthorisationField::None},  // no permission row
        {"003", "x", "当前用户已被停用！", AuthorisationField::None},
        {"001", "m2", "密码错误！", AuthorisationField::Password},
        {"001", "", "密码错误！", AuthorisationField::Password},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no);
        const auto outcome = Authorise(db(), session, QString::fromUtf8(c.no), QString::fromUtf8(c.password));
        EXPECT_FALSE(outcome.result.ok);
        EXPECT_EQ(outcome.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.focus, c.focus);
        // Both fields were cleared in SetUp and no case may set them, so a leak from one case
        // would also show in the next.
        EXPECT_FALSE(session.authorised);
        EXPECT_TRUE(session.authorisingOperator.isEmpty());
    }
}

TEST_P(AuthorisationTest, TheFlagIsTheAuthorisingOperatorsKFQZ) {
    // The spaces around "m1" are ignored when the password is compared.
    ASSERT_TRUE(Authorise(db(), session, QStringLiteral("001"), QStringLiteral(" m1 ")).result.ok);
    EXPECT_EQ(session.authorisingOperator, QStringLiteral("001"));
    EXPECT_TRUE(session.authorised);

    // A correct password of an operator without the right closes the window but authorises nothing.
    ClearAuthorisation(session);
    ASSERT_TRUE(Authorise(db(), session, QStringLiteral("002"), QStringLiteral("c2")).result.ok);
    EXPECT_EQ(session.authorisingOperator, QStringLiteral("002"));
    EXPECT_FALSE(session.authorised);

    // The flag is still false from operator 002, so finding it true afterwards is the work of this
    // call.
    EXPECT_TRUE(Authorise(db(), session, QStringLiteral("Admin"), QString()).result.ok);
    EXPECT_TRUE(session.authorised);
    ClearAuthorisation(session);
    EXPECT_FALSE(session.authorised);
    EXPECT_TRUE(session.authorisingOperator.isEmpty());
}

INSTANTIATE_ENGINES(AuthorisationTest);

}  // namespace
