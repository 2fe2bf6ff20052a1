/*
 * Checks how money and points move on a member's card, from plain arithmetic to whole operations
 * on a database. The first two tests need no database; the others run for each engine and start
 * from a card holding 100.00. An operation gets the session and a prompter that answers its
 * questions, and is then judged by its outcome, the stored balance and the rows it wrote. For
 * refused operations, snapshots or row counts show that nothing was left behind. Document numbers
 * count up from 0000, so the expected ones depend on the order of the calls.
 */
#include "members/card_ledger.h"
#include "members/card_money_fixture.h"
#include "members/card_sale_commission.h"
#include "members/points.h"
#include "members/recharge.h"
#include "members/withdrawal.h"
#include "support/db_snapshot.h"
#include "support/lock_race.h"
#include "support/recording_report.h"
#include "support/refused_writes.h"

#include <QSet>

using namespace qarvo;
using test::cents;
using test::kMemberKey;

namespace {

// The tables whose rows differ between two snapshots.
QSet<QString> changedTables(const QStringList& before, const QStringList& after) {
    QSet<QString> out;
    // Entries are paired by position, so both snapshots must list the same tables in the same
    // order. The table name is the part of an entry before its first colon, and the set keeps a
    // table once however many of its entries differ.
    for (qsizetype i = 0; i < before.size(); ++i)
        if (before[i] != after[i])
            out.insert(before[i].section(QLatin1Char(':'), 0, 0));
    return out;
}

}  // namespace

// The credit is worked out first and the bonus is the credit less the cash, so the two cannot
// drift apart: 0.01 at 1.5 is 0.015, rounds to 0.02 and leaves a bonus of 0.01. A double holds
// 1.15 as slightly less than 1.15, so cutting the product with 200.00 instead of rounding it could
// lose a cent. Negative cash keeps its sign: -120.00 less -100.00 is -20.00.
TEST(RechargeFigures, CreditIsCashTimesRatioRoundedHalfAwayToCents) {
    struct Case { double ratio; const char* cash; const char* credit; const char* bonus; };
    const Case cases[] = {
        {1.2, "1000.00", "1200.00", "200.00"},   // R1
        {1.15, "200.00", "230.00", "30.00"},     // R2: not 229.99
        {1.5, "0.01", "0.02", "0.01"},           // R3
        {1.2, "-100.00", "-120.00", "-20.00"},
    };
    for (const Case& c : cases) {
        const QString credit = RechargeCreditText(QString::fromLatin1(c.cash), c.ratio);
        EXPECT_EQ(credit, QString::fromLatin1(c.credit)) << c.cash;
        EXPECT_EQ(RechargeBonusText(QString::fromLatin1(c.cash), credit), QString::fromLatin1(c.bonus)) << c.cash;
    }
    // Unreadable cash gives an empty credit text, whereas unreadable input to the bonus gives a
    // plain zero amount.
    EXPECT_EQ(RechargeCreditText(QStringLiteral("abc"), 1.2), QString());
    EXPECT_EQ(RechargeBonusText(QString(), QStringLiteral("x")), QStringLiteral("0.00"));
}

// The method's text selects the rule. With "%" the value is a percentage, so 5 on 1000.00 gives
// 50.00; with "元" it is the amount itself, so 30 on 1000.00 gives 30.00 and not 300.00. A method
// that is neither of these earns 0.00.
TEST(CardSaleCommissionRule, PercentOfTheBaseOrAFixedAmount) {
    struct Case { const char* method; double value; const char* base; const char* expected; };
    const Case cases[] = {
        {"%", 5, "1000.00", "50.00"},  // C1
        {"%", 5, "0.90", "0.05"},      // 0.045 rounds away from zero
        {"元", 30, "1000.00", "30.00"},
        {"次", 30, "1000.00", "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardSaleCommission(QString::fromUtf8(c.method), c.value, cents(c.base)).toString(), QString::fromLatin1(c.expected))
            << c.method << c.base;
}

// Shares its name with the fixture it extends, so the base has to be written with its namespace.
// The database tests below belong to this class.
class CardMoneyTest : public test::CardMoneyTest {
protected:
    // Reads the points stored on the member's own row, to be held against the figure that
    // RebuiltPoints works out.
    double pointsNow() { return db().scalar(QStringLiteral("SELECT dqjf FROM hy WHERE Id = ?"), {kMemberKey}).toDouble(); }
};

// Follows one recharge through the confirmation, the balance, the recharge row and the commission
// line. The rules are added before the snapshot is taken, so they do not show up as changes made
// by the recharge.
TEST_P(CardMoneyTest, RechargeCreditsTheCardAndWritesItsRowsOnly) {
    addRule("充值提成", "储值卡", "%", 5);
    addRule("充值提成", "折扣卡", "元", 99);  // another card type: not this recharge's
    addRule("办卡时提成", "储值卡", "元", 30);  // another occasion
    const QStringList before = test::DatabaseSnapshot(db());
    // The typed values are deliberately untidy: the cash has no decimals and the remark has spaces
    // around it, which must be gone in the stored row.
    RechargeRequest request{kMemberKey, QStringLiteral("1000"), QStringLiteral("1200.00"), QStringLiteral("301"),
                            QStringLiteral("现金"), QStringLiteral("  春节 "), false};
    const RechargeOutcome outcome = Recharge(db(), session, prompter, request);
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_EQ(outcome.result.message, QStringLiteral("储值成功！"));
    EXPECT_EQ(prompter.shown.first(), QStringLiteral("将会向会员张伟的卡内充值1200.00元,是否继续？"));
    EXPECT_EQ(outcome.number, QStringLiteral("CZ2403050000"));
    // The card gains the credit, not the cash: 100.00 + 1200.00 = 1300.00.
    EXPECT_EQ(balance(), cents("1300.00"));
    // Compares the exact set of tables, so a write to a further table fails the test just as a
    // missing one does.
    EXPECT_EQ(changedTables(before, test::DatabaseSnapshot(db())),
              (QSet<QString>{QStringLiteral("hy"), QStringLiteral("hycz"), QStringLiteral("Card_Tcmx"), QStringLiteral("op_tokens")}));

    // Needs no condition, because the recharge above wrote the only row this table holds here.
    const auto row = db().queryOne(QStringLiteral("SELECT * FROM hycz"));
    EXPECT_EQ(row->text(QStringLiteral("CzHyId")), kMemberKey);
    EXPECT_EQ(row->money(QStringLiteral("Czssje")), cents("1000"));
    EXPECT_EQ(row->money(QStringLiteral("Czczje")), cents("1200"));
    EXPECT_EQ(row->text(QStringLiteral("CzUser")), session.operatorNo);  // the number: the handover selects by it
    EXPECT_EQ(row->text(QStringLiteral("CzRemark")), QStringLiteral("春节"));
    EXPECT_EQ(row->text(QStringLiteral("Czbm")), QStringLiteral("301"));
    EXPECT_EQ(row->text(QStringLiteral("CZsyd")), QStringLiteral("0001"));
    EXPECT_EQ(row->text(QStringLiteral("Czjbbc")), QStringLiteral("*"));
    EXPECT_EQ(row->text(QStringLiteral("CzDdmc")), QStringLiteral("一楼大厅"));
    EXPECT_EQ(row->text(QStringLiteral("CZfs")), QStringLiteral("现金"));
    // Both times must be the fixture's card time, so neither may come from the computer's own
    // clock.
    EXPECT_EQ(row->dateTime(QStringLiteral("CzCreated")), test::kCardTime);
    EXPECT_EQ(row->dateTime(QStringLiteral("Czjbsj")), test::kCardTime);

    const auto lines = db().query(QStringLiteral("SELECT * FROM Card_Tcmx"));
    // Three rules exist but only one fits both the occasion and the card type, hence one line. The
    // check stops the test here, because the lines below read the first element.
    ASSERT_EQ(lines.size(), 1u);
    // The commission is taken on the cash received: 5% of 1000 is 50, while 5% of the credit would
    // be 60.
    EXPECT_EQ(lines[0].money(QStringLiteral("sktcje")), cents("50"));
    EXPECT_EQ(lines[0].text(QStringLiteral("Tcdh")), QStringLiteral("CZ2403050000"));
    EXPECT_EQ(lines[0].text(QStringLiteral("sktcd")), QStringLiteral("充值提成"));
    EXPECT_EQ(lines[0].text(QStringLiteral("skr")), session.operatorNo);
    EXPECT_EQ(lines[0].text(QStringLiteral("skid")), kMemberKey);
    EXPECT_EQ(lines[0].text(QStringLiteral("skbc")), QStringLiteral("*"));

    // The next recharge takes the next number; F8 reprints the newest.
    request.introducer.clear();
    // The final digits move from 0000 to 0001, which shows that the first recharge is counted when
    // the next number is made.
    EXPECT_EQ(Recharge(db(), session, prompter, request).number, QStringLiteral("CZ2403050001"));
    EXPECT_TRUE(ReprintLastRecharge(db(), session, kMemberKey).ok);
    EXPECT_EQ(ReprintLastRecharge(db(), session, QString()).message, QStringLiteral("请刷卡后再执行此操作！"));
}

TEST_P(CardMoneyTest, ALevelWithAFixedRatioDecidesTheCreditAndAnIntroducerWithoutRuleEarnsNothing) {
    // Moves the member to a level with its own ratio before the recharge reads it.
    db().exec(QStringLiteral("UPDATE hy SET hydj = '0002' WHERE Id = ?"), {kMemberKey});
    addRule("充值提成", "储值卡", "%", 5);  // for level 0001 only
    // The typed credit of 999 is passed on purpose. It must be dropped in favour of the level's
    // own figure, 200 * 1.15 = 230.00, and the balance then goes from 100.00 to 330.00.
    const RechargeOutcome outcome = Recharge(db(), session, prompter,
                                             {kMemberKey, QStringLiteral("200"), QStringLiteral("999"), QStringLiteral("301"),
                                              QStringLiteral("现金"), QString(), false});
    ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
    EXPECT_EQ(outcome.credit, cents("230.00"));  // R2 through the level
    EXPECT_EQ(balance(), cents("330.00"));
    // An introducer was given, but the one rule belongs to the other level, so no line is written,
    // not even one for zero.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Card_Tcmx")), 0);
}

// The credit of -120.00 is added to the balance: 150.00 becomes 30.00, and 100.00 would become
// -20.00, which is accepted only when the card allows an overdraft.
TEST_P(CardMoneyTest, ANegativeCreditNeverTakesACardWithoutOverdraftBelowZero) {
    struct Case { const char* balance; bool overdraft; bool ok; const char* after; };
    const Case cases[] = {  // R4: ratio 1.2, cash -100.00
        {"150.00", false, true, "30.00"},
        {"100.00", false, false, "100.00"},
        {"100.00", true, true, "-20.00"},
    };
    for (const Case& c : cases) {
        db().exec(QStringLiteral("DELETE FROM hycz"));
        setBalance(c.balance, c.overdraft);
        // Taken after the balance is set, so that a refusal is compared with this case's own
        // starting point.
        const QStringList before = test::DatabaseSnapshot(db());
        const RechargeOutcome outcome = Recharge(db(), session, prompter,
                                                 {kMemberKey, QStringLiteral("-100.00"), QStringLiteral("-120.00"), QString(),
                                                  QStringLiteral("现金"), QString(), false});
        EXPECT_EQ(outcome.result.ok, c.ok) << c.balance;
        EXPECT_EQ(balance(), cents(c.after)) << c.balance;
        if (!c.ok) {
            EXPECT_EQ(outcome.result.message, QStringLiteral("卡内充值有误！"));
            EXPECT_TRUE(test::DatabaseSnapshot(db()) == before);
        }
    }
}

// Each case spoils one thing about a recharge that would otherwise go through: the member, the
// cash, the credit or the answer. A credit of 0.00 and one that is no number have different
// messages.
TEST_P(CardMoneyTest, RechargeRefusalsWriteNothing) {
    struct Case { const char* member; const char* cash; const char* credit; bool yes; const char* message; };
    const Case cases[] = {
        {"", "100", "120", true, "充值的会员信息不存在！"},
        {"2403050001", "100", "120", true, "该卡非储值卡,不能充值！"},
        {"2403059999", "100", "120", true, "会员信息不存在,充值失败！"},
        {"2403050000", "abc", "120", true, "实收金额有误！"},
        {"2403050000", "100", "0.00", true, "卡内充值不能为零！"},
        {"2403050000", "100", "12x", true, "卡内充值有误！"},
        {"2403050000", "100", "120", false, ""},
    };
    // One snapshot serves all the cases, since none of them may change the database.
    const QStringList before = test::DatabaseSnapshot(db());
    for (const Case& c : cases) {
        // Without a queued answer the prompter agrees to the question. An answer queued for a case
        // that stops earlier would stay behind and be taken by a later one.
        if (!c.yes)
            prompter.answer(false);  // only this case gets as far as the question
        const RechargeOutcome outcome = Recharge(db(), session, prompter,
                                                 {QString::fromLatin1(c.member), QString::fromLatin1(c.cash),
                                                  QString::fromLatin1(c.credit), QString(), QStringLiteral("现金"), QString(), false});
        EXPECT_FALSE(outcome.result.ok) << c.message;
        // Declining the question is a failed result with an empty message, unlike the other
        // refusals, which state their reason.
        EXPECT_EQ(outcome.result.message, QString::fromUtf8(c.message));
    }
    EXPECT_TRUE(test::DatabaseSnapshot(db()) == before);
}

// The limit itself is still allowed: 100,000 brings only the usual question, 150,000 brings a
// second one. With a ceiling of 500, a recharge of 600 goes through only if both are answered yes.
TEST_P(CardMoneyTest, ARechargeAboveTheCeilingIsAskedTwice) {
    struct Case { const char* ceiling; const char* cash; std::vector<bool> answers; int questions; bool done; };
    const Case cases[] = {
        {nullptr, "150000", {true, false}, 2, false},  // the default ceiling of 100,000
        {nullptr, "100000", {true}, 1, true},
        {"500", "600", {true, false}, 2, false},
        {"500", "600", {true, true}, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cash);
        // Removes the previous case's setting, so that a case without a ceiling really meets a
        // missing row and falls back to the default.
        db().exec(QStringLiteral("DELETE FROM xtcs WHERE code = ?"), {kRechargeCeilingParameter});
        if (c.ceiling)
            db().exec(QStringLiteral("INSERT INTO xtcs (code, Intvalue) VALUES (?, ?)"), {kRechargeCeilingParameter, QString::fromLatin1(c.ceiling).toInt()});
        // Recharges of earlier cases stay in the table, so the check below looks at the difference
        // and not at the total.
        const int rechargesBefore = db().scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")).toInt();
        prompter.shown.clear();
        for (bool yes : c.answers)
            prompter.answer(yes);
        // Cash and credit carry the same text, so the ceiling meets the same figure whichever of
        // the two it is compared with.
        const RechargeOutcome outcome = Recharge(db(), session, prompter,
                                                 {kMemberKey, QString::fromLatin1(c.cash), QString::fromLatin1(c.cash), QString(),
                                                  QStringLiteral("现金"), QString(), false});
        EXPECT_EQ(outcome.result.ok, c.done);
        // Counts questions by a phrase in their wording. A message holding both phrases would
        // count twice, so changing the wording of a question can upset this sum.
        EXPECT_EQ(prompter.shown.filter(QStringLiteral("是否继续")).size() + prompter.shown.filter(QStringLiteral("上限")).size(),
                  c.questions);
        EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM hycz")).toInt(), rechargesBefore + (c.done ? 1 : 0));
    }
}

TEST_P(CardMoneyTest, CardLookupsIgnoreLetterCaseAndRefuseUnusableCards) {
    db().exec(QStringLiteral("UPDATE hy SET hybh = 'AB8001' WHERE Id = ?"), {kMemberKey});
    // The spaces and the small letters both have to be overcome to find the card stored as AB8001.
    const MemberLookup typed = LoadRechargeMember(db(), QStringLiteral(" ab8001 "), CardEntry::Typed);
    ASSERT_TRUE(typed.result.ok);
    EXPECT_EQ(typed.member->id, kMemberKey);
    EXPECT_EQ(LoadWithdrawalMember(db(), QStringLiteral("8002")).result.message, QStringLiteral("非储值卡或已停用！"));
    db().exec(QStringLiteral("UPDATE hy SET Status = 'GS' WHERE Id = ?"), {kMemberKey});
    // The same stopped card gives a different message when its number was typed than when it was
    // read, so the way of entry must reach the lookup.
    EXPECT_EQ(LoadRechargeMember(db(), QStringLiteral("AB8001"), CardEntry::Typed).result.message, QStringLiteral("该卡已停用！"));
    EXPECT_EQ(LoadRechargeMember(db(), QStringLiteral("AB8001"), CardEntry::Read).result.message, QStringLiteral("非储值卡或已停用！"));
    EXPECT_EQ(LoadWithdrawalMember(db(), QStringLiteral("AB8001")).result.message, QStringLiteral("非储值卡或已停用！"));
    EXPECT_EQ(LoadRechargeMember(db(), QStringLiteral("NOCARD"), CardEntry::Typed).result.message, QStringLiteral("没有可操作的会员信息！"));
    // A second card differing only in letter case is refused by the database itself.
    EXPECT_THROW(db().exec(QStringLiteral("INSERT INTO hy (Id, hybh) VALUES ('2403050009', 'ab8001')")), DbError);
}

// The amount is taken off the balance, so a negative one adds to it: 100.00 less -20.00 is 120.00.
// Taking exactly the whole balance is allowed, one cent more is not.
TEST_P(CardMoneyTest, WithdrawalNeverOverdrawsAndANegativeAmountPaysIn) {
    struct Case { const char* amount; bool ok; const char* message; const char* after; };
    const Case cases[] = {  // W1, balance 100.00
        {"100.00", true, "取现成功！", "0.00"},
        {"100.01", false, "取现金额超过卡内余额！", "100.00"},
        {"-20.00", true, "取现成功！", "120.00"},
        {"0", false, "取现金额不能为0！", "100.00"},
        {"1o", false, "取现金额有误！", "100.00"},
    };
    for (const Case& c : cases) {
        // Leaves the table empty for each case, so that a row count of one or zero tells whether
        // this withdrawal was written.
        db().exec(QStringLiteral("DELETE FROM hycz"));
        setBalance("100.00", true);  // the card's overdraft does not count here
        const WithdrawalOutcome outcome = Withdraw(db(), session, prompter, kMemberKey, cents("100.00"), QString::fromLatin1(c.amount));
        EXPECT_EQ(outcome.result.ok, c.ok) << c.amount;
        EXPECT_EQ(outcome.result.message, QString::fromUtf8(c.message)) << c.amount;
        EXPECT_EQ(balance(), cents(c.after)) << c.amount;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM hycz")), c.ok ? 1 : 0) << c.amount;
        // Only the paying-in case goes on to have its row examined. The text is wrapped because
        // comparing two plain character pointers would compare addresses.
        if (QByteArray(c.amount) != "-20.00")
            continue;
        const auto row = db().queryOne(QStringLiteral("SELECT * FROM hycz"));
        ASSERT_TRUE(row);
        // A withdrawal's number has no letters in front, whereas a recharge's starts with CZ.
        EXPECT_EQ(row->text(QStringLiteral("Czdh")), QStringLiteral("2403050000"));
        // The row holds the change to the card, so its sign is the reverse of the amount typed:
        // -20.00 is stored as 20.00.
        EXPECT_EQ(row->money(QStringLiteral("Czssje")), cents("20.00"));
        EXPECT_EQ(row->money(QStringLiteral("Czczje")), cents("20.00"));
        EXPECT_EQ(row->text(QStringLiteral("CzUser")), session.operatorNo);
        EXPECT_EQ(row->text(QStringLiteral("CzRemark")), QStringLiteral("*"));
        EXPECT_EQ(row->text(QStringLiteral("Czjbbc")), QStringLiteral("*"));
    }

    // The balance shown is stale: the stored one decides, whatever Ktz says.
    setBalance("50.00", true);
    const QStringList before = test::DatabaseSnapshot(db());
    // 60 would fit the 100.00 passed in as the balance shown, but not the 50.00 that is stored.
    EXPECT_EQ(Withdraw(db(), session, prompter, kMemberKey, cents("100.00"), QStringLiteral("60")).result.message,
              QStringLiteral("取现金额超过卡内余额！"));
    EXPECT_TRUE(test::DatabaseSnapshot(db()) == before);
}

TEST_P(CardMoneyTest, TwoStationsWithdrawingTheSameMoneyGetItOnce) {
    // Sized beforehand, so that each station writes to its own element and the vector never moves.
    std::vector<WithdrawalOutcome> outcomes(2);
    test::LockRace race(testDatabase(), test::kCardTime);
    // Each station works through its own database connection, and the first is expected to win. It
    // leaves 100.00 - 60.00 = 40.00, so the second must be judged by that balance and not by the
    // 100 it was shown.
    race.run([&](Database& station) { outcomes[0] = Withdraw(station, session, prompter, kMemberKey, cents("100"), QStringLiteral("60")); },
             [&](Database& station) { outcomes[1] = Withdraw(station, session, prompter, kMemberKey, cents("100"), QStringLiteral("60")); });
    EXPECT_TRUE(outcomes[0].result.ok) << outcomes[0].result.message.toStdString();  // W2
    EXPECT_EQ(outcomes[1].result.message, QStringLiteral("取现金额超过卡内余额！"));
    EXPECT_EQ(balance(), cents("40.00"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM hycz")), 1);
}

// The card is reported lost after the withdrawal window read it: the withdrawal finds out itself.
TEST_P(CardMoneyTest, AWithdrawalFromACardReportedLostMeanwhilePaysNothing) {
    // Read while the card is still usable. The key and balance kept here play the part of an open
    // window's outdated data.
    const MemberLookup shown = LoadWithdrawalMember(db(), QStringLiteral("8001"));
    ASSERT_TRUE(shown.result.ok);
    for (const char* state : {"GS", "JY"}) {
        db().exec(QStringLiteral("UPDATE hy SET Status = ? WHERE Id = ?"), {QString::fromLatin1(state), kMemberKey});
        // Tries both directions, because paying in with a negative amount must be refused on a
        // stopped card just as paying out is.
        for (const char* amount : {"60", "-20"}) {
            const WithdrawalOutcome outcome =
                Withdraw(db(), session, prompter, shown.member->id, shown.member->balance, QString::fromLatin1(amount));
            EXPECT_EQ(outcome.result.message, QStringLiteral("非储值卡或已停用！")) << state << amount;
            EXPECT_EQ(outcome.focus, WithdrawalFocus::Card) << state << amount;
        }
    }
    EXPECT_EQ(balance(), cents("100.00"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM hycz")), 0);
}

// F8 prints the newest recharge of the member by this operator, not a later withdrawal.
TEST_P(CardMoneyTest, F8ReprintsTheLastRechargeNotALaterWithdrawal) {
    // It is not handed to the calls below, yet their print jobs arrive in it, so it has to exist
    // before anything is printed.
    test::RecordingReportOutput printed;
    db().exec(QStringLiteral("INSERT INTO Syd (Sydbm, Sydmc, sy_dyj) VALUES ('0001', '前台', TRUE)"));
    const RechargeRequest request{kMemberKey, QStringLiteral("100"), QStringLiteral("120"), {}, QStringLiteral("现金"), {}, false};
    ASSERT_TRUE(Recharge(db(), session, prompter, request).result.ok);
    // Moves the clock on by a minute, so that the withdrawal is clearly the later row and would be
    // picked by a search for the newest row of either kind.
    db().pinClock(test::kCardTime.addSecs(60));
    ASSERT_TRUE(Withdraw(db(), session, prompter, kMemberKey, cents("220"), QStringLiteral("30")).result.ok);
    ASSERT_TRUE(ReprintLastRecharge(db(), session, kMemberKey).ok);
    // One job after three operations means that only the reprint printed; the recharge and the
    // withdrawal sent nothing.
    ASSERT_EQ(printed.jobs.size(), 1u);
    EXPECT_EQ(printed.jobs[0].data.variables.at(QStringLiteral("账单号")), QStringLiteral("CZ2403050000"));
}

// Holds the stored balance and points against figures rebuilt from the history, after each failure
// and each success. Were an operation to keep its balance change while its insert is refused, or
// the other way round, the two would part.
TEST_P(CardMoneyTest, BalancesEqualTheirHistoryAfterOperationsThatFailAtEveryStatement) {
    addRule("充值提成", "储值卡", "%", 5);
    // Prepares three tables to refuse an insert by the value in the named column. Nothing is
    // refused until a value is registered inside the loop.
    test::RefuseInserts(db(), QStringLiteral("hycz"), QStringLiteral("Czdh"));
    test::RefuseInserts(db(), QStringLiteral("Card_Tcmx"), QStringLiteral("ygdm"));
    test::RefuseInserts(db(), QStringLiteral("JFmx"), QStringLiteral("jfzdh"));
    const PointsChange points{QStringLiteral("8001"), kMemberKey, QStringLiteral("12"), QStringLiteral("活动")};
    const RechargeRequest recharge{kMemberKey, QStringLiteral("1000"), QStringLiteral("1200"), QStringLiteral("301"),
                                   QStringLiteral("现金"), QString(), false};
    // Each step is tried with each of its inserts refused in turn, then goes through (the last
    // one is refused by the balance itself).
    struct Step { QStringList refused; std::function<bool()> run; };
    // The steps build on each other and must stay in this order. A failed attempt must not use up
    // a number: the first recharge fails twice and still has to get CZ2403050000, otherwise the
    // refusal of CZ2403050001 in the third step would miss its insert.
    const Step steps[] = {
        {{QStringLiteral("CZ2403050000"), QStringLiteral("301")}, [&] { return Recharge(db(), session, prompter, recharge).result.ok; }},
        {{QStringLiteral("2403050000")},
         [&] { return Withdraw(db(), session, prompter, kMemberKey, cents("2000"), QStringLiteral("50")).result.ok; }},
        {{QStringLiteral("CZ2403050001"), QStringLiteral("301")}, [&] { return Recharge(db(), session, prompter, recharge).result.ok; }},
        {{QStringLiteral("CJ2403050000")}, [&] { return AdjustPoints(db(), session, prompter, points).ok; }},
        {{}, [&] { return Withdraw(db(), session, prompter, kMemberKey, cents("5000"), QStringLiteral("5000")).result.ok; }},
    };
    for (const Step& step : steps) {
        for (const QString& value : step.refused) {
            test::Refuse(db(), value);
            EXPECT_FALSE(step.run()) << value.toStdString();
            EXPECT_EQ(balance(), RebuiltBalance(db(), kMemberKey)) << value.toStdString();
            EXPECT_EQ(pointsNow(), RebuiltPoints(db(), kMemberKey)) << value.toStdString();
            // Lifts the refusal, so that the next value is tried alone and the final run of the
            // step can succeed.
            db().exec(QStringLiteral("DELETE FROM test_refused"));
        }
        // An empty list marks the step that must fail by itself: it asks for 5000 and claims that
        // much is shown, but the card holds 2450.00.
        EXPECT_EQ(step.run(), !step.refused.isEmpty());
        EXPECT_EQ(balance(), RebuiltBalance(db(), kMemberKey));
        EXPECT_EQ(pointsNow(), RebuiltPoints(db(), kMemberKey));
    }
    EXPECT_EQ(balance(), cents("2450.00"));  // 100 + 1200 - 50 + 1200, the last withdrawal refused
    EXPECT_EQ(RebuiltPoints(db(), kMemberKey), 12.0);
}

INSTANTIATE_ENGINES(CardMoneyTest);
