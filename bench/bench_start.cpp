// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-process starts, each paired with the empty Qt program of its kind:
// `ledcross` until its main window is first painted against an empty shown
// QMainWindow, and `ledcrossctl render` against an empty QCoreApplication.
// An iteration starts the floor and the program one after the other; the
// time reported is the program's, the counter `ratio` the program's time
// over the floor's for the same iterations, so that a machine getting
// slower or faster between pairs moves both. Offscreen platform; one data
// home with one cross in it, made before the first iteration.

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Wall time of one run of a program to its end, in seconds (0: it did not start).
double runSeconds(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(30000))
        return 0;
    return double(t.nsecsElapsed()) / 1e9;
}

struct Home {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("home"));
    Home() {
        runSeconds(QStringLiteral(LEDCROSS_CTL), {QStringLiteral("--home"), path, QStringLiteral("devices"),
                                                  QStringLiteral("add"), QStringLiteral("LD010-0006")});
    }
};

void paired(benchmark::State& state, const QString& floor, const QStringList& floorArgs,
            const QString& program, const QStringList& args) {
    double programTotal = 0, floorTotal = 0;
    for (auto _ : state) {
        const double f = runSeconds(floor, floorArgs);
        const double s = runSeconds(program, args);
        if (f <= 0 || s <= 0) {
            state.SkipWithError("a program did not start or did not end");
            return;
        }
        floorTotal += f;
        programTotal += s;
        state.SetIterationTime(s);
    }
    state.counters["floor_ms"] = benchmark::Counter(floorTotal * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = programTotal / floorTotal;
}

void BM_WindowStartToFirstPaint(benchmark::State& state) {
    static const Home home;
    paired(state, QStringLiteral(LEDCROSS_EMPTY_WINDOW), {}, QStringLiteral(LEDCROSS_APP),
           {QStringLiteral("--home"), home.path, QStringLiteral("--no-splash"),
            QStringLiteral("--quit-after-show")});
}

void BM_RenderStart(benchmark::State& state) {
    static const Home home;
    paired(state, QStringLiteral(LEDCROSS_EMPTY_CORE), {}, QStringLiteral(LEDCROSS_CTL),
           {QStringLiteral("--home"), home.path, QStringLiteral("render"), QStringLiteral("--style"),
            QStringLiteral("LD0"), QStringLiteral("-o"), home.dir.filePath(QStringLiteral("t.bmp")),
            QStringLiteral("Pharmacie")});
}

void configure(benchmark::internal::Benchmark* b) {
    b->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(10)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
}
BENCHMARK(BM_WindowStartToFirstPaint)->Apply(configure);
BENCHMARK(BM_RenderStart)->Apply(configure);

}  // namespace
