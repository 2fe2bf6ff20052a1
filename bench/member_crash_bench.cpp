// Kill -9 of a linked workstation at random steps of its two-database writes, many times over:
// prints "kills / killed inside a two-database write / violations" (the goal is N / ~N / 0).
// QARVO_MEMBER_KILLS sets N (200 by default). Needs QARVO_TEST_PG (the member database).
#include "bench_engines.h"
#include "support/sim_harness.h"
#include "support/test_db.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace qarvo;
using namespace qarvo::test;

namespace {

// Prepares a shop linked to a member database, kills a workstation working on both round after
// round, and reports what the checks found. Both benchmarks go through here and differ in the
// shop's engine alone; the members are on PostgreSQL either way, so the SQLite run needs the
// server too. Databases and tally last through all rounds of a pass, so each kill meets what the
// earlier ones left.
void runKills(benchmark::State& state, Engine engine) {
    if (!bench::EngineReady(state, Engine::PostgreSQL))
        return;
    // Unset or non-numeric text reads as 0, so it falls back to 200, as a negative number does.
    const int wanted = qEnvironmentVariableIntValue("QARVO_MEMBER_KILLS");
    const int kills = wanted > 0 ? wanted : 200;
    for (auto _ : state) {
        TestDatabase shop(engine);
        TestDatabase members(Engine::PostgreSQL, false);
        if (const QString failed = PrepareLinkedShop(shop.settings(), members.settings()); !failed.isEmpty()) {
            state.SkipWithError(qPrintable(failed));
            return;
        }
        // A fixed seed, so each run draws the same sequence of numbers.
        std::mt19937 random(2000);
        MemberCrashTally tally;
        for (int round = 1; round <= kills; ++round)
            KillLinkedAndCheck(shop.settings(), members.settings(), static_cast<quint32>(round), random, tally);
        std::printf("%s shop: kills / inside a two-database write / violations: %d / %d / %d\n",
                    engine == Engine::SQLite ? "SQLite" : "PostgreSQL", tally.kills, tally.twoPhaseKills,
                    static_cast<int>(tally.violations.size()));
        // At most 20 are printed, while the counter below holds the full number.
        for (const QString& v : tally.violations.mid(0, 20))
            std::printf("  %s\n", qPrintable(v));
        state.counters["kills"] = tally.kills;
        state.counters["two_phase_kills"] = tally.twoPhaseKills;
        state.counters["violations"] = static_cast<double>(tally.violations.size());
    }
}

void BM_KillLinkedWorkstationSQLiteShop(benchmark::State& state) { runKills(state, Engine::SQLite); }
void BM_KillLinkedWorkstationPostgreSQLShop(benchmark::State& state) { runKills(state, Engine::PostgreSQL); }
BENCHMARK(BM_KillLinkedWorkstationSQLiteShop)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_KillLinkedWorkstationPostgreSQLShop)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
