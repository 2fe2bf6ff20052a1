// Workstations playing seeded days at once for one minute on one database (8 on PostgreSQL, 4 on
// one SQLite file): operations per second, then the shop's invariants, lost lines and bills.
// QARVO_STATIONS_SECONDS changes the minute; the PostgreSQL run needs QARVO_TEST_PG.
#include "bench_engines.h"
#include "support/sim_harness.h"
#include "support/test_db.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace qarvo;
using namespace qarvo::test;

namespace {

// Each iteration makes a database, has PrepareShop set it up and hands its settings to
// RunStations, whose tally feeds both the printed lines and the counters. An engine that is not
// ready ends the call before the loop; a shop that cannot be prepared ends it with the error text.
void runStations(benchmark::State& state, Engine engine, int stations) {
    if (!bench::EngineReady(state, engine))
        return;
    // The variable reads as 0 when it is unset or not a number, so such values, 0 and negatives
    // all give 60 seconds.
    const int seconds = qEnvironmentVariableIntValue("QARVO_STATIONS_SECONDS") > 0 ? qEnvironmentVariableIntValue("QARVO_STATIONS_SECONDS")
                                                                                   : 60;
    for (auto _ : state) {
        TestDatabase database(engine);
        if (const QString failed = PrepareShop(database.settings()); !failed.isEmpty()) {
            state.SkipWithError(qPrintable(failed));
            return;
        }
        const StationsTally tally = RunStations(database.settings(), stations, 0, 42, seconds);
        // Divided by the time the tally reports, not the time asked for: 1,200 operations in 60 s
        // give 20 per second.
        const double perSecond = tally.operations / tally.seconds;
        std::printf("%s, %d workstations, %.0f s: %d operations, %.1f operations/s; failed workstations %d, "
                    "broken invariants %lld, lost lines %d, lost bills %d, errors escaping an operation %lld\n",
                    engine == Engine::SQLite ? "SQLite" : "PostgreSQL", stations, tally.seconds, tally.operations, perSecond,
                    tally.failedProcesses, static_cast<long long>(tally.violations.size()), tally.lostLines, tally.lostBills,
                    static_cast<long long>(tally.escapedErrors.size()));
        // Broken invariants are printed in full, escaped errors up to the first 20.
        for (const QString& v : tally.violations + tally.escapedErrors.mid(0, 20))
            std::printf("  %s\n", qPrintable(v));
        state.counters["operations_per_s"] = perSecond;
        state.counters["broken_invariants"] = static_cast<double>(tally.violations.size());
        state.counters["lost_lines"] = tally.lostLines;
    }
}

void BM_StationsSQLite(benchmark::State& state) { runStations(state, Engine::SQLite, 4); }
void BM_StationsPostgreSQL(benchmark::State& state) { runStations(state, Engine::PostgreSQL, 8); }
// One iteration, as each lasts the whole period; real time, because CPU time would leave out
// waiting.
BENCHMARK(BM_StationsSQLite)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_StationsPostgreSQL)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
