/*
 * Tests the login from the staff number to the log row, and the build line that shows the program
 * file's time. The login helper passes a callback that notes each number it is asked about and
 * answers from the busy list, so a test can play another workstation. Attempts share one Session
 * within a test, which makes visible what a refused attempt sets, clears or leaves alone. The
 * number is checked for being empty first, then for use elsewhere, and only then against the
 * database.
 */
#include "admin/admin_fixture.h"
#include "admin/login.h"
#include "data/password_hash.h"
#include "data/settings_file.h"
#include "support/test_db.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qarvo;
using test::AddOperator;
using test::Count;

namespace {

const QDateTime kNow(QDate(2024, 3, 5), QTime(9, 30, 0));

class LoginTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // When the base class skips the test there is no database to fill, and its return does not
        // end this function.
        if (IsSkipped())
            return;
        db().pinClock(kNow);
        AddOperator(db(), QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("123"),
                    {QStringLiteral("sfjz"), QStringLiteral("KFQZ")});
        AddOperator(db(), QStringLiteral("002"), QStringLiteral("李四"), QStringLiteral("123"), {}, QStringLiteral("停用"));
        AddOperator(db(), QStringLiteral("003"), QStringLiteral("王五"));
        // The last argument leaves out the permission row, which is a different state from a row
        // without any right set.
        AddOperator(db(), QStringLiteral("004"), QStringLiteral("赵六"), {}, {}, QStringLiteral("可用"), false);
    }

    LoginOutcome login(const QString& no, const QString& password) {
        // The lambda refers to the fixture, so busy can be changed between two attempts and the
        // next one sees it.
        return Login(db(), session, no, password, [this](const QString& asked) {
            asked_ << asked;
            return busy.contains(asked);
        });
    }

    int logRows() { return Count(db(), QStringLiteral("SELECT COUNT(*) FROM xtrz")); }

    Session session;
    QStringList busy;    // staff numbers another workstation holds
    QStringList asked_;  // what the duplicate-login check was asked
};

TEST_P(LoginTest, RefusalsLeaveTheOperatorOutAndSayWhy) {
    struct Case { const char* no; const char* password; const char* message; LoginStep step; };
    const Case cases[] = {
        {"", "", "用户名不能为空！", LoginStep::StaffNo},
        {"   ", "123", "用户名不能为空！", LoginStep::StaffNo},
        {"999", "", "当前用户不存在！", LoginStep::Password},
        {"002", "123", "当前用户已被停用！", LoginStep::Password},
        {"001", "12", "用户密码错误！", LoginStep::Password},
        {"001", "", "用户密码错误！", LoginStep::Password},
        {"003", "x", "用户密码错误！", LoginStep::Password},
        {"admin", "", "当前用户不存在！", LoginStep::Password},  // staff numbers are exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.no);
        // Starts each case without rights, so finding sfjz afterwards would mean that the refused
        // attempt had loaded them.
        session.permissions.clear();
        const LoginOutcome outcome = login(QString::fromUtf8(c.no), QString::fromUtf8(c.password));
        EXPECT_FALSE(outcome.result.ok);
        EXPECT_EQ(outcome.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.step, c.step);
        EXPECT_FALSE(session.loggedIn);
        EXPECT_EQ(session.operatorNo, QString::fromUtf8(c.no).trimmed());  // set by every attempt
        EXPECT_FALSE(session.permissions.has(QStringLiteral("sfjz")));
    }
    // None of the refusals above may leave a log row.
    EXPECT_EQ(logRows(), 0);
}

TEST_P(LoginTest, SuccessLoadsRightsAndWritesTheLogRow) {
    const LoginOutcome outcome = login(QStringLiteral(" 001 "), QStringLiteral("123"));
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_EQ(outcome.step, LoginStep::Done);
    EXPECT_TRUE(session.loggedIn);
    EXPECT_EQ(session.operatorNo, QStringLiteral("001"));
    EXPECT_TRUE(session.permissions.has(QStringLiteral("sfjz")));
    // The right was stored through the column name KFQZ and is found as "kfqz", so the lookup
    // ignores case.
    EXPECT_TRUE(session.permissions.has(QStringLiteral("kfqz")));
    EXPECT_FALSE(session.permissions.has(QStringLiteral("zjxf")));

    const auto rows = db().query(QStringLiteral("SELECT xtrz_Czy, xtrz_sj, xtrz_nr, xtrz_lb FROM xtrz"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text(QStringLiteral("xtrz_Czy")), QStringLiteral("001"));
    EXPECT_EQ(rows[0].text(QStringLiteral("xtrz_nr")), QStringLiteral("操作员001登录系统"));
    EXPECT_EQ(rows[0].text(QStringLiteral("xtrz_lb")), QStringLiteral("DL"));
    // The pinned clock makes the time of the log row exact, so it can be compared for equality.
    EXPECT_EQ(rows[0].dateTime(QStringLiteral("xtrz_sj")), kNow);
}

TEST_P(LoginTest, APasswordKeptInClearIsHashedAtTheFirstLogin) {
    // Puts an unhashed password with spaces around it in place of the hash that AddOperator
    // stored. It must still match "123".
    db().exec(QStringLiteral("UPDATE users SET user_pass = ' 123 ' WHERE user_bh = '001'"));
    EXPECT_EQ(login(QStringLiteral("001"), QStringLiteral("12")).result.message, QStringLiteral("用户密码错误！"));
    // A failed attempt leaves the clear text as it was, including its spaces; the hash is written
    // only after a match.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT user_pass FROM users WHERE user_bh = '001'")).toString(), QStringLiteral(" 123 "));
    ASSERT_TRUE(login(QStringLiteral("001"), QStringLiteral("123")).result.ok);
    const QString stored = db().scalar(QStringLiteral("SELECT user_pass FROM users WHERE user_bh = '001'")).toString();
    EXPECT_FALSE(IsPlainPassword(stored));
    EXPECT_TRUE(PasswordMatches(stored, QStringLiteral("123")));
    // The same password must also work against the hash that the previous login has just stored.
    EXPECT_TRUE(login(QStringLiteral("001"), QStringLiteral("123")).result.ok);
}

TEST_P(LoginTest, TwoEmptyPasswordsPass) {
    // Operator 003 was stored with an empty password, and two typed spaces count as empty.
    EXPECT_TRUE(login(QStringLiteral("003"), QStringLiteral("  ")).result.ok);
    EXPECT_TRUE(session.loggedIn);
}

TEST_P(LoginTest, AStaffNumberInUseElsewhereIsRefusedBeforeTheDatabaseIsAsked) {
    busy << QStringLiteral("001");
    // A leftover from an earlier attempt; even a refused login has to clear it.
    session.loginAnswer = QStringLiteral("old answer");
    const LoginOutcome outcome = login(QStringLiteral(" 001"), QStringLiteral("123"));
    EXPECT_EQ(outcome.result.message, QStringLiteral("此用户名正在使用,不能重复登陆！"));
    EXPECT_EQ(outcome.step, LoginStep::StaffNo);
    // The check receives the number without its leading space, in the form the busy list holds.
    EXPECT_EQ(asked_, QStringList{QStringLiteral("001")});
    EXPECT_TRUE(session.loginAnswer.isEmpty());
    EXPECT_FALSE(session.loggedIn);
    EXPECT_EQ(logRows(), 0);

    // Once the other workstation lets go, the same login goes through.
    busy.clear();
    EXPECT_TRUE(login(QStringLiteral("001"), QStringLiteral("123")).result.ok);
    // An empty staff number never reaches the other workstations.
    login(QString(), QString());
    // Two questions from three attempts: the refused one and the successful one. The empty number
    // added none.
    EXPECT_EQ(asked_.size(), 2);
}

TEST_P(LoginTest, WithoutAPermissionRowTheProgramMustEnd) {
    const LoginOutcome outcome = login(QStringLiteral("004"), QString());
    // The empty password is correct here, so it is the absent permission row that turns the
    // outcome into Fatal and not into another try at the password.
    EXPECT_EQ(outcome.step, LoginStep::Fatal);
    EXPECT_EQ(outcome.result.message, QStringLiteral("加载参数失败,请与系统管理员联系！"));
    EXPECT_FALSE(session.loggedIn);
    EXPECT_EQ(logRows(), 0);
}

TEST_P(LoginTest, TheListOffersEveryOperatorWithHisName) {
    const auto entries = LoginOperators(db());
    QStringList numbers;
    for (const OperatorEntry& e : entries)
        numbers << e.staffNo + QLatin1Char(':') + e.name;
    // Disabled 002 and 004 without a permission row are listed too; both are turned away later, at
    // the login itself. Admin is already in the database and sorts after the digits.
    EXPECT_EQ(numbers, (QStringList{QStringLiteral("001:张三"), QStringLiteral("002:李四"), QStringLiteral("003:王五"),
                                    QStringLiteral("004:赵六"), QStringLiteral("Admin:超级用户")}));
}

INSTANTIATE_ENGINES(LoginTest);

TEST(BuildLineTest, ShowsTheProgramFileTimeOrSaysItIsUnknown) {
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    // The file does not exist yet, which gives the text for an unknown time.
    EXPECT_EQ(BuildLine(folder.filePath(QStringLiteral("Qarvo"))), QStringLiteral("文件名称被更改,未知创建时间"));

    QFile program(folder.filePath(QStringLiteral("Qarvo")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("x");
    program.close();
    const QDateTime built(QDate(2024, 1, 2), QTime(13, 4, 5));
    // Opened a second time because setFileTime needs an open file. The time is set after the
    // writing is finished, since a later write would replace it with the current time.
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    ASSERT_TRUE(program.setFileTime(built, QFileDevice::FileModificationTime));
    program.close();
    EXPECT_EQ(BuildLine(folder.filePath(QStringLiteral("Qarvo"))), QStringLiteral("版本号V4.6 创建时间2024-01-02 13:04:05"));
}

}  // namespace
