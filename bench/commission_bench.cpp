// Commission statistics over a month of 50,000 commission lines (plus card-sale lines) among
// 60 employees: the summary page and the employee summary for one month, and for one day of it.
#include "admin/session.h"
#include "data/database.h"
#include "data/schema.h"
#include "fresh_database.h"
#include "staff/commission_statistics.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qarvo;

namespace {

// Spreads made-up commission lines evenly over 30 days, then times two statistics queries on them.
// Both queries take the shop's session and a period worked out from the benchmark's argument, 1 or
// 30 days, so the two results show how the cost grows with the period. The data is built once and
// shared by all runs.
constexpr int kLines = 50000;
constexpr int kCardLines = 2000;
constexpr int kEmployees = 60;
const QDateTime kMonthStart(QDate(2026, 3, 1), QTime(0, 0));

struct Shop : bench::FreshDatabase {
    Session session;
    Shop() {
        session.operatorNo = QStringLiteral("001");
        session.permissions.grant(kCommissionStatisticsRight);
        Transaction t(*db);
        const char* flags[] = {"Tcdz", "Tclz", "Tcjz", "Tcmz"};
        for (int i = 0; i < kLines; ++i) {
            // Employees 0 to 44 become technicians T000 to T044, the others service staff F045 to
            // F059.
            const int employee = i % kEmployees;
            const bool technician = employee < 45;
            const QString staff = QStringLiteral("%1%2").arg(technician ? QLatin1Char('T') : QLatin1Char('F')).arg(employee, 3, 10, QLatin1Char('0'));
            const QDateTime at = kMonthStart.addSecs(qint64(i) * 30 * 24 * 3600 / kLines);
            // A column name cannot be a bound value, so the flag is put into the text. As 60 is a
            // multiple of 4, an employee's lines all carry the same flag.
            db->exec(QStringLiteral("INSERT INTO Ygtcmx (tczdh, tcxmmc, tcxmbm, tcxmjp, tcxmsl, tcxmdj, tcgh, tcxm, tcygjp, tczl, tcje, "
                                    "syd, tcczy, tcjzsj, %1) VALUES (?, '足浴', 'F', 'ZY', ?, 98, ?, ?, 'X', ?, ?, '01', '001', ?, TRUE)")
                         .arg(QString::fromLatin1(flags[i % 4])),
                     {QStringLiteral("B%1").arg(i / 3), i % 5 == 0 ? 1.5 : 1.0, staff, staff,
                      technician ? QStringLiteral("技师") : QStringLiteral("服务"), 20.0 + i % 7, at});
        }
        // Card sales go to the same F045 to F059 as above, so these employees have lines in both
        // tables.
        for (int i = 0; i < kCardLines; ++i)
            db->exec(QStringLiteral("INSERT INTO Card_Tcmx (Tcdh, ygdm, ygxm, sktcd, sklb, sktcje, sksj) VALUES (?, ?, ?, ?, '金卡', 10, ?)"),
                     {QStringLiteral("K%1").arg(i), QStringLiteral("F%1").arg(45 + i % 15, 3, 10, QLatin1Char('0')), QStringLiteral("员工"),
                      i % 2 ? QStringLiteral("充值提成") : QStringLiteral("办卡时提成"),
                      kMonthStart.addSecs(qint64(i) * 30 * 24 * 3600 / kCardLines)});
        t.commit();
    }
};

Shop& shop() {
    static Shop instance;
    return instance;
}

// One day in the middle of the month, or the whole month.
CommissionPeriod period(int days) {
    const QDateTime from = days == 1 ? kMonthStart.addDays(10) : kMonthStart;
    // The end is the last second inside the period: one day runs from 11 March 00:00:00 to
    // 23:59:59, 30 days end on 30 March at 23:59:59.
    return {from, from.addDays(days).addSecs(-1), {}};
}

void BM_CommissionSummary(benchmark::State& state) {
    Shop& s = shop();
    CommissionSummaryFilter f;
    f.period = period(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryCommissionSummary(*s.db, s.session, f).rows.size());
}
BENCHMARK(BM_CommissionSummary)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_EmployeeSummary(benchmark::State& state) {
    Shop& s = shop();
    const CommissionPeriod p = period(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(QueryEmployeeCommissions(*s.db, s.session, p, {}).rows.size());
}
BENCHMARK(BM_EmployeeSummary)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
