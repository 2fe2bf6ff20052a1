// Who gets in: the password check, the lock after wrong tries, the sessions' lifetime.
#include "owner/owner_access.h"
#include "owner_fixture.h"

#include "data/database.h"

#include <gtest/gtest.h>

namespace qarvo {
namespace {

using namespace std::chrono;

// A clock moved by hand, so that fifteen minutes or twelve hours pass without waiting. The
// function it hands out reads |now| through this object, which therefore must stay in place and
// outlive the throttle or store using it; the tests declare it first for that reason.
struct ManualClock {
    system_clock::time_point now = system_clock::now();
    OwnerClock clock() {
        return [this] { return now; };
    }
};

TEST(OwnerThrottle, FiveWrongTriesLockThePairForFifteenMinutes) {
    ManualClock time;
    LoginThrottle throttle(time.clock());
    // The pair is asked for before each failure, so it must still be open after four of them and
    // lock with the last, not a try early.
    for (int i = 0; i < LoginThrottle::kPairTries; ++i) {
        EXPECT_FALSE(throttle.locked(QStringLiteral("801"), QStringLiteral("10.0.0.5"))) << i;
        throttle.failed(QStringLiteral("801"), QStringLiteral("10.0.0.5"));
    }
    EXPECT_TRUE(throttle.locked(QStringLiteral("801"), QStringLiteral("10.0.0.5")));
    // Only that pair: the same staff number from elsewhere, another number from here.
    EXPECT_FALSE(throttle.locked(QStringLiteral("801"), QStringLiteral("10.0.0.6")));
    EXPECT_FALSE(throttle.locked(QStringLiteral("802"), QStringLiteral("10.0.0.5")));
    // All the failures happened at one moment, as the clock stood still. The lock holds at 14:59
    // after it and is gone at 15:00 exactly.
    time.now += minutes(14) + seconds(59);
    EXPECT_TRUE(throttle.locked(QStringLiteral("801"), QStringLiteral("10.0.0.5")));
    time.now += seconds(1);
    EXPECT_FALSE(throttle.locked(QStringLiteral("801"), QStringLiteral("10.0.0.5")));
}

TEST(OwnerThrottle, SuccessForgetsThePairButNotTheAddressSpray) {
    ManualClock time;
    LoginThrottle throttle(time.clock());
    // One failure short of the lock. If the success did not clear the count, the single failure
    // after it would lock the pair.
    for (int i = 0; i < LoginThrottle::kPairTries - 1; ++i)
        throttle.failed(QStringLiteral("801"), QStringLiteral("10.0.0.5"));
    throttle.succeeded(QStringLiteral("801"), QStringLiteral("10.0.0.5"));
    throttle.failed(QStringLiteral("801"), QStringLiteral("10.0.0.5"));
    EXPECT_FALSE(throttle.locked(QStringLiteral("801"), QStringLiteral("10.0.0.5")));

    // Four tries on each of many staff numbers from one address lock the address.
    for (int n = 0; n < LoginThrottle::kAddressTries; ++n)
        throttle.failed(QStringLiteral("9%1").arg(n), QStringLiteral("10.0.0.7"));
    // Each number above failed a single time, which does not lock a pair, so this lock can only
    // come from the count kept for the address.
    EXPECT_TRUE(throttle.locked(QStringLiteral("999"), QStringLiteral("10.0.0.7")));
    EXPECT_FALSE(throttle.locked(QStringLiteral("999"), QStringLiteral("10.0.0.8")));
}

TEST(OwnerSessions, LastTwelveHoursAndEndWhenClosed) {
    ManualClock time;
    SessionStore sessions(time.clock());
    // Two sessions of one person stay apart: each has its own token and its own csrfToken, and
    // closing one leaves the other open.
    const QString token = sessions.open(QStringLiteral("801"));
    const QString other = sessions.open(QStringLiteral("801"));
    EXPECT_NE(token, other);
    EXPECT_EQ(token.size(), 64);
    // Asserted because the next lines dereference the result.
    ASSERT_TRUE(sessions.find(token));
    EXPECT_EQ(sessions.find(token)->staffNo, QStringLiteral("801"));
    EXPECT_NE(sessions.find(token)->csrfToken, sessions.find(other)->csrfToken);
    // A freshly drawn token was never given to a session, so nothing may be found for it.
    EXPECT_FALSE(sessions.find(RandomToken()));
    sessions.close(other);
    EXPECT_FALSE(sessions.find(other));
    // The twelve hours run from open(). Finding the session one second before the end does not
    // prolong it, as it is gone a second later.
    time.now += hours(12) - seconds(1);
    EXPECT_TRUE(sessions.find(token));
    time.now += seconds(1);
    EXPECT_FALSE(sessions.find(token));
}

TEST(OwnerTokens, CompareWholeAndRefuseEmpty) {
    EXPECT_TRUE(SameToken(QStringLiteral("abcd"), QStringLiteral("abcd")));
    EXPECT_FALSE(SameToken(QStringLiteral("abcd"), QStringLiteral("abce")));
    // A matching beginning is not enough; the lengths must agree too.
    EXPECT_FALSE(SameToken(QStringLiteral("abcd"), QStringLiteral("abc")));
    // Equal as text, yet refused: a token missing on both sides must not count as a match.
    EXPECT_FALSE(SameToken(QString(), QString()));
}

class OwnerPasswordTest : public test::EngineTest {};

TEST_P(OwnerPasswordTest, DeskPasswordsWithOneAnswerForEveryRefusal) {
    test::AddOwnerOperator(db(), test::kOwnerNo, test::kOwnerPassword, {});
    test::AddOwnerOperator(db(), QStringLiteral("802"), QStringLiteral("x1"), {});
    // His password stays right, so his refusal below can only come from this state.
    db().exec(QStringLiteral("UPDATE users SET user_ztmc = ? WHERE user_bh = ?"), {QStringLiteral("停用"), QStringLiteral("802")});
    test::AddOwnerOperator(db(), QStringLiteral("803"), QString(), {});  // no password: the desk lets him in, the phone not

    EXPECT_TRUE(CheckOwnerPassword(db(), test::kOwnerNo, test::kOwnerPassword));
    EXPECT_TRUE(CheckOwnerPassword(db(), QStringLiteral(" 801 "), QStringLiteral(" boss-Pa55 ")));  // trimmed as at the desk
    struct Case {
        const char* staffNo;
        const char* password;
        QString message;
    };
    // A wrong letter case, a number not added here, a disabled operator with the right password
    // and a guess at a missing password share one text, so the answer does not tell which of them
    // it was. Only 803 with an empty password hears that he has none.
    const Case refused[] = {
        {"801", "boss-pa55", kOwnerLoginFailedText},
        {"804", "boss-Pa55", kOwnerLoginFailedText},
        {"802", "x1", kOwnerLoginFailedText},
        {"803", "", kOwnerNoPasswordText},
        {"803", "anything", kOwnerLoginFailedText},
    };
    for (const Case& c : refused)
        EXPECT_EQ(CheckOwnerPassword(db(), QString::fromUtf8(c.staffNo), QString::fromUtf8(c.password)).message, c.message)
            << c.staffNo << " " << c.password;
}

// Runs the password checks once for each engine that testEngines() returns.
INSTANTIATE_TEST_SUITE_P(Engines, OwnerPasswordTest, ::testing::ValuesIn(test::testEngines()), test::engineName);

}  // namespace
}  // namespace qarvo
