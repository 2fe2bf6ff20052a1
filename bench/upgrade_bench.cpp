// The upgrade chain over a year of data on a 1.0 base (100,000 bills, 400,000 lines), per step;
// the goal is under two minutes on either engine. Argument 0: SQLite, 1: PostgreSQL (needs
// QARVO_TEST_PG).
#include "bench_engines.h"
#include "data/schema.h"
#include "support/test_db.h"
#include "upgrade/old_database.h"
#include "upgrade/upgrade_runner.h"
#include "year_of_data.h"

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace qarvo;

namespace {

void BM_UpgradeChainOverAYear(benchmark::State& state) {
    const Engine engine = bench::EngineArgument(state);
    if (!bench::EngineReady(state, engine))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        test::TestDatabase base(engine, false);
        Database& db = base.db();
        test::CreateVersion10(db);
        test::FillVersion10(db);
        bench::FillYear(db);
        state.ResumeTiming();

        QElapsedTimer total;
        total.start();
        QElapsedTimer clock;
        QString running;
        double slowest = 0;
        const auto endStep = [&] {
            if (running.isEmpty())
                return;
            const double seconds = bench::Lap(clock);
            slowest = std::max(slowest, seconds);
            std::printf("  step to %-4s %8.3f s\n", qPrintable(running), seconds);
        };
        // All 41 steps, then the schema's own tables, keys and indexes timed apart.
        const upgrade::UpgradeOutcome outcome = upgrade::RunUpgrade(
            db,
            [&](int, int, const QString& target) {
                endStep();
                running = target;
                clock.start();
            },
            kSchemaVersion);
        endStep();
        if (outcome.status != upgrade::UpgradeStatus::Done || outcome.stepsRun != 41)
            state.SkipWithError(qPrintable(outcome.message + outcome.detail));
        clock.start();
        upgrade::FinishSchema(db);
        const double finish = bench::Lap(clock);
        std::printf("  keys, indexes and own tables %8.3f s\n", finish);
        state.counters["total_s"] = double(total.elapsed()) / 1000.0;
        state.counters["slowest_step_s"] = slowest;
        state.counters["finish_s"] = finish;
    }
}

}  // namespace

BENCHMARK(BM_UpgradeChainOverAYear)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
