/*
 * Drives the points functions and the card password change against a seeded member database, then
 * checks the notice text without one. AdjustPoints changes the balance in hy and adds a signed
 * line to JFmx, and ListPoints later filters and sums those lines, so the seed must keep both
 * tables in step. Refusals come back as a message and must leave the database as it was. The
 * PointsTest cases run once for each engine supplied at the end, each starting from SetUp.
 */
#include "members/card_money_fixture.h"
#include "members/member_notice.h"
#include "members/points.h"
#include "support/db_snapshot.h"

using namespace qarvo;
using test::kMemberKey;

class PointsTest : public test::CardMoneyTest {
protected:
    // The base setup must run first, since it prepares the database used here. A skip raised
    // inside it ends only that function, so this one has to look for it and return before touching
    // db().
    void SetUp() override {
        CardMoneyTest::SetUp();
        if (IsSkipped())
            return;
        // This number and the next member's both start with 1390000, so a search for that prefix
        // has two matches and shows which one is preferred.
        db().exec(QStringLiteral("UPDATE hy SET dqjf = 30, hydh = '13900001111' WHERE Id = ?"), {kMemberKey});
        db().exec(QStringLiteral("UPDATE hy SET dqjf = 7, hydh = '13900002222', Status = 'GS' WHERE Id = '2403050001'"));
        // A line of 30 points to match the balance of 30 set above, so that the sum of the lines
        // equals the balance from the start.
        db().exec(QStringLiteral("INSERT INTO JFmx (jfzdh, Hyid, zdjf, Users, jfsj, jfbm, jfrj, jfjb, jfjbbc) "
                                 "VALUES ('2403050001', ?, 30, '001', '2024-03-05 09:00:00', '结账积分', '2024-03-05 09:00:00', "
                                 "'2024-03-05 09:00:00', '*')"),
                  {kMemberKey});
    }
    double points(const QString& id) { return db().scalar(QStringLiteral("SELECT dqjf FROM hy WHERE Id = ?"), {id}).toDouble(); }
};

TEST_P(PointsTest, TheFirstMatchByCardNumberWhateverItsStateAndTheDefaultDeductsAll) {
    EXPECT_EQ(FindPointsMember(db(), QStringLiteral("1390000")).member->id, kMemberKey);  // 8001 before 8002
    const PointsLookup stopped = FindPointsMember(db(), QStringLiteral("王"));
    ASSERT_TRUE(stopped.result.ok);
    EXPECT_EQ(stopped.member->cardNo, QStringLiteral("8002"));
    EXPECT_EQ(FindPointsMember(db(), QStringLiteral("S800")).member->cardNo, QStringLiteral("8001"));
    EXPECT_EQ(FindPointsMember(db(), QStringLiteral("没有")).result.message, QStringLiteral("该客户信息不存在！"));

    const PointsMember m = *FindPointsMember(db(), QStringLiteral("8001")).member;
    // The amount is passed as typed text and its sign picks the kind of line. With the seeded 30
    // points this gives "-30", which brings the balance to exactly 0.
    const QString all = QStringLiteral("-") + QString::number(m.points, 'f', 0);
    const OpResult done = AdjustPoints(db(), session, prompter, {QStringLiteral("8001"), m.id, all, QStringLiteral("兑换礼品")});
    ASSERT_TRUE(done.ok) << done.message.toStdString();
    EXPECT_EQ(points(kMemberKey), 0.0);
    const auto line = db().queryOne(QStringLiteral("SELECT * FROM JFmx WHERE jfbm = '冲减积分'"));
    EXPECT_EQ(line->text(QStringLiteral("jfzdh")), QStringLiteral("CJ2403050000"));
    // The line keeps the sign, so adding up zdjf is enough to get a total and no kind has to be
    // subtracted.
    EXPECT_EQ(line->number(QStringLiteral("zdjf")), -30.0);
    EXPECT_EQ(line->text(QStringLiteral("Users")), session.operatorNo);
    EXPECT_EQ(line->text(QStringLiteral("jfsyd")), QStringLiteral("0001"));
    EXPECT_EQ(line->text(QStringLiteral("jfbz")), QStringLiteral("兑换礼品"));
    EXPECT_EQ(line->text(QStringLiteral("jfjbbc")), QStringLiteral("*"));
}

TEST_P(PointsTest, RefusalsWriteNothing) {
    struct Case { const char* card; const char* member; const char* amount; const char* remark; const char* message; };
    // Each case has a single fault. The amount must be a whole valid number other than zero, so
    // "0" and "5x" get the same message, and a remark of one blank counts as empty. A missing card
    // and a missing member id also share a message.
    const Case cases[] = {
        {"", "2403050000", "5", "r", "请输入会员卡号后回车！"},   {"8001", "2403050000", "0", "r", "请输入本次冲减积分！"},
        {"8001", "2403050000", "5x", "r", "请输入本次冲减积分！"}, {"8001", "2403050000", "5", " ", "请输入备注信息！"},
        {"8001", "", "5", "r", "请输入会员卡号后回车！"},
    };
    const QStringList before = test::DatabaseSnapshot(db());
    for (const Case& c : cases)
        EXPECT_EQ(AdjustPoints(db(), session, prompter, {QString::fromLatin1(c.card), QString::fromLatin1(c.member),
                                                         QString::fromLatin1(c.amount), QString::fromLatin1(c.remark)})
                      .message,
                  QString::fromUtf8(c.message));
    // The input is now valid, so only the answer "no" to the question stops it. The snapshot
    // compared below covers this attempt and the refused cases before it.
    prompter.answer(false);
    EXPECT_FALSE(AdjustPoints(db(), session, prompter, {QStringLiteral("8001"), kMemberKey, QStringLiteral("5"), QStringLiteral("r")}).ok);
    EXPECT_TRUE(test::DatabaseSnapshot(db()) == before);
}

TEST_P(PointsTest, TheListFiltersByKindAndMatchesTheRemark) {
    ASSERT_TRUE(AdjustPoints(db(), session, prompter, {QStringLiteral("8001"), kMemberKey, QStringLiteral("-5"), QStringLiteral("兑换")}).ok);
    ASSERT_TRUE(AdjustPoints(db(), session, prompter, {QStringLiteral("8001"), kMemberKey, QStringLiteral("8"), QStringLiteral("活动")}).ok);
    PointsFilter f;
    f.from = QDateTime(QDate(2024, 3, 5), QTime(0, 0));
    f.to = QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59));
    struct Case { PointsKind kind; const char* text; size_t rows; };
    // The lines are the seeded checkout of 30, the deduction of 5 and the addition of 8, so each
    // kind has one line and All has three.
    const Case cases[] = {
        {PointsKind::All, "", 3}, {PointsKind::Checkout, "", 1}, {PointsKind::Deducted, "", 1},
        {PointsKind::Added, "", 1}, {PointsKind::All, "活动", 1}, {PointsKind::All, "ZW", 0},
    };
    for (const Case& c : cases) {
        f.kind = c.kind;
        f.text = QString::fromUtf8(c.text);
        EXPECT_EQ(ListPoints(db(), session, f).lines.size(), c.rows) << c.text << int(c.kind);
    }
    // The filter still holds the last case's text, "ZW", which matches no line, so both fields are
    // reset before the total is read.
    f.kind = PointsKind::All;
    f.text.clear();
    EXPECT_DOUBLE_EQ(ListPoints(db(), session, f).total, 33.0);  // 30 - 5 + 8
    // The period is on the chosen moment: a line handed over the next day is out of this day.
    db().exec(QStringLiteral("UPDATE JFmx SET jfjb = '2024-03-06 08:00:00' WHERE jfbm = '结账积分'"));
    // The same day is now compared with jfjb instead. The seeded line has moved to 6 March, which
    // leaves the two adjustments.
    f.time = PointsTime::Handover;
    EXPECT_EQ(ListPoints(db(), session, f).lines.size(), 2u);
}

TEST_P(PointsTest, ACardPasswordChangeNeedsTheOldOneAndIsStoredHashed) {
    EXPECT_EQ(FindPasswordCard(db(), QStringLiteral("7777")).result.message, QStringLiteral("没有可操作的会员信息！"));
    const PasswordCard card = FindPasswordCard(db(), QStringLiteral("8001"));
    ASSERT_TRUE(card.result.ok);
    // The card has no password yet, so "x" is refused as the old one, and the calls below pass an
    // empty old password to get through.
    EXPECT_EQ(ChangeCardPassword(db(), session, card.memberId, QStringLiteral("x"), QStringLiteral("1"), QStringLiteral("1")).fault,
              CardPasswordFault::OldPassword);
    EXPECT_EQ(ChangeCardPassword(db(), session, card.memberId, QString(), QStringLiteral("1"), QStringLiteral("2")).result.message,
              QStringLiteral("两次密码输入不一致,请重新输入！"));
    // Blanks around the input are trimmed before the two entries are compared, so " 246 " and
    // "246" agree and the password becomes "246".
    ASSERT_TRUE(ChangeCardPassword(db(), session, card.memberId, QString(), QStringLiteral(" 246 "), QStringLiteral("246")).result.ok);
    const QString stored = db().scalar(QStringLiteral("SELECT hymm FROM hy WHERE Id = ?"), {kMemberKey}).toString();
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$")));
    // An empty new password removes the password. The column then holds an empty text, not a hash
    // of one.
    EXPECT_TRUE(ChangeCardPassword(db(), session, card.memberId, QStringLiteral("246"), QString(), QString()).result.ok);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT hymm FROM hy WHERE Id = ?"), {kMemberKey}).toString(), QString());
}

INSTANTIATE_ENGINES(PointsTest);

TEST(MemberNotice, EachKindOfChangeOpensItsOwnText) {
    const NoticeMember m{QStringLiteral("张伟"), QStringLiteral("8001"), QStringLiteral("CZ"), Money::fromCents(7000), 12, true};
    const QDateTime at(QDate(2024, 3, 5), QTime(10, 30));
    struct Case { qint64 cents; int points; const char* text; };
    // The signs of the two changes pick the wording: both zero is a new card, negative money a
    // payment, positive money a top-up. With no money, the sign of the points decides. Amounts
    // print without their sign, so -3000 cents reads 30.00, while the balance of 70.00 and the 12
    // points come from the member unchanged.
    const Case cases[] = {
        {0, 0, "尊敬的张伟,您于24年03月05日10点30分办理VIp卡成功,卡号为8001当前可用余额70.00可用积分12;店"},
        {-3000, 0, "尊敬的张伟,您于24年03月05日10点30分卡支付30.00元当前可用余额70.00可用积分12;店"},
        {5000, 3, "尊敬的张伟,您于24年03月05日10点30分卡充值50.00元,同时获带积分3当前可用余额70.00可用积分12;店"},
        {0, 3, "尊敬的张伟,您于24年03月05日10点30分获带积分3当前可用余额70.00可用积分12;店"},
        {0, -5, "尊敬的张伟,您于24年03月05日10点30分卡扣减积分5当前可用余额70.00可用积分12;店"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MemberNoticeText(m, at, Money::fromCents(c.cents), c.points, QStringLiteral("店")), QString::fromUtf8(c.text))
            << c.text;
}
