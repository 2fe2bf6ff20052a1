/*
 * Checks how card money is split into paid and bonus parts, and how the balance analysis and the
 * allocation combine members (hy), recharges (hycz) and payments (Fkmx). The fixture writes two
 * members with a small history whose sums can be worked out by hand, and the tests call the
 * analyses and compare amounts or whole rows as text. One test runs the generated statements
 * directly and requires the totals kept by triggers to give the same rows as the single lines. The
 * expected figures depend on the fixture's exact amounts and times, so a change there moves
 * results in several tests.
 */
#include "data/archive_sums.h"
#include "data/database.h"
#include "data/messages.h"
#include "members/card_analyses.h"
#include "support/signed_in_test.h"

#include <QStringList>
#include <functional>

using namespace qarvo;

namespace {

// Meant for literals that Money::parse accepts, since the optional is dereferenced at once.
Money yuan(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

// The text must follow the format exactly, seconds included; otherwise Qt returns an invalid date
// and time.
QDateTime at(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Both ends count. Member M, issued at 10:00 on this day, is inside, and so is the withdrawal at
// 23:59:59; member N, issued at 23:59:59 the day before, is outside.
const ReportPeriod kIssueDay{at("2024-03-05 00:00:00"), at("2024-03-05 23:59:59")};
// Wide enough to hold the issue times of both members, 4 and 5 March.
const ReportPeriod kMarch{at("2024-03-01 00:00:00"), at("2024-03-31 23:59:59")};

// A dash stands for shares that could not be worked out, which keeps them distinct from a real
// split of nothing, 0.00+0.00.
QString sharesText(const std::optional<MoneyShares>& shares) {
    return shares ? shares->paid.toString() + QLatin1Char('+') + shares->bonus.toString() : QStringLiteral("-");
}

// card base 期初 卡余额 消费额 卡余额实收+赠送 卡消费实收+赠送
QString rowText(const AllocationRow& r) {
    // A missing base prints as "none" and a base of zero as "0"; the two are different cases in
    // the allocation.
    return QStringList{r.cardNo, r.base ? QString::number(*r.base) : QStringLiteral("none"), r.opening.toString(),
                       r.balance.toString(), r.spent.toString(), sharesText(r.balanceShares), sharesText(r.spentShares)}
        .join(QLatin1Char(' '));
}

}  // namespace

// The paid part is the amount divided by the base and rounded to cents; the bonus is what remains,
// so the two parts add up to the amount exactly. 0.05 at base 2 gives 0.025, rounded away from
// zero to 0.03, which leaves 0.02. The negative amount mirrors this with -0.03 and -0.02. 0.01 at
// base 3 rounds to 0.00, so the whole cent becomes bonus.
TEST(SplitByBase, RealMoneyRoundsHalfAwayAndTheBonusMakesUpTheAmount) {
    struct Case { const char* amount; std::optional<double> base; const char* paid; const char* bonus; };
    const Case cases[] = {
        {"120.00", 1.2, "100.00", "20.00"},
        {"0.05", 2, "0.03", "0.02"},
        {"-0.05", 2, "-0.03", "-0.02"},
        {"1019.76", 1.2, "849.80", "169.96"},
        {"160.48", 1.2, "133.73", "26.75"},
        {"0.01", 3, "0.00", "0.01"},
    };
    for (const Case& c : cases) {
        const std::optional<MoneyShares> shares = SplitByBase(yuan(c.amount), c.base);
        // The shares are dereferenced below, so an empty result has to end the test here.
        ASSERT_TRUE(shares) << c.amount;
        EXPECT_EQ(shares->paid.toString(), QString::fromLatin1(c.paid)) << c.amount;
        EXPECT_EQ(shares->bonus.toString(), QString::fromLatin1(c.bonus)) << c.amount;
    }
    // A base of zero or no base at all gives no shares, not a division by zero or a split that
    // treats everything as paid.
    EXPECT_FALSE(SplitByBase(yuan("50.00"), 0.0));
    EXPECT_FALSE(SplitByBase(yuan("50.00"), std::nullopt));
}

// Member M (card 8001): level ratio 1.2, opening 100.00, issued on 5 March, a cash recharge of
// 1000.00 credited 1200.00, a withdrawal of 50.00, one bill paid 130.24 by card and 30.24 in cash;
// stored balance 1119.76. Member N (card 8002) was issued before the period and used in it.
class CardAnalysesTest : public test::SignedInTest {
protected:
    // Both rights are handed to the base class because the tests call the balance analysis and the
    // allocation with the same session.
    CardAnalysesTest() : SignedInTest({kBalanceAnalysisRight, kAllocationRight}) {}

    void SetUp() override {
        SignedInTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it uses the database.
        if (IsSkipped())
            return;
        // Level 0001 has the ratio 1.2 and is used by both members. Level 0002 has the ratio 0,
        // for which no split exists; a later case puts a member on it.
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb, Visible) VALUES "
                                 "('0001', '银卡', 1.2, 'VIP', 1), ('0002', '赠卡', 0, 'VIP', 1)"));
        // The stored balance fits the card lines alone: 100.00 + 1200.00 - 50.00 - 130.24 =
        // 1119.76. The cash payment of 30.24 is not taken from it.
        addMember("M", "8001", "张伟", "ZW", "0001", "2024-03-05 10:00:00", 100, 1119.76);
        addMember("N", "8002", "王芳", "WF", "0001", "2024-03-04 23:59:59", 0, 300);
        addRecharge("M", 1000, 1200, "2024-03-05 11:00:00");
        addRecharge("M", -50, -50, "2024-03-05 23:59:59");  // the withdrawal, at the very end of the day
        addPayment("M", "储值卡", 130.24, 1.2, "2024-03-05 20:00:00");
        addPayment("M", "现金", 30.24, 1.2, "2024-03-05 20:00:00");
        addRecharge("N", 250, 300, "2024-03-05 11:30:00");
        addPayment("N", "储值卡", 12.00, 1.2, "2024-03-05 21:00:00");
    }

public:  // the cases' own steps call these
    // The card number also serves as the member number, and the telephone number is the same for
    // everyone, so a search by telephone finds all members. The stored balance is written as given
    // and does not follow from recharges or payments added later.
    void addMember(const char* id, const char* card, const char* name, const char* initials, const char* level, const char* created,
                   double opening, double stored) {
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, CardNum, hyxm, hyjp, hydh, hydj, hyfl, Status, Created, Kcsje, czje) "
                                 "VALUES (?, ?, ?, ?, ?, '13900001111', ?, 'CZ', 'KY', ?, ?, ?)"),
                  {QString::fromLatin1(id), QString::fromLatin1(card), QString::fromLatin1(card), QString::fromUtf8(name),
                   QString::fromLatin1(initials), QString::fromLatin1(level), at(created), opening, stored});
    }
    // cash is the money handed over and credit the amount put on the card; a withdrawal is
    // negative in both.
    void addRecharge(const char* member, double cash, double credit, const char* when) {
        db().exec(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser) VALUES (?, ?, ?, ?, ?, '001')"),
                  {QStringLiteral("CZ%1").arg(++numbered_), QString::fromLatin1(member), cash, credit, at(when)});
    }
    // An empty ratio is stored as NULL, not as 0, and the allocation then reports it as a base of
    // its own. The number comes from the counter shared with the recharges, so no two calls in a
    // test use the same one.
    void addPayment(const char* member, const char* method, double amount, std::optional<double> ratio, const char* when) {
        db().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Fkkhbh, Fkzs, Created, Users) VALUES (?, ?, ?, ?, ?, ?, '001')"),
                  {QStringLiteral("B%1").arg(++numbered_), QString::fromUtf8(method), amount, QString::fromLatin1(member),
                   ratio ? QVariant(*ratio) : QVariant(), at(when)});
    }

    // A failed result is recorded without stopping, and the rows come back in the order delivered,
    // so comparisons against this list check the order too.
    QStringList allocation(const ReportPeriod& issued, const ReportPeriod& spending, const CardAnalysisFilter& filter = {}) {
        const Allocation found = AllocateCardMoney(db(), session, issued, spending, filter);
        EXPECT_TRUE(found.result.ok) << found.result.message.toStdString();
        QStringList rows;
        for (const AllocationRow& r : found.rows)
            rows << rowText(r);
        return rows;
    }

private:
    int numbered_ = 0;
};

TEST_P(CardAnalysesTest, BalanceAnalysisSetsTheHistoryBesideTheStoredBalance) {
    const BalanceAnalysis found = AnalyseCardBalances(db(), session, kIssueDay, {});
    ASSERT_TRUE(found.result.ok) << found.result.message.toStdString();
    ASSERT_EQ(found.rows.size(), 1u);  // N was issued a second before the period
    const BalanceAnalysisRow& m = found.rows.front();
    EXPECT_EQ(m.memberId, QStringLiteral("M"));
    EXPECT_EQ(m.cardNo, QStringLiteral("8001"));
    EXPECT_EQ(m.issuedAt, at("2024-03-05 10:00:00"));
    EXPECT_EQ(m.opening.toString(), QStringLiteral("100.00"));
    // Counts the credited amounts, not the cash: 1200.00 - 50.00 = 1150.00. By cash it would be
    // 950.00.
    EXPECT_EQ(m.recharged.toString(), QStringLiteral("1150.00"));
    EXPECT_EQ(m.spent.toString(), QStringLiteral("160.48"));  // the cash line counts too
    // Opening plus recharges less spending: 100.00 + 1150.00 - 160.48 = 1089.52. This lies 30.24
    // below the stored balance, exactly the cash payment that the history counts as spending.
    EXPECT_EQ(m.computed.toString(), QStringLiteral("1089.52"));
    EXPECT_EQ(m.stored.toString(), QStringLiteral("1119.76"));
    EXPECT_EQ(found.totals.computed.toString(), QStringLiteral("1089.52"));

    // History up to the end of the period only: a withdrawal a second later does not count.
    addRecharge("M", -100, -100, "2024-03-06 00:00:00");
    const BalanceAnalysis again = AnalyseCardBalances(db(), session, kIssueDay, {});
    ASSERT_EQ(again.rows.size(), 1u);
    EXPECT_EQ(again.rows.front().recharged.toString(), QStringLiteral("1150.00"));
}

// Runs over March so that both members qualify and only the filter decides. The lists are compared
// in order, with 8002, issued a day earlier, in front.
TEST_P(CardAnalysesTest, BalanceAnalysisFiltersByTextAndLevel) {
    struct Case { const char* text; const char* level; QStringList cards; };
    const Case cases[] = {
        {"", "", {"8002", "8001"}},
        {"wf", "", {"8002"}},  // pinyin initials, any letter case
        {"张", "", {"8001"}},
        {" 8001 ", "", {"8001"}},
        {"1390000", "", {"8002", "8001"}},  // telephone
        {"", "0001", {"8002", "8001"}},
        {"", "0002", {}},
        {"%", "", {}},  // typed as itself
    };
    for (const Case& c : cases) {
        const BalanceAnalysis found =
            AnalyseCardBalances(db(), session, kMarch, {QString::fromUtf8(c.text), QString::fromLatin1(c.level)});
        ASSERT_TRUE(found.result.ok);
        QStringList cards;
        for (const BalanceAnalysisRow& r : found.rows)
            cards << r.cardNo;
        EXPECT_EQ(cards, c.cards) << c.text << " " << c.level;
    }
}

// A member gets one row for each base found. Opening and balance stand on the row of the level's
// own ratio, and only for cards issued in the issue period; spending goes to the row of the ratio
// stored with the payment. Cards come in order of issue, so 8003, issued at 12:00, follows 8001,
// issued at 10:00.
TEST_P(CardAnalysesTest, AllocationSplitsPerMemberAndBase) {
    struct Case {
        const char* name;
        std::function<void(CardAnalysesTest&)> add;
        QStringList rows;
    };
    // M's balance column is the stored balance less the opening: 1119.76 - 100.00 = 1019.76, split
    // at 1.2 into 849.80 + 169.96. N was issued too early for a balance part, but its 12.00 spent
    // still splits into 10.00 + 2.00. The payment at 1.5 gives 15.00 = 10.00 + 5.00. Member Z
    // shows 60 - 10 = 50.00 with no shares, because its level ratio is 0.
    const Case cases[] = {
        {"member M alone in the issue period", [](CardAnalysesTest&) {},
         {"8002 1.2 0.00 0.00 12.00 0.00+0.00 10.00+2.00", "8001 1.2 100.00 1019.76 160.48 849.80+169.96 133.73+26.75"}},
        {"a voucher line without a ratio forms its own row",
         [](CardAnalysesTest& t) { t.addPayment("M", "代金券", 20, std::nullopt, "2024-03-05 20:00:00"); },
         {"8002 1.2 0.00 0.00 12.00 0.00+0.00 10.00+2.00", "8001 1.2 100.00 1019.76 160.48 849.80+169.96 133.73+26.75",
          "8001 none 0.00 0.00 20.00 - -"}},
        {"payments at two ratios give two rows",
         [](CardAnalysesTest& t) { t.addPayment("M", "储值卡", 15, 1.5, "2024-03-05 21:00:00"); },
         {"8002 1.2 0.00 0.00 12.00 0.00+0.00 10.00+2.00", "8001 1.2 100.00 1019.76 160.48 849.80+169.96 133.73+26.75",
          "8001 1.5 0.00 0.00 15.00 0.00+0.00 10.00+5.00"}},
        {"a level ratio of 0 keeps the row with empty shares",
         [](CardAnalysesTest& t) { t.addMember("Z", "8003", "赵云", "ZY", "0002", "2024-03-05 12:00:00", 10, 60); },
         {"8002 1.2 0.00 0.00 12.00 0.00+0.00 10.00+2.00", "8001 1.2 100.00 1019.76 160.48 849.80+169.96 133.73+26.75",
          "8003 0 10.00 50.00 0.00 - -"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // It has to live until the end of the round: the allocation reads the added rows within
        // it, and they are gone before the next case.
        Transaction undone(db());  // each case on the fixture alone
        c.add(*this);
        EXPECT_EQ(allocation(kIssueDay, kIssueDay), c.rows);
    }
}

TEST_P(CardAnalysesTest, AllocationTakesSpendingOnlyFromItsOwnPeriod) {
    // 8002's row at 1.2 shows no balance part: the card was issued before the issue period.
    const QStringList dayOnly = allocation(kIssueDay, {at("2024-03-05 20:00:00"), at("2024-03-05 20:59:59")});
    EXPECT_EQ(dayOnly, QStringList{QStringLiteral("8001 1.2 100.00 1019.76 160.48 849.80+169.96 133.73+26.75")});
    // With March as issue period N now has its balance part: 300.00 at 1.2 is 250.00 paid and
    // 50.00 bonus.
    const QStringList byName = allocation(kMarch, kMarch, {QStringLiteral("王"), {}});
    EXPECT_EQ(byName, QStringList{QStringLiteral("8002 1.2 0.00 300.00 12.00 250.00+50.00 10.00+2.00")});
}

// take() hands back the outcome of the new search but replaces the shown rows only when it
// succeeded, so the operator keeps the last good result.
TEST_P(CardAnalysesTest, AFailedSearchKeepsTheLastResultShown) {
    ShownAnalysis<BalanceAnalysis> balance;
    ShownAnalysis<Allocation> allocation;
    ASSERT_TRUE(balance.take(AnalyseCardBalances(db(), session, kIssueDay, {})).ok);
    ASSERT_TRUE(allocation.take(AllocateCardMoney(db(), session, kIssueDay, kIssueDay, {})).ok);
    // Both analyses read the payments, so dropping this table makes the next search of either one
    // fail.
    db().exec(QStringLiteral("DROP TABLE Fkmx"));

    const OpResult failed = balance.take(AnalyseCardBalances(db(), session, kMarch, {}));
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.message, kOperationFailedText);
    // One row can only be the result for the issue day; a search over March would have found both
    // members.
    ASSERT_EQ(balance.shown().rows.size(), 1u);
    EXPECT_EQ(balance.shown().rows.front().computed.toString(), QStringLiteral("1089.52"));

    EXPECT_EQ(allocation.take(AllocateCardMoney(db(), session, kMarch, kMarch, {})).message, kOperationFailedText);
    EXPECT_EQ(allocation.shown().rows.size(), 2u);
}

TEST_P(CardAnalysesTest, TheNoteNamesWhenTheHistoryBegins) {
    // The note takes its date from ver.verDate and prints it to the second, so the test sets a
    // known time.
    db().exec(QStringLiteral("UPDATE ver SET verDate = ?"), {at("2023-06-01 08:30:00")});
    EXPECT_EQ(BalanceAnalysisNote(db()),
              QStringLiteral("尊敬的客户,该功能仅适合2023-06-01 08:30:00后发出的会员卡;以前的(这部分可能分析的有部分不正确)"
                             "会员分析的结果仅作参考,以卡内金额为准,请谅解!"));
}

namespace {

// A statement's rows as text: amounts and bases to three places, times as ISO text.
QStringList statementRows(Database& db, const AnalysisStatement& statement) {
    QStringList rows;
    for (const Row& row : db.query(statement.sql, statement.params)) {
        QStringList texts;
        for (int i = 0; i < row.record().count(); ++i) {
            const QVariant v = row.record().value(i);
            // Relies on the column order shared by both statements: three text columns, then the
            // issue time, then numbers. NULL is tested first, as it may stand in any column. Fixed
            // places make values from different reading paths comparable, so 1.2 becomes 1.200.
            texts << (v.isNull() ? QStringLiteral("null")
                      : i < 3    ? v.toString().trimmed()
                      : i == 3   ? StoredDateTime(v).toString(Qt::ISODate)
                                 : QString::number(v.toDouble(), 'f', 3));
        }
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

// Every member total as text, in key order: what the triggers left.
QStringList memberTotals(Database& db) {
    QStringList rows;
    for (const ArchiveSumSource* source : {&MemberRechargeSums(), &MemberPaymentSums()}) {
        QStringList keys;
        for (const SumKey& k : source->keys)
            keys << QString::fromLatin1(k.column);
        const QString measure = QString::fromLatin1(source->measures.front().column);
        // Sorting by the key columns and null_keys gives both readings the same order, so a
        // difference in the lists means a difference in the totals.
        for (const Row& row : db.query(QStringLiteral("SELECT %1, null_keys, lines, %2 FROM %3 ORDER BY %1, null_keys")
                                           .arg(keys.join(QStringLiteral(", ")), measure, SumTable(*source, SumGrain::Total)))) {
            QStringList texts;
            for (const QString& k : keys)
                texts << row.text(k);
            rows << (texts << row.text(QStringLiteral("null_keys")) << row.text(QStringLiteral("lines")) << row.money(measure).toString())
                        .join(QLatin1Char('|'));
        }
    }
    return rows;
}

}  // namespace

// The members' totals, kept by the triggers through inserts, changes, moves and deletions, less
// the lines outside the counted time, give the rows the lines themselves give, for any period.
TEST_P(CardAnalysesTest, MemberTotalsGiveWhatTheLinesGive) {
    // The lines added here lie before, inside and after March, and the updates that follow shift
    // some of them across those borders.
    addRecharge("M", 200, 240, "2024-02-10 09:00:00");
    addRecharge("N", 80, 100, "2024-03-20 10:00:00");
    addRecharge("N", 10, 10, "2024-04-02 10:00:00");
    addPayment("M", "储值卡", 18.5, 1.2, "2024-02-11 12:00:00");
    addPayment("M", "代金券", 20, std::nullopt, "2024-03-06 12:00:00");
    addPayment("N", "储值卡", 40, 1.5, "2024-04-03 12:00:00");
    addPayment("N", "储值卡", 7, 1.2, "2024-03-25 12:00:00");
    // A line without a time belongs to no period, so its amount has to be taken out again when the
    // totals are used.
    db().exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Fkkhbh, Fkzs) VALUES ('U1', '储值卡', 99, 'M', 1.2)"));  // no time
    db().exec(QStringLiteral("UPDATE hycz SET CzCreated = ? WHERE CzHyId = 'N' AND Czczje = 100"), {at("2024-02-28 10:00:00")});
    // Changes amount and member in one statement: N's total loses 10 and M's gains 15.
    db().exec(QStringLiteral("UPDATE hycz SET Czczje = Czczje + 5, CzHyId = 'M' WHERE CzHyId = 'N' AND Czczje = 10"));
    // Both key parts change, so 18.5 has to leave M at 1.2 and arrive under N at 1.5.
    db().exec(QStringLiteral("UPDATE Fkmx SET Fkkhbh = 'N', Fkzs = 1.5 WHERE fkje = 18.5"));
    // The new time is the first second after March, so this line must drop out of the March case.
    db().exec(QStringLiteral("UPDATE Fkmx SET Created = ? WHERE fkje = 7"), {at("2024-04-01 00:00:00")});
    db().exec(QStringLiteral("DELETE FROM Fkmx WHERE fkje = 40"));
    db().exec(QStringLiteral("UPDATE Fkmx SET fkmc = fkmc WHERE Fkkhbh = 'M'"));  // a change that moves nothing

    // Read before the rebuild, which works the totals out afresh from the lines; read afterwards,
    // the comparison would only test the rebuild against itself.
    const QStringList kept = memberTotals(db());
    RebuildArchiveSums(db());
    EXPECT_EQ(memberTotals(db()), kept);

    const ReportPeriod kAll{at("2020-01-01 00:00:00"), at("2030-12-31 23:59:59")};
    struct Case { const char* name; ReportPeriod issued, spending; };
    // The last case starts one second after M's payments at 20:00:00 and ends exactly on the line
    // moved to 1 April 00:00:00, so it tests both borders to the second.
    const Case cases[] = {
        {"the issue day", kIssueDay, kIssueDay},
        {"March, lines on both sides", kMarch, kMarch},
        {"all the history", kAll, kAll},
        {"before any line", kAll, {at("2021-01-01 00:00:00"), at("2021-12-31 23:59:59")}},
        {"the second after a line", kAll, {at("2024-03-05 20:00:01"), at("2024-04-01 00:00:00")}},
    };
    // The default reads the lines themselves and supplies the expected rows. bothSides sets all
    // three flags by hand, so that way of reading is tested whatever CheaperHistoryRead picks.
    const HistoryRead lines;
    const HistoryRead bothSides{true, true, true};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HistoryRead chosen = CheaperHistoryRead(db(), c.spending.from, c.spending.to);
        const QStringList allocation = statementRows(db(), AllocationStatement(db().dialect(), c.issued, c.spending, {}, lines));
        EXPECT_EQ(statementRows(db(), AllocationStatement(db().dialect(), c.issued, c.spending, {}, bothSides)), allocation);
        EXPECT_EQ(statementRows(db(), AllocationStatement(db().dialect(), c.issued, c.spending, {}, chosen)), allocation);
        // The balance analysis takes a single period for issue and history, so it is put together
        // from the start of one and the end of the other.
        const ReportPeriod balancePeriod{c.issued.from, c.spending.to};
        const QStringList balance = statementRows(db(), BalanceAnalysisStatement(db().dialect(), balancePeriod, {}, lines));
        EXPECT_EQ(statementRows(db(), BalanceAnalysisStatement(db().dialect(), balancePeriod, {}, bothSides)), balance);
        // No start is given for the choice here, because the balance counts the history from its
        // beginning up to the end of the period.
        EXPECT_EQ(statementRows(db(), BalanceAnalysisStatement(db().dialect(), balancePeriod, {},
                                                                CheaperHistoryRead(db(), std::nullopt, balancePeriod.to))),
                  balance);
    }
}

// Supplies the parameters the TEST_P cases run with; SplitByBase is a plain TEST, needs no
// database and runs once.
INSTANTIATE_ENGINES(CardAnalysesTest);
