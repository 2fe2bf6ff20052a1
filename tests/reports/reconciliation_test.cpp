// Bills settled through the desk's own operations, recharges and a handover: every report must
// agree with the shift's money and with plain sums over the archive.

#include "billing/settlement_fixture.h"
#include "reports/business_summary.h"
#include "reports/rankings.h"
#include "reports/settled_bills.h"

using namespace qarvo;
using test::kSettlementTime;
using test::yuan;

namespace {

const QString kMember = QStringLiteral("2403050000");
const QString kBankCard = QStringLiteral("银行卡");
// A stored method name with quotes and a bracket: it must stay a value, never SQL.
const QString kOddMethod = QStringLiteral("现金'\"]");
// The handover falls on the same day as the settlements but is a moment of its own, so a report by
// handover time can be told from one by settlement time.
const QDateTime kHandover(QDate(2024, 3, 5), QTime(23, 0, 0));

// A missing method gives -1 cent, which matches none of the expected amounts, so it cannot pass
// for a method with a zero sum. The first match wins; a method listed twice has to be caught by
// the count of entries.
Money sumOf(const std::vector<MethodSum>& sums, const QString& method) {
    for (const MethodSum& s : sums)
        if (s.method == method)
            return s.amount;
    return Money::fromCents(-1);
}

class ReconciliationTest : public test::SettlementTest {
protected:
    // The order matters: the member and the two payment methods must exist before the bills are
    // settled with them, and the handover stamp comes last so that it reaches all the rows.
    void SetUp() override {
        SettlementTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* right : {"jzdcx", "yyzhtj", "spphtj", "xmfltj", "hyphtj"})
            session.permissions.grant(QString::fromLatin1(right));
        db().exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '银卡', 1, 'VIP')"));
        // The balance of 250 covers the 100 that the first bill takes from the card.
        db().exec(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, hyjp, hydj, Status, czje, xfze, dqjf, Ktz, kjf, Created, jbsj) "
                                 "VALUES (?, '8001', '张伟', 'ZW', '0001', 'KY', 250, 0, 0, FALSE, FALSE, ?, ?)"),
                  {kMember, kSettlementTime, kSettlementTime});
        db().exec(QStringLiteral("INSERT INTO Fkfs (FKbm, Fkfsmc, fkfspl, Status, Fkfsqy) VALUES "
                                 "('05', ?, 5, FALSE, '启用'), ('06', ?, 6, FALSE, '启用')"),
                  {kBankCard, kOddMethod});

        // B1: member, foot bath, teas, complimentary fruit, cigarettes under the first scheme.
        bookFirstBill();
        // The payments add up to 130.24, what remains of this bill after the discount and the
        // gift. Paying in two parts puts amounts into two columns of the same bill.
        settle(QStringLiteral("101"), firstScheme(), kMember, {{kCardMethod, yuan("100")}, {kCashMethod, yuan("30.24")}});
        // B2: walk-in, two teas, paid with the odd method.
        checkIn(QStringLiteral("102"));
        book(QStringLiteral("102"), QStringLiteral("TEA"), "2");
        // The only bill without a member. Its 30 is the difference between the totals of all the
        // bills and those of the member ranking.
        settle(QStringLiteral("102"), DiscountChoice::none(), {}, {{kOddMethod, yuan("30")}});
        // B3: member, one foot bath, cash and bank card.
        checkIn(QStringLiteral("103"));
        book(QStringLiteral("103"), QStringLiteral("F"), "1", QStringLiteral("201"));
        settle(QStringLiteral("103"), DiscountChoice::none(), kMember, {{kCashMethod, yuan("48")}, {kBankCard, yuan("50")}});

        // The first recharge receives 200 and credits 250, the second 100 and 100. The gap of 50
        // keeps the received and credited sums from being mistaken for each other.
        db().exec(QStringLiteral("INSERT INTO hycz (Czdh, CzHyId, Czssje, Czczje, CzCreated, CzUser, CZfs, Czjbsj, Czrjsj) VALUES "
                                 "('C1', ?, 200, 250, ?, '001', '现金', ?, ?), ('C2', ?, 100, 100, ?, '001', ?, ?, ?)"),
                  {kMember, kSettlementTime, kSettlementTime, kSettlementTime, kMember, kSettlementTime, kBankCard,
                   kSettlementTime, kSettlementTime});
        // The handover stamps the shift's rows with its moment.
        for (const char* table : {"Jzzd", "Fkmx", "lbxf", "hy"})
            db().exec(QStringLiteral("UPDATE %1 SET jbsj = ?, jbbc = 'B1'").arg(QString::fromLatin1(table)), {kHandover});
        // Recharges use their own column names and so need their own statement. Like the updates
        // above it has no WHERE, as all rows of the test belong to one shift.
        db().exec(QStringLiteral("UPDATE hycz SET Czjbsj = ?, Czjbbc = 'B1'"), {kHandover});
    }

    // A failed assertion here leaves only this helper and SetUp goes on, so the list of bill
    // numbers would then be too short for the tests that index it.
    void settle(const QString& room, const DiscountChoice& choice, const QString& member, std::vector<PaymentAmount> payments) {
        const CheckoutState bill = openBill(room, choice);
        SettlementRequest request;
        request.payments = std::move(payments);
        request.memberId = member;
        request.memberName = member.isEmpty() ? QStringLiteral("无") : QStringLiteral("张伟");
        const SettlementOutcome outcome = Settle(db(), session, bill, request);
        ASSERT_TRUE(outcome.result.ok) << outcome.result.message.toStdString();
        bills << outcome.billNumber;
    }

    // Both ends are included, so the last second of the day is named instead of the next midnight.
    static ReportPeriod day() { return {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 59))}; }

    // Numbers in the order of settlement: index 0 is the member's first bill, 1 the walk-in, 2 the
    // member's second.
    QStringList bills;
};

TEST_P(ReconciliationTest, SettledBillsPivotEveryMethodIntoItsColumn) {
    SettledBillsFilter filter;
    filter.period = day();
    const SettledBillsResult found = QuerySettledBills(db(), session, filter);
    ASSERT_TRUE(found.result.ok) << found.result.message.toStdString();
    // This order fixes the meaning of the columns: the amounts of a bill and the sums below are
    // read by the same positions.
    EXPECT_EQ(found.methods, (QStringList{kCashMethod, kCardMethod, kOddMethod, kBankCard}));
    ASSERT_EQ(found.bills.size(), 3u);
    // One row per bill and one column per method. A method that a bill did not use has to read as
    // zero, not be left out, or the later columns would shift.
    const std::vector<std::vector<const char*>> paid = {
        {"30.24", "100.00", "0.00", "0.00"}, {"0.00", "0.00", "30.00", "0.00"}, {"48.00", "0.00", "0.00", "50.00"}};
    for (size_t b = 0; b < 3; ++b) {
        EXPECT_EQ(found.bills[b].bill, bills[static_cast<qsizetype>(b)]);
        for (size_t m = 0; m < 4; ++m)
            EXPECT_EQ(found.bills[b].paid[m], yuan(paid[b][m])) << b << "/" << m;
    }
    // Sums of the columns above, for example cash: 30.24 + 0.00 + 48.00 = 78.24.
    EXPECT_EQ(found.paidSums, (std::vector<Money>{yuan("78.24"), yuan("100"), yuan("30"), yuan("50")}));
    // The four totals hang together: 304 consumed, less 17.76 discount and 28 given, leaves
    // 258.24, which is also the sum of the four payment columns.
    EXPECT_EQ(found.due, yuan("258.24"));
    EXPECT_EQ(found.consumption, yuan("304"));
    EXPECT_EQ(found.discount, yuan("17.76"));
    EXPECT_EQ(found.given, yuan("28"));

    const SettledBillDetail detail = LoadSettledBillDetail(db(), session, bills[0]);
    ASSERT_TRUE(detail.result.ok);
    // The first bill has four archived lines, and the complimentary one is listed under the gifts
    // instead of here.
    EXPECT_EQ(detail.lines.size(), 3u);
    ASSERT_EQ(detail.gifts.size(), 1u);
    EXPECT_EQ(detail.payments.size(), 2u);
    EXPECT_EQ(detail.paymentsSum, yuan("130.24"));
    // Splitting off the gifts must neither lose nor repeat a line, so both parts together have to
    // give the archived amount of the bill.
    EXPECT_EQ(detail.linesSum + detail.giftsSum,
              Money::fromDouble(db().scalar(QStringLiteral("SELECT SUM(xfje) FROM lbxf WHERE JZdh = ?"), {bills[0]}).toDouble()));
}

TEST_P(ReconciliationTest, BusinessSummaryMatchesTheShiftsMoney) {
    // By the handover moment, the shift's whole money; every recharge method counted.
    const ReportPeriod handover{kHandover, kHandover};
    const BusinessSummary summary = QueryBusinessSummary(db(), session, handover, SummaryTimeKind::HandedOver);
    ASSERT_TRUE(summary.result.ok) << summary.result.message.toStdString();
    // Together with the four lookups below, this rules out an extra or repeated method.
    EXPECT_EQ(summary.payments.size(), 4u);
    EXPECT_EQ(sumOf(summary.payments, kCashMethod), yuan("78.24"));
    EXPECT_EQ(sumOf(summary.payments, kCardMethod), yuan("100"));
    EXPECT_EQ(sumOf(summary.payments, kOddMethod), yuan("30"));
    EXPECT_EQ(sumOf(summary.payments, kBankCard), yuan("50"));
    // Cash from bills and cash from recharges meet under one method: 78.24 + 200 = 278.24. For the
    // bank card it is 50 + 100 = 150, while the member card has no recharge and stays at 100.
    EXPECT_EQ(sumOf(summary.paymentsAndRecharges, kCashMethod), yuan("278.24"));
    EXPECT_EQ(sumOf(summary.paymentsAndRecharges, kBankCard), yuan("150"));
    EXPECT_EQ(sumOf(summary.paymentsAndRecharges, kCardMethod), yuan("100"));
    EXPECT_EQ(summary.recharges.size(), 2u);
    // 200 + 100 was received and 250 + 100 was credited.
    EXPECT_EQ(summary.rechargeReceived, yuan("300"));
    EXPECT_EQ(summary.rechargeCredited, yuan("350"));
    // The one member row counts as an issued card because it carries the handover stamp as well.
    EXPECT_EQ(summary.cardsIssued, 1);

    const ReportJob job = BusinessSummaryJob(summary, session, handover);
    // The report gets finished text, so the number of decimals is part of what is checked.
    EXPECT_EQ(job.data.variables.at(QStringLiteral("充值金额")), QStringLiteral("300.00"));
    EXPECT_EQ(job.data.variables.at(QStringLiteral("卡内充值")), QStringLiteral("350.00"));
    EXPECT_EQ(job.data.variables.at(QStringLiteral("开始时间")), QStringLiteral("2024-03-05 23:00:00"));
    EXPECT_EQ(job.data.datasets.at(QStringLiteral("frxDBDtt1")).rows.size(), summary.items.size());

    // The item sums add up to the archive's own totals.
    Money before, after;
    for (const SummaryItem& item : summary.items) {
        before += item.beforeDiscount;
        after += item.afterDiscount;
    }
    // The query has no time condition, which is valid only because the handover stamp was put on
    // all archived lines.
    const auto plain = db().queryOne(QStringLiteral("SELECT SUM(xssl * xsdj) AS hq, SUM(xssl * dqdj) AS hh FROM lbxf"));
    EXPECT_EQ(before, plain->money(QStringLiteral("hq")));
    EXPECT_EQ(after, plain->money(QStringLiteral("hh")));
}

TEST_P(ReconciliationTest, RankingsAddUpToTheArchive) {
    const MemberRankingResult members = QueryMemberRanking(db(), session, day(), RankingTimeKind::Settled, {});
    ASSERT_TRUE(members.result.ok);
    // The member's two bills are merged into one row.
    ASSERT_EQ(members.rows.size(), 1u);  // no walk-in row
    const MemberRanking& m1 = members.rows.front();
    EXPECT_EQ(m1.memberKey, kMember);
    // The walk-in's 30 is missing from the 304 of all bills. The rest is consistent again: 274 -
    // 17.76 - 28 = 228.24, which equals 130.24 + 98 paid.
    EXPECT_EQ(m1.consumption, yuan("274"));
    EXPECT_EQ(m1.discount, yuan("17.76"));
    EXPECT_EQ(m1.due, yuan("228.24"));
    EXPECT_EQ(m1.given, yuan("28"));
    EXPECT_EQ(m1.free, Money());
    const MemberLinesResult lines = QueryMemberLines(db(), session, day(), RankingTimeKind::Settled, kMember);
    ASSERT_TRUE(lines.result.ok);
    EXPECT_EQ(lines.lines.size(), 5u);  // four lines of B1, one of B3

    RankingFilter filter;
    filter.period = day();
    const RankingResult items = QueryItemRanking(db(), session, filter);
    const RankingResult categories = QueryCategoryRanking(db(), session, filter);
    ASSERT_TRUE(items.result.ok && categories.result.ok);
    // The whole archive can serve as the reference because all three bills were settled on the day
    // asked for.
    const Money archived = Money::fromDouble(db().scalar(QStringLiteral("SELECT SUM(xfje) FROM lbxf")).toDouble());
    EXPECT_EQ(items.amount, archived);
    EXPECT_EQ(categories.amount, archived);
    EXPECT_EQ(items.rows.front().code, QStringLiteral("F"));  // two foot baths lead
    EXPECT_DOUBLE_EQ(items.rows.front().quantity, 2);
    // Neighbours may be equal, so the order of items with the same amount is left open.
    for (size_t i = 1; i < items.rows.size(); ++i)
        EXPECT_GE(items.rows[i - 1].amount, items.rows[i].amount);
    const std::vector<ChartPoint> chart = RankingChart(items, ChartMeasure::Quantity);
    // The chart has a point for each ranked row, so nothing is cut off or gathered into a
    // remainder.
    ASSERT_EQ(chart.size(), items.rows.size());
    // The label is the item's name, whereas the ranking row above was recognised by its code.
    EXPECT_EQ(chart.front().label, QStringLiteral("足浴"));
    EXPECT_DOUBLE_EQ(chart.front().value, 2);
}

INSTANTIATE_ENGINES(ReconciliationTest);

}  // namespace
