// Cost of cancelling a settled 10-line, 2-room member bill, beside a hand-written floor (the same
// kind of reversing writes as plain SQL in one transaction); and the problem-bill and sales-detail
// reads over a year of data (100,000 bills, 600,000 lines).
#include "billing/problem_bills.h"
#include "billing/settlement.h"
#include "billing/settlement_cancellation.h"
#include "consumption/sales_detail.h"
#include "bench_shop.h"

#include <benchmark/benchmark.h>

using namespace qarvo;

namespace {

// The benchmarks fall into two pairs, each with its own kind of shop. The cancelling pair settles
// a new bill with the timer paused, then times its reversal, once through CancelSettlement and
// once through plain statements. A cancelled bill is not used again, so each iteration needs its
// own. The reading benchmarks share one large shop, which they leave unchanged, and query one day
// or one bill of it.
const QString kMember = QStringLiteral("M1");

// Adds to the base shop what a member bill needs: the right to cancel, a card grade and one
// member. The opening balance of 1,000,000 is far above the 50.00 that a bill charges to the card.
struct MemberShop : bench::Shop {
    MemberShop() {
        session.permissions.grant(kCancelSettlementRight);
        db->exec(QStringLiteral("INSERT INTO zkfs (zkfsbm, zkfsmc, zkbl, djLb) VALUES ('0001', '银卡', 1, 'VIP')"));
        db->exec(QStringLiteral("INSERT INTO hy (Id, hybh, hyxm, hydj, Status, czje, xfze, dqjf, Ktz, kjf) "
                                "VALUES (?, '8001', '张伟', '0001', 'KY', 1000000, 0, 0, FALSE, FALSE)"),
                 {kMember});
    }

    // A settled member bill: 50.00 by card, the rest in cash.
    QString settledBill() {
        CheckoutState bill = OpenCheckout(*db, session, openGroup(10));
        // Has to come before the request is filled in, because the cash part is worked out from
        // bill.totals.due.
        RecomputeBill(*db, session, bill, DiscountChoice::none());
        SettlementRequest request;
        request.memberId = kMember;
        // Cash is the amount due less the card part, so the two add up to the bill exactly: 150.00
        // due gives 50.00 by card and 100.00 in cash.
        request.payments = {{kCardMethod, Money::fromCents(5000)}, {kCashMethod, bill.totals.due - Money::fromCents(5000)}};
        const SettlementOutcome outcome = Settle(*db, session, bill, request);
        // Ends the program, since without a settled bill there is nothing to cancel and the timing
        // would mean nothing.
        if (!outcome.result.ok)
            qFatal("settlement refused: %s", qPrintable(outcome.result.message));
        return outcome.billNumber;
    }
};

void BM_CancelTenLineTwoRoomMemberBill(benchmark::State& state) {
    // A new shop for each call of the function, so the history left by earlier runs does not slow
    // this one.
    MemberShop shop;
    for (auto _ : state) {
        state.PauseTiming();
        const QString bill = shop.settledBill();
        state.ResumeTiming();
        if (const OpResult cancelled = CancelSettlement(*shop.db, shop.session, bill); !cancelled.ok)
            state.SkipWithError(qPrintable(cancelled.message));
    }
    // UseRealTime below makes this a rate per second of wall time, which includes waiting for the
    // disk. The paused settlements are not counted.
    state.counters["cancellations_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CancelTenLineTwoRoomMemberBill)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: the same reversal with the fewest plain statements.
void BM_CancelFloorPlainSql(benchmark::State& state) {
    MemberShop shop;
    // The insert that negates the lines spells out its SELECT list by hand, so a change to these
    // columns or their order has to be repeated there.
    const QString lineColumns = QStringLiteral("Pkid, fth, xfhb, xmbm, xmmc, xsdj, dqdj, dzbl, xssl, xfje, xfzs, Users, jbbc");
    for (auto _ : state) {
        state.PauseTiming();
        const QString bill = shop.settledBill();
        state.ResumeTiming();
        Database& db = *shop.db;
        Transaction t(db);
        db.query(QStringLiteral("SELECT jbbc FROM Jzzd WHERE Zdh = ?"), {bill});
        // Each room takes back its own BF_zsp from JzBFH, so this must run before the rows of
        // JzBFH are deleted below.
        db.exec(QStringLiteral("UPDATE BFH SET BF_Status = 1, BF_zsp = (SELECT j.BF_zsp FROM JzBFH j WHERE j.Bf_zdh = ? "
                               "AND j.BF_bm = BFH.BF_bm) WHERE BF_bm IN (SELECT BF_bm FROM JzBFH WHERE Bf_zdh = ?)"),
                {bill, bill});
        // The 50 is the card part fixed in settledBill; the two must change together.
        db.exec(QStringLiteral("UPDATE hy SET czje = czje + 50 WHERE Id = ?"), {kMember});
        // Must run before the next statement. Once the negated copies are in lbxf under the same
        // bill number, this SELECT would bring them back as pending lines too.
        db.exec(QStringLiteral("INSERT INTO Tlbxf (%1) SELECT %1 FROM lbxf WHERE JZdh = ?").arg(lineColumns), {bill});
        // The settled lines stay and gain a negated twin, so quantity and amount add up to zero:
        // 15 and -15.
        db.exec(QStringLiteral("INSERT INTO lbxf (%1, JZdh) SELECT Pkid, fth, xfhb, xmbm, xmmc, xsdj, dqdj, dzbl, -xssl, -xfje, "
                               "xfzs, Users, jbbc, JZdh FROM lbxf WHERE JZdh = ?").arg(lineColumns),
                {bill});
        db.exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje) SELECT fkZdh, fkmc, -fkje FROM Fkmx WHERE fkZdh = ?"), {bill});
        db.exec(QStringLiteral("UPDATE Jzzd SET xfje = 0, ysje = 0 WHERE Zdh = ?"), {bill});
        // Copies the rows back before the DELETE on BFXf removes their source.
        db.exec(QStringLiteral("INSERT INTO TBFXf (BFid, BFbm, Bfsph, BFrs) SELECT BFid, BFbm, Bfsph, BFrs FROM BFXf WHERE BFzdh = ?"),
                {bill});
        db.exec(QStringLiteral("DELETE FROM BFXf WHERE BFzdh = ?"), {bill});
        db.exec(QStringLiteral("DELETE FROM JzBFH WHERE Bf_zdh = ?"), {bill});
        t.commit();
    }
    state.counters["cancellations_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CancelFloorPlainSql)->Unit(benchmark::kMillisecond)->UseRealTime();

// A year of settled bills: 100,000 bills of six lines and one payment, spread over 2023.
struct YearShop : bench::Shop {
    static constexpr int kBills = 100000;
    const QDate firstDay{2023, 1, 1};

    YearShop() {
        session.permissions.grant(kBillHandlingRight);
        session.permissions.grant(kSalesDetailRight);
        Transaction t(*db);
        for (int b = 0; b < kBills; ++b) {
            // Bill 54321 falls 198 days after 1 January, on 18 July, and 29877 seconds after
            // 10:00, at 18:17:57. A day holds about 274 bills, all between 10:00 and 20:00.
            const QDateTime at(firstDay.addDays(b * 365 / kBills), QTime(10, 0).addSecs((b * 37) % 36000));
            const QString bill = QStringLiteral("B%1").arg(b, 6, 10, QLatin1Char('0'));
            // The last 300 bills carry '*' as jbbc. They cover the whole of 31 December, the day
            // that the problem-bill search asks for, and the end of the day before.
            db->exec(QStringLiteral("INSERT INTO Jzzd (Zdh, zdfth, xfje, ysje, jzsj, Users, jbbc) VALUES (?, '101', 90, 90, ?, '001', ?)"),
                     {bill, at, b < kBills - 300 ? QStringLiteral("1") : QStringLiteral("*")});
            db->exec(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, Created, jbbc) VALUES (?, '现金', 90, ?, '1')"), {bill, at});
            for (int l = 0; l < 6; ++l)
                db->exec(QStringLiteral("INSERT INTO lbxf (Pkid, fth, xfhb, JZdh, xmbm, xmmc, xsdj, dqdj, dzbl, xssl, xfje, xfzs, "
                                        "Users, xfsj, jzsj, jbbc) VALUES (?, '101', '101', ?, '0001', '茶', 15, 15, 1, 1, 15, '否', "
                                        "'001', ?, ?, '1')"),
                         {bill + QString::number(l), bill, at, at});
        }
        t.commit();
        // Gives SQLite's planner statistics on the filled tables, so that it chooses its indexes
        // by the real row counts. It has to follow the inserts.
        db->exec(QStringLiteral("ANALYZE"));
    }
};

// Built once, on first use, because the fill takes 800,000 inserts. Sharing it works as long as
// the benchmarks that use it just read.
YearShop& yearShop() {
    static YearShop shop;
    return shop;
}

void BM_ProblemBillSearchOfADay(benchmark::State& state) {
    YearShop& shop = yearShop();
    ProblemBillFilter filter;
    // The last day of the data holds 273 bills, numbers 99727 to 99999.
    filter.from = QDateTime(QDate(2023, 12, 31), QTime(0, 0));
    filter.to = QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59));
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchProblemBills(*shop.db, shop.session, filter).bills.size());
}
BENCHMARK(BM_ProblemBillSearchOfADay)->Unit(benchmark::kMillisecond);

void BM_OneBillLinesAndPayments(benchmark::State& state) {
    YearShop& shop = yearShop();
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadProblemBill(*shop.db, shop.session, QStringLiteral("B054321")).lines.size());
}
BENCHMARK(BM_OneBillLinesAndPayments)->Unit(benchmark::kMillisecond);

void BM_SalesDetailOfADay(benchmark::State& state) {
    YearShop& shop = yearShop();
    SalesDetailFilter filter;
    // This day holds 274 bills, numbers 41370 to 41643, and so 1,644 lines. Their xfsj and jzsj
    // are equal, so either kind of time would select the same ones.
    filter.from = QDateTime(QDate(2023, 6, 1), QTime(0, 0));
    filter.to = QDateTime(QDate(2023, 6, 1), QTime(23, 59, 59));
    filter.timeKind = SalesTimeKind::Settled;
    for (auto _ : state)
        benchmark::DoNotOptimize(QuerySalesDetail(*shop.db, shop.session, filter).lines.size());
}
BENCHMARK(BM_SalesDetailOfADay)->Unit(benchmark::kMillisecond);

}  // namespace
