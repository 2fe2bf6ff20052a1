// One handed-over shift (bills B1–B3, a cash and a bank-card recharge): the settled-bill query,
// the business summary and the member ranking must each tell the shift's own money.

#include "reports/business_summary.h"
#include "reports/rankings.h"
#include "reports/settled_bills.h"
#include "shifts/shift_fixture.h"

using namespace qarvo;
using namespace qarvo::test;

namespace {

using Sums = std::map<QString, QString>;

// Keying by method makes comparisons independent of row order. If a method came twice the later
// sum would replace the earlier one, so the lists must hold each method once.
Sums byMethod(const std::vector<MethodSum>& sums) {
    Sums out;
    for (const MethodSum& s : sums)
        out[s.method] = s.amount.toString();
    return out;
}

class ShiftVectorsTest : public ShiftTest {
protected:
    // The order matters: bills, lines and recharges have to exist before the handover at the end,
    // because only what is there can be stamped with the shift's end and found by handover time.
    void SetUp() override {
        ShiftTest::SetUp();
        if (IsSkipped())
            return;
        for (const char* right : {"jzdcx", "yyzhtj", "hyphtj"})
            session.permissions.grant(QString::fromLatin1(right));
        // Total less reductions gives the amount due: 176.00 - 17.76 - 28.00 - 0.24 = 130.00, paid
        // as 30.00 cash and 100.00 from the card. The second bill gives 67.50 - 10.13 = 57.37.
        addBill({"2403050001", "001", "18:00:00", 176.00, 17.76, 28.00, 0.24, 130.00, {{"现金", 30.00}, {"储值卡", 100.00}}, 2});
        addBill({"2403050002", "001", "19:00:00", 67.50, 10.13, 0, 0, 57.37, {{"挂账", 57.37}}, 1});
        addBill({"2403050003", "001", "20:00:00", 98.00, 0, 0, 0, 98.00, {{"银行卡", 50.00}, {"现金", 48.00}}, 1});
        // addBill is given no guest, so two bills are assigned to M1 here and the third to the
        // walk-in key, which the member ranking must leave out.
        db().exec(QStringLiteral("UPDATE Jzzd SET zdkhbh = 'M1', zdkhxm = '张伟' WHERE Zdh IN ('2403050001', '2403050003')"));
        db().exec(QStringLiteral("UPDATE Jzzd SET zdkhbh = '0000000000', zdkhxm = '无' WHERE Zdh = '2403050002'"));
        addLine("2403050001", "01", 1, 176, 176, 176);
        addLine("2403050002", "02", 1, 67.5, 67.5, 67.5);
        addLine("2403050003", "03", 1, 98, 98, 98);
        addMember("M1", "0000", 0, "17:00:00");
        addRecharge("CZ1", "M1", 200.00, 250.00, "现金", "18:30:00");
        addRecharge("CZ2", "M1", 100.00, 100.00, "银行卡", "19:30:00");
        // The cash to hand over: 30.00 + 48.00 from the bills and 200.00 from the cash recharge
        // make 278.
        const HandoverOutcome handover = handOver(QStringLiteral("278"));
        ASSERT_TRUE(handover.result.ok) << handover.result.message.toStdString();
    }

    static ReportPeriod shiftDay() { return {at("00:00:00"), at("23:59:59")}; }
};

TEST_P(ShiftVectorsTest, SummaryByHandoverTimeIsTheShiftsMoney) {
    // Start and end are the same moment. This works because the handover stamps its rows with
    // exactly kShiftEnd and the period includes both ends.
    const ReportPeriod handover{kShiftEnd, kShiftEnd};
    const BusinessSummary summary = QueryBusinessSummary(db(), session, handover, SummaryTimeKind::HandedOver);
    ASSERT_TRUE(summary.result.ok) << summary.result.message.toStdString();
    EXPECT_EQ(byMethod(summary.payments), (Sums{{"现金", "78.00"}, {"储值卡", "100.00"}, {"挂账", "57.37"}, {"银行卡", "50.00"}}));
    // Recharges join the payments by method: cash 78.00 + 200.00 = 278.00 and bank card 50.00 +
    // 100.00 = 150.00. The other two methods had no recharge and stay as they were.
    EXPECT_EQ(byMethod(summary.paymentsAndRecharges),
              (Sums{{"现金", "278.00"}, {"银行卡", "150.00"}, {"储值卡", "100.00"}, {"挂账", "57.37"}}));
    const ReportJob job = BusinessSummaryJob(summary, session, handover);
    // The two variables differ by the bonus: 200 + 100 received against 250 + 100 credited.
    EXPECT_EQ(job.data.variables.at(QStringLiteral("充值金额")), QStringLiteral("300.00"));
    EXPECT_EQ(job.data.variables.at(QStringLiteral("卡内充值")), QStringLiteral("350.00"));

    // By checkout time the day's sums say the same.
    const BusinessSummary settled = QueryBusinessSummary(db(), session, shiftDay(), SummaryTimeKind::Settled);
    EXPECT_EQ(byMethod(settled.payments), byMethod(summary.payments));
}

TEST_P(ShiftVectorsTest, SettledBillsPivotTheShiftsPayments) {
    SettledBillsFilter filter;
    filter.period = shiftDay();
    const SettledBillsResult found = QuerySettledBills(db(), session, filter);
    ASSERT_TRUE(found.result.ok) << found.result.message.toStdString();
    // Each bill has an entry for all four methods, with 0.00 where it did not use one; a missing
    // column would make the maps differ.
    const std::map<QString, Sums> expected = {
        {"2403050001", {{"现金", "30.00"}, {"储值卡", "100.00"}, {"挂账", "0.00"}, {"银行卡", "0.00"}}},
        {"2403050002", {{"现金", "0.00"}, {"储值卡", "0.00"}, {"挂账", "57.37"}, {"银行卡", "0.00"}}},
        {"2403050003", {{"现金", "48.00"}, {"储值卡", "0.00"}, {"挂账", "0.00"}, {"银行卡", "50.00"}}},
    };
    // |paid| and |paidSums| are matched to |methods| by index. Turning them into maps by name
    // keeps the column order out of this test.
    std::map<QString, Sums> rows;
    for (const SettledBill& b : found.bills)
        for (qsizetype m = 0; m < found.methods.size(); ++m)
            rows[b.bill][found.methods[m]] = b.paid[static_cast<size_t>(m)].toString();
    EXPECT_EQ(rows, expected);
    Sums columns;
    for (qsizetype m = 0; m < found.methods.size(); ++m)
        columns[found.methods[m]] = found.paidSums[static_cast<size_t>(m)].toString();
    EXPECT_EQ(columns, (Sums{{"现金", "78.00"}, {"储值卡", "100.00"}, {"挂账", "57.37"}, {"银行卡", "50.00"}}));
    // 130.00 + 57.37 + 98.00.
    EXPECT_EQ(found.due.toString(), QStringLiteral("285.37"));
}

TEST_P(ShiftVectorsTest, MemberRankingHasM1AndNoWalkIn) {
    for (RankingTimeKind kind : {RankingTimeKind::Settled, RankingTimeKind::HandedOver}) {
        // The shift's rows lie across the day by checkout time but at a single moment by handover
        // time, so each kind needs its own period to select the same bills.
        const ReportPeriod period = kind == RankingTimeKind::Settled ? shiftDay() : ReportPeriod{kShiftEnd, kShiftEnd};
        const MemberRankingResult members = QueryMemberRanking(db(), session, period, kind, {});
        ASSERT_TRUE(members.result.ok);
        ASSERT_EQ(members.rows.size(), 1u);
        const MemberRanking& m1 = members.rows.front();
        EXPECT_EQ(m1.memberKey, QStringLiteral("M1"));
        // Sums over M1's two bills: 176 + 98 = 274.00 consumed and 130 + 98 = 228.00 due. The
        // reductions come from the first bill alone, and 274.00 - 17.76 - 28.00 - 0.24 gives
        // 228.00 again.
        EXPECT_EQ((QStringList{m1.consumption.toString(), m1.discount.toString(), m1.due.toString(), m1.given.toString(),
                               m1.rounding.toString(), m1.free.toString()}),
                  (QStringList{"274.00", "17.76", "228.00", "28.00", "0.24", "0.00"}));
    }
}

INSTANTIATE_ENGINES(ShiftVectorsTest);

}  // namespace
