// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the benchmarks of the core: Qt needs an application object,
// and nothing here draws.

#include <benchmark/benchmark.h>
#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
