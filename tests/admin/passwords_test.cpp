/*
 * Checks password changes, resets by code, and the codes that the super user reads out. A reset
 * code depends on the installation's key in xtcs, the operator and the server's date; the designer
 * code comes from the same key but follows the date of the workstation. The tests therefore move
 * the pinned database clock and the date they pass in apart from each other, and use a second
 * connection or a second database to see what is shared. Most flows ask for a code, spend it, then
 * look at the stored hash and at the xtrz log.
 */
#include "admin/admin_fixture.h"
#include "admin/passwords.h"
#include "data/password_hash.h"
#include "support/test_db.h"

#include <QRegularExpression>
#include <QSet>

using namespace qarvo;
using test::AddOperator;
using test::Count;
using test::StoredPassword;

namespace {

const QDate kPasswordToday(2024, 3, 5);

// Operator 001 has the password "old" and 002 has an empty one. |admin| is a logged-in super user
// session, the kind that may read the codes.
class PasswordsTest : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        if (IsSkipped())
            return;
        db().pinClock(QDateTime(kPasswordToday, QTime(10, 0)));
        AddOperator(db(), QStringLiteral("001"), QStringLiteral("张三"), QStringLiteral("old"));
        AddOperator(db(), QStringLiteral("002"), QStringLiteral("李四"));
        admin.operatorNo = QStringLiteral("Admin");
        admin.loggedIn = true;
    }

    // |on| supplies the key and the server date, |workstationDate| only the other calendar, so a
    // test can shift one and hold the other. The code is for operator 001.
    InstallationCodes codes(Database& on, const QDate& workstationDate = kPasswordToday) {
        return CodesForSuperUser(on, admin, QStringLiteral("001"), workstationDate);
    }
    InstallationCodes codes(const QDate& workstationDate = kPasswordToday) { return codes(db(), workstationDate); }
    // The reset code belongs to one operator, so tests with several of them ask for each code by
    // staff number.
    QString resetCodeOf(const QString& staffNo) { return CodesForSuperUser(db(), admin, staffNo, kPasswordToday).resetCode; }
    OpResult reset(const QString& staffNo, const QString& code) {
        return ResetPassword(db(), QStringLiteral("Admin"), staffNo, code);
    }
    // Used to see that a refused attempt leaves no row in the log.
    int logRows() { return Count(db(), QStringLiteral("SELECT COUNT(*) FROM xtrz")); }

    Session admin;
};

TEST_P(PasswordsTest, ChangeRefusals) {
    struct Case { const char* old; const char* fresh; const char* confirmation; const char* message; PasswordFault fault; };
    // The first three cases give the right old password, so the fault can only lie in the new one;
    // the last two give a matching new pair, so it can only lie in the old one.
    const Case cases[] = {
        {"old", "", "", "为了安全,密码不能为空！", PasswordFault::EmptyNew},
        {"old", "   ", "   ", "为了安全,密码不能为空！", PasswordFault::EmptyNew},
        {"old", "abc", "abd", "两次输入密码不一致，请重新输入！", PasswordFault::Mismatch},
        {"wrong", "abc", "abc", "你输入的旧密码不正确，请重新输入！", PasswordFault::WrongOld},
        {"", "abc", "abc", "你输入的旧密码不正确，请重新输入！", PasswordFault::WrongOld},
    };
    // The hash is compared as text at the end: one refusal that still wrote would show, whichever
    // case it was.
    const QString before = StoredPassword(db(), QStringLiteral("001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const auto outcome = ChangePassword(db(), QStringLiteral("001"), QString::fromUtf8(c.old),
                                            QString::fromUtf8(c.fresh), QString::fromUtf8(c.confirmation));
        EXPECT_FALSE(outcome.result.ok);
        EXPECT_EQ(outcome.result.message, QString::fromUtf8(c.message));
        EXPECT_EQ(outcome.fault, c.fault);
    }
    EXPECT_EQ(StoredPassword(db(), QStringLiteral("001")), before);
}

TEST_P(PasswordsTest, ChangeStoresTheTrimmedNewPasswordHashed) {
    // The new password and its confirmation match only once the blanks are trimmed, and so does
    // the old one with what is stored.
    const auto outcome = ChangePassword(db(), QStringLiteral("001"), QStringLiteral(" old "), QStringLiteral(" n3w "),
                                        QStringLiteral("n3w"));
    ASSERT_TRUE(outcome.result.ok);
    EXPECT_EQ(outcome.result.message, QStringLiteral("密码修改成功，请牢记你的新密码！"));
    // The stored text must not contain the password, so the check goes through PasswordMatches and
    // not through equality.
    const QString stored = StoredPassword(db(), QStringLiteral("001"));
    EXPECT_FALSE(stored.contains(QStringLiteral("n3w")));
    EXPECT_TRUE(PasswordMatches(stored, QStringLiteral("n3w")));
    EXPECT_FALSE(PasswordMatches(stored, QStringLiteral("old")));

    // An operator without a password gives an empty old one.
    EXPECT_TRUE(ChangePassword(db(), QStringLiteral("002"), QString(), QStringLiteral("x"), QStringLiteral("x")).result.ok);
}

// After a reset the code itself is the new password, stored hashed like any other. The blank put
// before the code shows that typed input is trimmed.
TEST_P(PasswordsTest, ResetWithTheRightCodeSetsThePasswordToIt) {
    const QString code = codes().resetCode;
    const OpResult result = ResetPassword(db(), QStringLiteral("Admin"), QStringLiteral("001"), QLatin1Char(' ') + code);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.message, QStringLiteral("密码初始化成功！"));
    const QString stored = StoredPassword(db(), QStringLiteral("001"));
    EXPECT_NE(stored, code);
    EXPECT_TRUE(PasswordMatches(stored, code));
    const auto log = db().query(QStringLiteral("SELECT xtrz_Czy, xtrz_nr, xtrz_lb FROM xtrz"));
    // One reset writes one log row, under the operator who did it (Admin), with the affected
    // number 001 in the text.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text(QStringLiteral("xtrz_Czy")), QStringLiteral("Admin"));
    EXPECT_EQ(log[0].text(QStringLiteral("xtrz_nr")), QStringLiteral("工号001的密码被初始化！"));
    EXPECT_EQ(log[0].text(QStringLiteral("xtrz_lb")), QStringLiteral("XGSC"));
}

TEST_P(PasswordsTest, AWrongResetCodeChangesNothingAndRevealsNothing) {
    const QString code = codes().resetCode;
    const QString before = StoredPassword(db(), QStringLiteral("001"));
    QString wrong = code;
    // Changes the last digit and keeps eight of them: a final 0 becomes 1, anything else becomes
    // 0. The result thus always differs from the code.
    wrong[7] = QLatin1Char(wrong[7] == QLatin1Char('0') ? '1' : '0');
    struct Case { QString staffNo; QString typed; QString message; };
    // Besides a wrong digit, a code cut to seven digits and one with a ninth added must fail, so
    // neither a prefix nor a longer text may match. Blank input and a missing staff number have
    // messages of their own.
    const Case cases[] = {
        {QStringLiteral("001"), wrong, QStringLiteral("验证码不正确，请重新输入！")},
        {QStringLiteral("001"), code.left(7), QStringLiteral("验证码不正确，请重新输入！")},
        {QStringLiteral("001"), code + QLatin1Char('0'), QStringLiteral("验证码不正确，请重新输入！")},
        {QStringLiteral("001"), QStringLiteral("  "), QStringLiteral("安全码不能为空！")},
        {QString(), code, QStringLiteral("请输入用户工号！")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        const OpResult result = ResetPassword(db(), QStringLiteral("Admin"), c.staffNo, c.typed);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        // The refusal must not give the right code away.
        EXPECT_FALSE(result.message.contains(code));
    }
    EXPECT_EQ(StoredPassword(db(), QStringLiteral("001")), before);
    EXPECT_EQ(logRows(), 0);
}

TEST_P(PasswordsTest, TheResetCodeIsEightDigitsAndFollowsTheServerDate) {
    const QString today = codes().resetCode;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}$")).match(today).hasMatch()) << today.toStdString();
    EXPECT_EQ(codes().resetCode, today);                         // stable through the day
    EXPECT_EQ(codes(kPasswordToday.addDays(9)).resetCode, today);        // the workstation's calendar plays no part

    // Every workstation of the installation computes the same code.
    auto other = testDatabase().connectAnother();
    // Last second of the same day on a second connection: the time of day must not enter the code.
    other->pinClock(QDateTime(kPasswordToday, QTime(23, 59, 59)));
    EXPECT_EQ(codes(*other).resetCode, today);
    // Both connections have asked for codes by now, and still there is one key row, which they
    // share.
    EXPECT_EQ(Count(db(), QStringLiteral("SELECT COUNT(*) FROM xtcs WHERE code = 'QT_RESETKEY'")), 1);

    QSet<QString> seen{today};
    for (int day = 1; day <= 5; ++day) {
        db().pinClock(QDateTime(kPasswordToday.addDays(day), QTime(0, 0)));
        seen.insert(codes().resetCode);
    }
    // Today's code and five later ones make 6; any repeat would shrink the set. The loop leaves
    // the clock at 2024-03-10, so |today| has expired for the check below.
    EXPECT_EQ(seen.size(), 6);

    // Yesterday's code no longer works.
    EXPECT_EQ(ResetPassword(db(), QStringLiteral("Admin"), QStringLiteral("001"), today).message,
              QStringLiteral("验证码不正确，请重新输入！"));
}

TEST_P(PasswordsTest, AnotherInstallationHasOtherCodes) {
    // A second database on the same engine, pinned to the same moment, so that a difference in the
    // codes has to come from its own key.
    test::TestDatabase otherShop(GetParam());
    otherShop.db().pinClock(QDateTime(kPasswordToday, QTime(10, 0)));
    const InstallationCodes ours = codes();
    const InstallationCodes theirs = codes(otherShop.db());
    EXPECT_NE(ours.keyHex, theirs.keyHex);
    EXPECT_NE(ours.resetCode, theirs.resetCode);
    EXPECT_NE(ours.designerCode, theirs.designerCode);
    EXPECT_FALSE(ResetPassword(otherShop.db(), QStringLiteral("Admin"), QStringLiteral("Admin"), ours.resetCode).ok);
}

// Both conditions count: a session must be logged in and its operator number must be exactly
// "Admin". Each is broken in turn, and then the spelling, where "admin" is refused.
TEST_P(PasswordsTest, OnlyTheLoggedInSuperUserReadsTheCodes) {
    Session session;
    session.operatorNo = QStringLiteral("Admin");  // a refused login attempt leaves this behind
    EXPECT_FALSE(CodesForSuperUser(db(), session, QStringLiteral("001"), kPasswordToday).result.ok);
    session.loggedIn = true;
    session.operatorNo = QStringLiteral("001");
    const InstallationCodes refused = CodesForSuperUser(db(), session, QStringLiteral("001"), kPasswordToday);
    EXPECT_FALSE(refused.result.ok);
    EXPECT_FALSE(refused.result.message.isEmpty());
    // A refusal leaves every code field empty, so a caller that overlooks the result has nothing
    // to show.
    EXPECT_TRUE(refused.keyHex.isEmpty());
    EXPECT_TRUE(refused.resetCode.isEmpty());
    EXPECT_TRUE(refused.designerCode.isEmpty());
    session.operatorNo = QStringLiteral("admin");
    EXPECT_FALSE(MayReadInstallationCodes(session));

    const InstallationCodes granted = codes();
    ASSERT_TRUE(granted.result.ok);
    // The key handed out is the stored value itself. At least 32 hex digits means 16 bytes or
    // more.
    EXPECT_EQ(granted.keyHex,
              db().scalar(QStringLiteral("SELECT Zmvalue FROM xtcs WHERE code = 'QT_RESETKEY'")).toString());
    EXPECT_GE(granted.keyHex.size(), 32);
}

TEST_P(PasswordsTest, ARotatedKeyEndsEveryCodeWorkedOutBefore) {
    const InstallationCodes before = codes();
    ASSERT_TRUE(before.result.ok);
    // Logged in, but not the super user: the rotation is refused and the key stays the same.
    Session cashier;
    cashier.operatorNo = QStringLiteral("001");
    cashier.loggedIn = true;
    EXPECT_EQ(RotateInstallationKey(db(), cashier).message, QStringLiteral("没有可操作的权限！"));
    EXPECT_EQ(codes().keyHex, before.keyHex);

    ASSERT_TRUE(RotateInstallationKey(db(), admin).ok);
    const InstallationCodes after = codes();
    EXPECT_NE(after.keyHex, before.keyHex);
    // Reset and designer codes come from the same key, so one rotation ends both.
    EXPECT_NE(after.designerCode, before.designerCode);
    EXPECT_FALSE(reset(QStringLiteral("001"), before.resetCode).ok);  // the old code stopped at once
    EXPECT_TRUE(reset(QStringLiteral("001"), after.resetCode).ok);
    // The new key took the place of the old row; a second row would leave two keys to choose from.
    EXPECT_EQ(Count(db(), QStringLiteral("SELECT COUNT(*) FROM xtcs WHERE code = 'QT_RESETKEY'")), 1);
}

TEST_P(PasswordsTest, TheDesignerCodeFollowsTheWorkstationDate) {
    const InstallationCodes today = codes(kPasswordToday);
    EXPECT_NE(today.designerCode, today.resetCode);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{8}$")).match(today.designerCode).hasMatch());

    // The day's reset code does not pass as designer code, although both come from one key and one
    // date. Neither does an empty text, nor the right code on the next day.
    EXPECT_EQ(CheckDesignerCode(db(), QStringLiteral("001"), today.resetCode, kPasswordToday).message, QStringLiteral("安全码错误！！"));
    EXPECT_EQ(CheckDesignerCode(db(), QStringLiteral("001"), QString(), kPasswordToday).message, QStringLiteral("安全码错误！！"));
    EXPECT_FALSE(CheckDesignerCode(db(), QStringLiteral("001"), today.designerCode, kPasswordToday.addDays(1)).ok);
    EXPECT_EQ(logRows(), 0);

    // The server clock has no say: only the date passed in counts.
    db().pinClock(QDateTime(kPasswordToday.addDays(3), QTime(10, 0)));
    // The server is now three days ahead, while the date passed in is still the code's own, so the
    // code is accepted. Only this accepted entry is logged, after three refusals that left no row.
    ASSERT_TRUE(CheckDesignerCode(db(), QStringLiteral("001"), today.designerCode, kPasswordToday).ok);
    const auto log = db().query(QStringLiteral("SELECT xtrz_Czy, xtrz_nr, xtrz_lb FROM xtrz"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text(QStringLiteral("xtrz_Czy")), QStringLiteral("001"));
    EXPECT_EQ(log[0].text(QStringLiteral("xtrz_nr")), QStringLiteral("001进入设计器，验证码") + today.designerCode);
    EXPECT_EQ(log[0].text(QStringLiteral("xtrz_lb")), QStringLiteral("DK"));
}

TEST_P(PasswordsTest, ADamagedKeyIsReplacedOnce) {
    // Works as a plain insert because the key is made on first use and SetUp has not asked for a
    // code yet.
    db().exec(QStringLiteral("INSERT INTO xtcs (code, Zmvalue) VALUES ('QT_RESETKEY', 'not hex')"));
    const QString first = codes().keyHex;
    EXPECT_NE(first, QStringLiteral("not hex"));
    // The second read returns the same key, so the replacement was saved; a fresh one for each
    // read would make every code useless at once.
    EXPECT_EQ(codes().keyHex, first);
    EXPECT_EQ(Count(db(), QStringLiteral("SELECT COUNT(*) FROM xtcs WHERE code = 'QT_RESETKEY'")), 1);
}

TEST_P(PasswordsTest, EachOperatorHasHisOwnResetCode) {
    // Same key and same day for all three, so only the staff number can make the codes differ.
    const QString adminCode = resetCodeOf(QStringLiteral("Admin"));
    const QString code001 = resetCodeOf(QStringLiteral("001"));
    const QString code002 = resetCodeOf(QStringLiteral("002"));
    EXPECT_NE(code001, adminCode);
    EXPECT_NE(code001, code002);
    const QString adminBefore = StoredPassword(db(), QStringLiteral("Admin"));

    // The code read out to 001 opens neither Admin nor 002.
    EXPECT_EQ(reset(QStringLiteral("Admin"), code001).message, QStringLiteral("验证码不正确，请重新输入！"));
    EXPECT_FALSE(reset(QStringLiteral("002"), code001).ok);
    EXPECT_EQ(StoredPassword(db(), QStringLiteral("Admin")), adminBefore);
    // The failed tries with this code on Admin and 002 have not used it up for its owner.
    EXPECT_TRUE(reset(QStringLiteral("001"), code001).ok);
}

TEST_P(PasswordsTest, AResetCodeWorksOnce) {
    const QString code = resetCodeOf(QStringLiteral("001"));
    ASSERT_TRUE(reset(QStringLiteral("001"), code).ok);
    // The code is now the password of 001, so it serves as the old one here. Changing it shows
    // below that the spent code cannot bring it back.
    ASSERT_TRUE(ChangePassword(db(), QStringLiteral("001"), code, QStringLiteral("mine"), QStringLiteral("mine")).result.ok);

    // Whoever saw the code cannot use it again the same day, from any workstation.
    auto other = testDatabase().connectAnother();
    // Still the same day, but on another connection, so the code has to be marked as used in the
    // database and not in the program's memory.
    other->pinClock(QDateTime(kPasswordToday, QTime(18, 0)));
    EXPECT_EQ(ResetPassword(*other, QStringLiteral("Admin"), QStringLiteral("001"), code).message,
              QStringLiteral("验证码不正确，请重新输入！"));
    EXPECT_TRUE(PasswordMatches(StoredPassword(db(), QStringLiteral("001")), QStringLiteral("mine")));
    // Only the reset that succeeded is logged.
    EXPECT_EQ(logRows(), 1);

    // The next day brings a new code.
    db().pinClock(QDateTime(kPasswordToday.addDays(1), QTime(9, 0)));
    // The workstation date passed in is still the day before; the server's clock alone brings the
    // new code.
    const QString tomorrow = CodesForSuperUser(db(), admin, QStringLiteral("001"), kPasswordToday).resetCode;
    EXPECT_TRUE(reset(QStringLiteral("001"), tomorrow).ok);
}

TEST_P(PasswordsTest, FiveWrongCodesStopTheOperatorsResetForTheDay) {
    const QString code = resetCodeOf(QStringLiteral("001"));
    QString wrong = code;
    // Here the first digit is changed, in the same way, so the text stays eight digits long and is
    // never the real code.
    wrong[0] = QLatin1Char(wrong[0] == QLatin1Char('0') ? '1' : '0');
    const QString before = StoredPassword(db(), QStringLiteral("001"));
    // Each try up to the limit gets the ordinary refusal. The one after it is refused even with
    // the right code, and with another message.
    for (int i = 0; i < kMaxWrongResetTries; ++i)
        EXPECT_EQ(reset(QStringLiteral("001"), wrong).message, QStringLiteral("验证码不正确，请重新输入！"));
    EXPECT_EQ(reset(QStringLiteral("001"), code).message, QStringLiteral("验证码错误次数过多,请明天再试！"));
    EXPECT_EQ(StoredPassword(db(), QStringLiteral("001")), before);
    EXPECT_EQ(logRows(), 0);

    EXPECT_TRUE(reset(QStringLiteral("002"), resetCodeOf(QStringLiteral("002"))).ok);  // others are not locked out
    // The count belongs to one operator and one day: 002 was free all along, and 001 can be reset
    // again with the next day's code.
    db().pinClock(QDateTime(kPasswordToday.addDays(1), QTime(9, 0)));
    EXPECT_TRUE(reset(QStringLiteral("001"), CodesForSuperUser(db(), admin, QStringLiteral("001"), kPasswordToday).resetCode).ok);
}

INSTANTIATE_ENGINES(PasswordsTest);

}  // namespace
