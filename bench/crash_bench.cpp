// Kill -9 of a workstation settling bills, many times over: prints
// "kills / half-written bills / lost lines" (the goal is N / 0 / 0). QARVO_CRASH_KILLS sets N
// (1000 by default); the PostgreSQL run needs QARVO_TEST_PG.
#include "bench_engines.h"
#include "support/sim_harness.h"
#include "support/test_db.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace qarvo;
using namespace qarvo::test;

namespace {

// Prepares a shop in a new test database, then kills and checks round after round, adding each
// outcome to one tally that is printed and also reported as counters. A missing engine or a failed
// preparation skips the benchmark with its reason.
void runKills(benchmark::State& state, Engine engine) {
    if (!bench::EngineReady(state, engine))
        return;
    // Unset, not a number, zero or negative all fall back to 1000.
    const int kills = qEnvironmentVariableIntValue("QARVO_CRASH_KILLS") > 0 ? qEnvironmentVariableIntValue("QARVO_CRASH_KILLS") : 1000;
    for (auto _ : state) {
        TestDatabase database(engine);
        if (const QString failed = PrepareShop(database.settings()); !failed.isEmpty()) {
            state.SkipWithError(qPrintable(failed));
            // SkipWithError only marks the run as failed; the function must leave by itself.
            return;
        }
        // A fixed seed, so every run draws the same sequence of random numbers.
        std::mt19937 random(1000);
        CrashTally tally;
        for (int round = 1; round <= kills; ++round)
            KillAndCheck(database.settings(), static_cast<quint32>(round), random, tally);
        std::printf("%s kills / half-written bills / lost lines: %d / %d / %d\n", engine == Engine::SQLite ? "SQLite" : "PostgreSQL",
                    tally.kills, tally.halfWrittenBills, tally.lostLines);
        // At most the first 20, to keep the output readable.
        for (const QString& v : tally.violations.mid(0, 20))
            std::printf("  %s\n", qPrintable(v));
        state.counters["kills"] = tally.kills;
        state.counters["half_written_bills"] = tally.halfWrittenBills;
        state.counters["lost_lines"] = tally.lostLines;
    }
}

void BM_KillSettlingWorkstationSQLite(benchmark::State& state) { runKills(state, Engine::SQLite); }
void BM_KillSettlingWorkstationPostgreSQL(benchmark::State& state) { runKills(state, Engine::PostgreSQL); }
// One iteration already holds all the kills. Wall-clock time is used because CPU time would leave
// out the waiting.
BENCHMARK(BM_KillSettlingWorkstationSQLite)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_KillSettlingWorkstationPostgreSQL)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
