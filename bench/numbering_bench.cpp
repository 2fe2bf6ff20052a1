// Cost of allocating a consumption number and of proposing a code on a table with many rows.
#include "data/database.h"
#include "data/numbering.h"
#include "data/schema.h"
#include "fresh_database.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qarvo;

namespace {

// Times two kinds of numbering: reserving a consumption number and committing it, with no bills in
// the table, and asking for the next bill number over 1,000 or 100,000 bills. The database pins
// its clock to 5 March 2024 and writes bill numbers of that month beforehand.
struct BenchDatabase : bench::FreshDatabase {
    explicit BenchDatabase(int lines) {
        db->pinClock(QDateTime(QDate(2024, 3, 5), QTime(12, 0)));
        Transaction t(*db);
        for (int i = 0; i < lines; ++i)
            db->exec(QStringLiteral("INSERT INTO Jzzd (Zdh) VALUES (?)"),
                     {QStringLiteral("2403%1%2").arg(1 + i / 9000, 2, 10, QLatin1Char('0')).arg(i % 9000, 4, 10, QLatin1Char('0'))});
        t.commit();
    }
};

void BM_ReserveConsumptionNumber(benchmark::State& state) {
    BenchDatabase bench(0);
    for (auto _ : state) {
        Transaction t(*bench.db);
        benchmark::DoNotOptimize(ReserveConsumptionNumber(*bench.db));
        t.commit();
    }
}
BENCHMARK(BM_ReserveConsumptionNumber)->Unit(benchmark::kMicrosecond);

void BM_NextBillNumberOverMonthsOfBills(benchmark::State& state) {
    BenchDatabase bench(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Transaction t(*bench.db);
        benchmark::DoNotOptimize(NextDayNumber(*bench.db, QStringLiteral("Zdh"), QStringLiteral("Jzzd")));
    }
}
BENCHMARK(BM_NextBillNumberOverMonthsOfBills)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
