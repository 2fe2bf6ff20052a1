// Loading the demo shop into a fresh database, as every first "--demo" start and many tests do:
// three weeks of history played through the desk's operations, in one transaction. The database
// is made beforehand and not timed. PostgreSQL runs beside SQLite when QARVO_TEST_PG is set.
#include "bench_engines.h"
#include "maintenance/demo_shop.h"
#include "support/test_db.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace qarvo;

namespace {

void BM_LoadDemoShop(benchmark::State& state) {
    const Engine engine = bench::EngineArgument(state);
    if (!bench::EngineReady(state, engine))
        return;
    state.SetLabel(state.range(0) ? "PostgreSQL" : "SQLite");
    int bills = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = std::make_unique<test::TestDatabase>(engine);
        state.ResumeTiming();
        const OpResult loaded = LoadDemoShop(database->db());
        state.PauseTiming();
        if (!loaded) {
            state.SkipWithError(loaded.message.toStdString().c_str());
            return;
        }
        bills = database->db().scalar(QStringLiteral("SELECT COUNT(*) FROM Jzzd")).toInt();
        database.reset();
        state.ResumeTiming();
    }
    state.counters["bills"] = bills;
}
BENCHMARK(BM_LoadDemoShop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
