/*
 * Checks Unlock, which compares a typed password with the session operator's users row and, on
 * success, logs to xtrz with the time it is given. The fixture creates operator 001 with password
 * pw and a logged-in session. The tests then vary the password, the users row or the ability to
 * write the log.
 */
#include "admin/admin_fixture.h"
#include "admin/screen_lock.h"
#include "support/test_db.h"

using namespace qarvo;
using test::AddOperator;
using test::Count;

namespace {

const QDateTime kWorkstationTime(QDate(2024, 3, 5), QTime(14, 20, 31));

class ScreenLockTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // A skip in the base SetUp returns only from that function, so without this check the code
        // below would go on to use db() in a skipped test.
        if (IsSkipped())
            return;
        db().pinClock(QDateTime(QDate(2030, 1, 1), QTime(0, 0)));  // not the time the row must carry
        AddOperator(db(), QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("pw"));
        session.operatorNo = QStringLiteral("001");
        session.loggedIn = true;
    }
    Session session;
};

TEST_P(ScreenLockTest, OnlyTheLoggedInOperatorsOwnPasswordUnlocks) {
    struct Case { const char* password; const char* message; };
    for (const Case& c : {Case{"", "用户密码错误！"}, Case{"pw2", "用户密码错误！"}}) {
        const OpResult result = Unlock(db(), session, QString::fromUtf8(c.password), kWorkstationTime);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, QString::fromUtf8(c.message));
    }
    // Admin's empty password does not open another operator's lock.
    EXPECT_FALSE(Unlock(db(), session, QString(), kWorkstationTime).ok);

    // From here the password is correct, so the refusal comes from the state of the row. The row
    // is disabled before it is deleted, since the UPDATE needs it to exist.
    db().exec(QStringLiteral("UPDATE users SET user_ztmc = '停用' WHERE user_bh = '001'"));
    EXPECT_EQ(Unlock(db(), session, QStringLiteral("pw"), kWorkstationTime).message, QStringLiteral("当前用户已被停用！"));
    db().exec(QStringLiteral("DELETE FROM users WHERE user_bh = '001'"));
    EXPECT_EQ(Unlock(db(), session, QStringLiteral("pw"), kWorkstationTime).message, QStringLiteral("当前用户不存在！"));
    // Five attempts were refused above, and none of them may leave a log row.
    EXPECT_EQ(Count(db(), QStringLiteral("SELECT COUNT(*) FROM xtrz")), 0);
}

TEST_P(ScreenLockTest, UnlockingWritesItsOwnLogRowWithTheWorkstationTime) {
    // The typed text has spaces around it while the stored password is pw, so this passes only if
    // Unlock trims its input.
    ASSERT_TRUE(Unlock(db(), session, QStringLiteral(" pw "), kWorkstationTime).ok);
    const auto rows = db().query(QStringLiteral("SELECT * FROM xtrz"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("xtrz_user")), QStringLiteral("001"));
    EXPECT_TRUE(rows[0].text(QStringLiteral("xtrz_Czy")).isEmpty());
    EXPECT_EQ(rows[0].text(QStringLiteral("xtrz_nr")), QStringLiteral("锁屏后进入系统"));
    // Must be 14:20:31 on 5 March 2024 as passed in, not the database clock pinned to 2030.
    EXPECT_EQ(rows[0].dateTime(QStringLiteral("xtrz_sj")), kWorkstationTime);
}

TEST_P(ScreenLockTest, AFailingLogRowDoesNotKeepTheScreenLocked) {
    // Makes the log INSERT fail, so Unlock has to absorb that error and still report success.
    test::RefuseWrites(db(), QStringLiteral("xtrz"), QStringLiteral("INSERT"));
    EXPECT_TRUE(Unlock(db(), session, QStringLiteral("pw"), kWorkstationTime).ok);
}

INSTANTIATE_ENGINES(ScreenLockTest);

}  // namespace
