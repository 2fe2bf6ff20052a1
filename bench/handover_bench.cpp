// Cost of a handover (stamps, shift row and the report) of a 1,000-bill shift over an archive of
// 10,000 and of 300,000 handed-over bills: with the shift marks indexed the two should match.
#include "bench_prompter.h"
#include "bench_shop.h"
#include "data/report_job.h"
#include "shifts/handover.h"

#include <benchmark/benchmark.h>

using namespace qarvo;

namespace {

// Times HandOver on shifts of 1,000 bills laid over an archive whose size is the benchmark's
// argument. addBills writes both: archive rows carry marks such as OLD0, the open shift's rows
// carry '*'. Each pass moves the pinned clock on an hour and adds the next shift while the timer
// is paused, so bill writing stays out of the measure. Reports go to an output that accepts and
// drops them.
class DiscardedPrints : public ReportOutput {
public:
    OpResult print(const ReportJob&) override { return OpResult::success(); }
};

// |count| bills of operator 001 after the |done| already written, with three lines, two payments,
// a room and a commission each, marked |shift| and settled at |at|.
void addBills(Database& db, int done, int count, const QString& shift, const QDateTime& at) {
    Transaction t(db);
    // Yields the numbers done + 1 to done + count: with 10,000 done and a count of 1,000, 10001 to
    // 11000.
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?) ");
    // The two bounds are bound first, then shift and time, so each select must place its shift
    // mark before its time.
    auto bulk = [&](const QString& insert, const QString& select, int repeat = 1) {
        for (int r = 0; r < repeat; ++r)
            db.exec(insert + QLatin1Char(' ') + numbers + select, {done + 1, done + count, shift, at});
    };
    bulk(QStringLiteral("INSERT INTO Jzzd (Zdh, xfje, yhje, zsje, mlje, ysje, jbbc, jzsj, Users)"),
         QStringLiteral("SELECT printf('B%08d', i), 100, 5, 0, 0, 95, ?, ?, '001' FROM n"));
    bulk(QStringLiteral("INSERT INTO lbxf (Pkid, JZdh, lbbm, xssl, xsdj, dqdj, xfje, jbbc, jzsj, Users)"),
         QStringLiteral("SELECT printf('L%08d', i), printf('B%08d', i), '01', 1, 35, 33, 33, ?, ?, '001' FROM n"), 3);
    // Two payments of 47.5 make up the 95 due on the bill.
    bulk(QStringLiteral("INSERT INTO Fkmx (fkZdh, fkmc, fkje, jbbc, Created, Users)"),
         QStringLiteral("SELECT printf('B%08d', i), '现金', 47.5, ?, ?, '001' FROM n"), 2);
    bulk(QStringLiteral("INSERT INTO JzBFH (Bf_zdh, BF_bm, Bf_jbbc, Bf_jb)"), QStringLiteral("SELECT printf('B%08d', i), '101', ?, ? FROM n"));
    bulk(QStringLiteral("INSERT INTO Ygtcmx (tczdh, tcgh, tcje, Tcjbbc, tcjzsj, tcczy)"),
         QStringLiteral("SELECT printf('B%08d', i), '201', 10, ?, ?, '001' FROM n"));
    t.commit();
}

void BM_HandOverThousandBillShift(benchmark::State& state) {
    DiscardedPrints prints;
    InstallReportOutput(&prints);
    bench::Shop shop;
    shop.session.workstation.mayHandOver = true;
    shop.session.permissions.grant(QStringLiteral("czy_jb"));
    QDateTime clock(QDate(2024, 1, 1), QTime(8, 0));
    const int archive = static_cast<int>(state.range(0));
    int bills = 0;
    // Leaves bills at the number written, where the next numbers carry on; 300,000 gives marks
    // OLD0 to OLD29.
    for (; bills < archive; bills += 10000)
        addBills(*shop.db, bills, 10000, QStringLiteral("OLD%1").arg(bills / 10000), clock.addDays(-1));
    bench::AnsweringPrompter yes{true};
    for (auto _ : state) {
        state.PauseTiming();
        // The first pass runs at 9:00 with bills settled at 8:30, between the previous hour's mark
        // and this handover.
        clock = clock.addSecs(3600);
        shop.db->pinClock(clock);
        addBills(*shop.db, bills, 1000, QStringLiteral("*"), clock.addSecs(-1800));
        bills += 1000;
        const ShiftPeriod period = OpenShiftPeriod(*shop.db, QStringLiteral("001"));
        state.ResumeTiming();
        if (!HandOver(*shop.db, shop.session, yes, period, QStringLiteral("100"), {}).handedOver)
            state.SkipWithError("handover refused");
    }
    // The output lives on this function's stack, so it must be taken out before returning.
    InstallReportOutput(nullptr);
}
BENCHMARK(BM_HandOverThousandBillShift)->Arg(10000)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
