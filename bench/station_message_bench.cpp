// The station-message decoder under 10^7 fuzzed datagrams: random records and damaged valid ones,
// each one changed again per input. Reports how many went in and how many decoded; a crash or an
// exception ends the run.
#include "admin/station_message.h"
#include "support/fuzz_input.h"

#include <benchmark/benchmark.h>
#include <vector>

using namespace qarvo;

namespace {

constexpr int kInputs = 10'000'000;
constexpr int kPool = 1 << 16;

std::vector<QByteArray> datagramPool() {
    test::FuzzInput input(7770);
    const QByteArray valid = EncodeStationMessage({QStringLiteral("192.168.1.23"), QStringLiteral("192.168.0.255"),
                                                   QStringLiteral("01"), QStringLiteral("|101||房102||A3|")});
    std::vector<QByteArray> pool;
    pool.reserve(kPool);
    for (int i = 0; i < kPool; ++i) {
        if (input.chance(5))
            pool.push_back(input.bytes(300));
        else if (input.chance(40)) {
            QByteArray record(kStationMessageSize, '\0');
            for (char& c : record)
                c = static_cast<char>(input.below(256));
            pool.push_back(record);
        }
        else
            pool.push_back(input.mutated(valid, true));
    }
    return pool;
}

void BM_DecodeFuzzedStationMessages(benchmark::State& state) {
    std::vector<QByteArray> pool = datagramPool();
    qint64 inputs = 0;
    qint64 decoded = 0;
    for (auto _ : state) {
        QByteArray& d = pool[static_cast<size_t>(inputs % kPool)];
        if (!d.isEmpty())  // a fresh change per input: no two passes over the pool alike
            d[static_cast<int>((inputs * 7919) % d.size())] = static_cast<char>(inputs >> 16);
        const auto message = DecodeStationMessage(d);
        decoded += message.has_value();
        benchmark::DoNotOptimize(message);
        ++inputs;
    }
    state.counters["inputs"] = static_cast<double>(inputs);
    state.counters["decoded"] = static_cast<double>(decoded);
}
BENCHMARK(BM_DecodeFuzzedStationMessages)->Iterations(kInputs)->Unit(benchmark::kNanosecond);

}  // namespace
