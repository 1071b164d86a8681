// SPDX-License-Identifier: GPL-3.0-or-later
// The main of the benchmarks that draw or drive windows: Qt needs an
// application object, on the offscreen platform.

#include <benchmark/benchmark.h>
#include <QApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
