#pragma once
// The engine a benchmark runs on: its first argument (0: SQLite, 1: PostgreSQL); and the skip
// when the test server (QARVO_TEST_PG) is not set.

#include "support/test_db.h"

#include <benchmark/benchmark.h>

namespace qarvo::bench {

inline Engine EngineArgument(const benchmark::State& state) { return state.range(0) == 0 ? Engine::SQLite : Engine::PostgreSQL; }

// False, with the benchmark skipped, when |engine| is not at hand.
inline bool EngineReady(benchmark::State& state, Engine engine) {
    if (test::engineAvailable(engine))
        return true;
    state.SkipWithError("QARVO_TEST_PG is not set");
    return false;
}

}  // namespace qarvo::bench
