// The one main() of every benchmark program: windows code needs a QApplication.
#include "data/server_time.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    qarvo::ReadLocalTimeZoneOnce();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
