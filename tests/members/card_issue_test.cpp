/*
 * Covers a member card from its issue to its use at the till: saving a new or changed card,
 * finding it on a swipe, checking its password and the amount to be paid. Tests start from a
 * complete valid draft, alter what they are about, save it and read the table row back. Messages
 * are compared word for word, and the refusal test also compares the database before and after.
 * Within the swipe test the steps build on each other, since they change the same members'
 * password, level and state.
 */
#include "members/card_issue.h"
#include "members/card_money_fixture.h"
#include "members/card_swipe.h"
#include "support/db_snapshot.h"
#include "support/lock_race.h"

using namespace qarvo;
using test::cents;
using test::kMemberKey;

class CardIssueTest : public test::CardMoneyTest {
protected:
    void SetUp() override {
        CardMoneyTest::SetUp();
        if (IsSkipped())
            return;
        // Editing a card needs this right; the modify test takes it away again to see the refusal.
        session.permissions.grant(kMemberModifyRight);
    }

    // Everything a stored value card needs is filled in, so a test that changes one field knows
    // that field to be the cause. Balance, points and password are set for other card types too,
    // which lets the tests see them ignored.
    static MemberDraft draft(const char* card, const char* type = "储值卡") {
        MemberDraft d;
        d.cardNo = QString::fromLatin1(card);
        d.cardSerial = QStringLiteral("S") + d.cardNo;
        d.name = QStringLiteral("赵敏");
        d.phone = QStringLiteral("13800000000");
        d.levelCode = QStringLiteral("0001");
        d.cardTypeCaption = QString::fromUtf8(type);
        d.stateCaption = QStringLiteral("可用");
        d.balanceText = QStringLiteral("200");
        d.pointsText = QStringLiteral("50");
        d.earnsPoints = true;
        d.storedValueDiscount = true;
        d.mayOverdraw = true;
        d.setPassword = true;
        d.password = d.confirmation = QStringLiteral("1234");
        d.expiryText = QStringLiteral("2026-12-31");
        d.birthText = QStringLiteral("1990-02-28");
        d.salesperson = QStringLiteral("301");
        return d;
    }

    // Returns nullopt when no card has this number. It reads the whole row so that tests can look
    // at any column.
    std::optional<Row> member(const QString& card) {
        return db().queryOne(QStringLiteral("SELECT * FROM hy WHERE hybh = ?"), {card});
    }
};

TEST_P(CardIssueTest, AStoredValueCardKeepsItsOpeningMoneyPointsAndAHashedPassword) {
    // Ten per cent of the opening 200.00 gives the commission of 20.00 checked at the end.
    addRule("办卡时提成", "储值卡", "%", 10);
    const MemberEntryOutcome outcome = SaveMemberCard(db(), session, MemberEntryMode::Add, draft("A100"));
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_EQ(outcome.result.message, QStringLiteral("操作成功！"));
    EXPECT_EQ(outcome.memberId, QStringLiteral("2403050002"));  // after the fixture's two members of the day
    const auto row = member(QStringLiteral("A100"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->money(QStringLiteral("czje")), cents("200"));
    EXPECT_EQ(row->money(QStringLiteral("Kcsje")), cents("200"));
    // The opening points are kept in KcsjF alone; the other points column, dqjf, starts at zero.
    EXPECT_EQ(row->number(QStringLiteral("KcsjF")), 50.0);
    EXPECT_EQ(row->number(QStringLiteral("dqjf")), 0.0);
    // The typed 1234 must not be stored as it is, and the prefix marks an Argon2id hash. The hash
    // itself is not compared, as a random salt makes it differ each time.
    EXPECT_TRUE(row->text(QStringLiteral("hymm")).startsWith(QStringLiteral("$argon2id$")));
    EXPECT_EQ(row->text(QStringLiteral("hyfl")), QStringLiteral("CZ"));
    EXPECT_EQ(row->text(QStringLiteral("Status")), QStringLiteral("KY"));
    EXPECT_EQ(row->text(QStringLiteral("endCreated")), QStringLiteral("2026-12-31"));
    EXPECT_EQ(row->text(QStringLiteral("czy")), session.operatorNo);
    EXPECT_EQ(row->text(QStringLiteral("hyfkmc")), QStringLiteral("一楼大厅"));
    // Month and day are kept from 1990-02-28, but the stored year is 2024 and not the year of
    // birth.
    EXPECT_EQ(row->dateTime(QStringLiteral("Brith")).date(), QDate(2024, 2, 28));
    EXPECT_TRUE(row->flag(QStringLiteral("Ktz")));
    const auto line = db().queryOne(QStringLiteral("SELECT * FROM Card_Tcmx"));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->money(QStringLiteral("sktcje")), cents("20.00"));
    EXPECT_EQ(line->text(QStringLiteral("Tcdh")), QStringLiteral("*"));
    EXPECT_EQ(line->text(QStringLiteral("sktcd")), QStringLiteral("办卡时提成"));
}

// The draft still carries a balance of 200, 50 points, a password and the stored value options.
// For a discount card the money, the password and both flags must be dropped, and the points go
// because earnsPoints is off.
TEST_P(CardIssueTest, OtherCardsHoldNoMoneyNoPasswordAndAPartialExpiryIsDropped) {
    MemberDraft d = draft("B200", "折扣卡");
    // A date without its day is stored as empty, and the card is saved all the same.
    d.expiryText = QStringLiteral("2026-12");
    d.earnsPoints = false;
    ASSERT_TRUE(SaveMemberCard(db(), session, MemberEntryMode::Add, d).result.ok);
    const auto row = member(QStringLiteral("B200"));
    EXPECT_EQ(row->money(QStringLiteral("czje")), Money());
    // In Qt a null QString equals an empty one, so this holds for either.
    EXPECT_EQ(row->text(QStringLiteral("hymm")), QString());
    EXPECT_FALSE(row->flag(QStringLiteral("czkyh")));
    EXPECT_FALSE(row->flag(QStringLiteral("Ktz")));
    EXPECT_EQ(row->number(QStringLiteral("KcsjF")), 0.0);
    EXPECT_EQ(row->text(QStringLiteral("endCreated")), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Card_Tcmx")), 0);  // no rule for the salesperson
}

// Each case spoils one thing in a good draft. The password case clears both fields, so that the
// missing password is reported and not a mismatch.
TEST_P(CardIssueTest, RefusalsWriteNothing) {
    struct Case { std::function<void(MemberDraft&)> change; const char* message; };
    const Case cases[] = {
        {[](MemberDraft& d) { d.cardNo = QStringLiteral("  "); }, "会员卡号不能为空！"},
        {[](MemberDraft& d) { d.cardNo = QStringLiteral("8001"); }, "会员卡号已存在！"},
        {[](MemberDraft& d) { d.cardNo = QStringLiteral("nocard"); }, "会员卡号已存在！"},
        {[](MemberDraft& d) { d.name.clear(); }, "会员姓名不能为空！"},
        {[](MemberDraft& d) { d.levelCode.clear(); }, "请选择会员等级！"},
        {[](MemberDraft& d) { d.password = d.confirmation = QString(); }, "请设置会员卡密码！"},
        {[](MemberDraft& d) { d.confirmation = QStringLiteral("4321"); }, "两次输入的密码不一致！"},
    };
    // Inserted before the snapshot so that it belongs to the state compared. The case with
    // "nocard" is refused because card numbers are compared without regard to letter case.
    db().exec(QStringLiteral("INSERT INTO hy (Id, hybh) VALUES ('0000000000', 'NOCARD')"));
    const QStringList before = test::DatabaseSnapshot(db());
    for (const Case& c : cases) {
        MemberDraft d = draft("C300");
        c.change(d);
        EXPECT_EQ(SaveMemberCard(db(), session, MemberEntryMode::Add, d).result.message, QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(test::DatabaseSnapshot(db()) == before);
}

TEST_P(CardIssueTest, TwoStationsIssuingOneNumberInDifferentCaseMakeOneCard) {
    // Sized before the race, so each station writes to its own element and the vector never grows
    // meanwhile.
    std::vector<MemberEntryOutcome> outcomes(2);
    test::LockRace race(testDatabase(), test::kCardTime);
    race.run([&](Database& station) { outcomes[0] = SaveMemberCard(station, session, MemberEntryMode::Add, draft("K900")); },
             [&](Database& station) { outcomes[1] = SaveMemberCard(station, session, MemberEntryMode::Add, draft("k900")); });
    EXPECT_TRUE(outcomes[0].result.ok) << outcomes[0].result.message.toStdString();
    EXPECT_EQ(outcomes[1].result.message, QStringLiteral("会员卡号已存在！"));
    // Lower case catches both spellings, so a second card under "k900" would be counted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM hy WHERE LOWER(hybh) = 'k900'")), 1);
}

// The draft asks for a discount card, a balance of 200 and the password 1234. After the edit the
// type is still CZ, the balance 100 and the password empty, while the new name and the state GS
// have been taken over.
TEST_P(CardIssueTest, ModifyingChangesTheRecordButNeverItsMoneyTypeOrPassword) {
    MemberDraft d = draft("8001", "折扣卡");
    // An edit finds its record by this key and not by the card number.
    d.memberId = kMemberKey;
    d.name = QStringLiteral("张伟伟");
    d.stateCaption = QStringLiteral("挂失");
    const MemberEntryOutcome outcome = SaveMemberCard(db(), session, MemberEntryMode::Edit, d);
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    const auto row = member(QStringLiteral("8001"));
    EXPECT_EQ(row->text(QStringLiteral("hyxm")), QStringLiteral("张伟伟"));
    EXPECT_EQ(row->text(QStringLiteral("Status")), QStringLiteral("GS"));
    EXPECT_EQ(row->text(QStringLiteral("hyfl")), QStringLiteral("CZ"));
    EXPECT_EQ(row->money(QStringLiteral("czje")), cents("100"));
    EXPECT_EQ(row->text(QStringLiteral("hymm")), QString());
    // The log entry carries the name after the change, not the one before.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM xtrz WHERE xtrz_nr = ?"), {QStringLiteral("更改会员卡张伟伟信息,卡号8001！")}), 1);
    // The same draft has just been accepted, so the missing right is the sole cause of this
    // refusal.
    session.permissions.clear();
    EXPECT_EQ(SaveMemberCard(db(), session, MemberEntryMode::Edit, d).result.message, QStringLiteral("没有可操作的权限！"));
}

TEST_P(CardIssueTest, TheSwipeChecksTheCardItsPasswordAndTheAmountItHandsOver) {
    db().exec(QStringLiteral("UPDATE hy SET hymm = '1234' WHERE Id = ?"), {kMemberKey});  // kept in clear by an old version
    EXPECT_EQ(FindSwipeMember(db(), QStringLiteral(" ")).result.message, QStringLiteral("请刷卡或输入卡号！"));
    EXPECT_EQ(FindSwipeMember(db(), QStringLiteral("7777")).result.message, QStringLiteral("没有可操作的会员信息！"));
    const SwipeLookup found = FindSwipeMember(db(), QStringLiteral("8001"));
    ASSERT_TRUE(found.result.ok);
    EXPECT_TRUE(found.needsPassword);
    // The wrong password is tried first, while the stored one is still in clear text.
    EXPECT_EQ(CheckCardPassword(db(), kMemberKey, QStringLiteral("12345")).message, QStringLiteral("密码错误！"));
    EXPECT_TRUE(CheckCardPassword(db(), kMemberKey, QStringLiteral(" 1234 ")).ok);
    // The successful check just above replaced the clear text with a hash. Blanks around the typed
    // password did not count.
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT hymm FROM hy WHERE Id = ?"), {kMemberKey}).toString().startsWith(QStringLiteral("$argon2id$")));
    EXPECT_TRUE(CheckCardPassword(db(), kMemberKey, QStringLiteral("1234")).ok);  // the hash matches too

    const SwipeHandOver h = HandOverMember(db(), *found.member);
    EXPECT_EQ(h.schemeCode, QStringLiteral("0001"));
    EXPECT_EQ(h.memberScheme, QStringLiteral("0001"));
    EXPECT_EQ(h.cardNo, QStringLiteral("8001"));
    struct Case { const char* typed; const char* due; bool overdraft; const char* result; };
    // The card holds 100. An empty entry means 0.00. 98.01 is covered by the card but is more than
    // the 98 due, while 100.01 is within the 200 due but more than the card holds. 150 passes
    // because that card may be overdrawn.
    const Case cases[] = {
        {"80", "98", false, "80.00"}, {"", "98", false, "0.00"},       {"98.01", "98", false, "付款金额有误！"},
        {"x", "98", false, "付款金额有误！"}, {"100.01", "200", false, "会员卡金额不足！"}, {"150", "200", true, "150.00"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so the overdraft setting does not carry over to the next.
        SwipeHandOver card = h;
        card.mayOverdraw = c.overdraft;
        const CardAmount amount = CheckCardAmount(card, QString::fromLatin1(c.typed), cents(c.due));
        // The expected text is either the amount or the refusal, so one column serves both kinds
        // of case.
        EXPECT_EQ(amount.result.ok ? amount.amount.toString() : amount.result.message, QString::fromUtf8(c.result)) << c.typed;
    }
    // A discount card of a level without a scheme row pays nothing and hands over "0000".
    db().exec(QStringLiteral("UPDATE hy SET hydj = '0009' WHERE Id = '2403050001'"));
    // The temporary lookup lives until the end of this statement, long enough for the member
    // passed from it.
    const SwipeHandOver discount = HandOverMember(db(), *FindSwipeMember(db(), QStringLiteral("8002")).member);
    EXPECT_EQ(discount.memberScheme, QStringLiteral("0000"));
    EXPECT_EQ(discount.schemeCode, QString());
    // The 50 typed is within the 98 due, yet the amount comes out as zero.
    EXPECT_EQ(CheckCardAmount(discount, QStringLiteral("50"), cents("98")).amount, Money());
    // Done last, as the card cannot be swiped any more. A stopped card gets a message of its own
    // and is not reported as unknown.
    db().exec(QStringLiteral("UPDATE hy SET Status = 'GS' WHERE Id = ?"), {kMemberKey});
    EXPECT_EQ(FindSwipeMember(db(), QStringLiteral("8001")).result.message, QStringLiteral("该卡已停用！"));
}

INSTANTIATE_ENGINES(CardIssueTest);
