// "结帐单统计" over a generated year (300,000 bills): the first page on screen (methods, footer sums
// and the first bills), the whole year read page by page into the window's model with the resident
// memory it takes, and the floor of the same reads as hand-written SQL.
#include "admin/session.h"
#include "reports/settled_bills.h"
#include "reports/settled_bills_model.h"
#include "resident_memory.h"
#include "year_generator.h"

#include <benchmark/benchmark.h>

using namespace qarvo;

namespace {

Database* year() {
    static Database* db = bench::OpenCachedYear(bench::YearShape{}).release();
    return db;
}

const Session& reader() {
    static const Session session = [] {
        Session s;
        s.operatorNo = QStringLiteral("001");
        s.permissions.grant(kSettledBillsRight);
        return s;
    }();
    return session;
}

SettledBillsFilter wholeYear() {
    SettledBillsFilter f;
    f.period = {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))};
    return f;
}

// The first rows on screen: the first page, read before the methods and footer.
void BM_SettledBillsFirstPage(benchmark::State& state) {
    Database& db = *year();
    for (auto _ : state) {
        SettledBillsPager pager(db, wholeYear());
        benchmark::DoNotOptimize(pager.next(kSettledBillsFirstPage).size());
    }
}
BENCHMARK(BM_SettledBillsFirstPage)->Unit(benchmark::kMillisecond);

// The methods, footer sums and count that follow the first page.
void BM_SettledBillsHeader(benchmark::State& state) {
    Database& db = *year();
    for (auto _ : state)
        benchmark::DoNotOptimize(QuerySettledBillsHeader(db, reader(), wholeYear()).billCount);
}
BENCHMARK(BM_SettledBillsHeader)->Unit(benchmark::kMillisecond);

// The whole search as the window runs it: first page, header, the rest, all into the grid's model.
void BM_SettledBillsWholeYear(benchmark::State& state) {
    Database& db = *year();
    const double before = bench::ResidentMb();
    double peak = before;
    int rows = 0;
    for (auto _ : state) {
        SettledBillsModel model;
        model.reset();
        SettledBillsPager pager(db, wholeYear());
        model.append(pager.next(kSettledBillsFirstPage), pager.methods());
        model.setMethodColumns(QuerySettledBillsHeader(db, reader(), wholeYear()).methods);
        while (!pager.done())
            model.append(pager.next(kSettledBillsPage), pager.methods());
        rows = model.rowCount();
        peak = std::max(peak, bench::ResidentMb());
    }
    state.counters["bills"] = rows;
    state.counters["rss_growth_mb"] = peak - before;
}
BENCHMARK(BM_SettledBillsWholeYear)->Unit(benchmark::kMillisecond)->Iterations(2);

// The floor: the same bill rows and pivot sums read by hand-written SQL, nothing kept.
void BM_SettledBillsFloorPlainSql(benchmark::State& state) {
    Database& db = *year();
    const SettledBillsFilter f = wholeYear();
    for (auto _ : state) {
        size_t values = 0;
        QSqlQuery bills(db.handle());
        bills.setForwardOnly(true);
        bills.prepare(QStringLiteral("SELECT * FROM Jzzd WHERE jzsj >= ? AND jzsj <= ? ORDER BY jzsj, Zdh"));
        bills.addBindValue(f.period.from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        bills.addBindValue(f.period.to.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        bills.exec();
        while (bills.next())
            values += bills.record().count();
        QSqlQuery paid(db.handle());
        paid.setForwardOnly(true);
        paid.prepare(QStringLiteral("SELECT f.fkZdh, f.fkmc, SUM(f.fkje) FROM Fkmx f WHERE f.fkje <> 0 AND f.fkZdh IN "
                                    "(SELECT Zdh FROM Jzzd WHERE jzsj >= ? AND jzsj <= ?) GROUP BY f.fkZdh, f.fkmc"));
        paid.addBindValue(f.period.from.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        paid.addBindValue(f.period.to.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        paid.exec();
        while (paid.next())
            ++values;
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_SettledBillsFloorPlainSql)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
