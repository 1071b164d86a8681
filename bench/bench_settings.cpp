// SPDX-License-Identifier: GPL-3.0-or-later
// Reading settings: every reader opens the file, so the cost of one group of
// reads on a realistic file matters for dialogs that show often.

#include "settings/ini_file.h"
#include "settings/ini_options.h"

#include <benchmark/benchmark.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Saves a default set of options first, then opens that same file and adds 78 more keys to it (60
// under Animination, 18 under mode). The file lives in the caller's temporary directory, so the
// returned path is good only as long as that directory.
QString writeRealisticFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath("davavazo.ini");
    lc::TIniOptions options;
    options.SaveToFile(path);
    lc::IniFile ini(path);
    ini.beginUpdate();
    for (int k = 1; k <= 60; ++k)
        ini.writeString(u"Animination", QStringLiteral("Animation%1").arg(k), "1");
    for (int k = 1; k <= 18; ++k)
        ini.writeString(u"mode", QStringLiteral("mode%1").arg(k), QStringLiteral("Effet %1").arg(k));
    ini.endUpdate();
    return path;
}

void BM_OpenAndReadWeeklyHours(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeRealisticFile(dir);
    for (auto _ : state) {
        // Made anew in each iteration so that opening the file is timed with its 14 reads,
        // starth1.1 to starth7.2; a key that is absent counts as 9.
        const lc::IniFile ini(path);
        int sum = 0;
        for (int d = 1; d <= 7; ++d)
            for (int p = 1; p <= 2; ++p)
                sum += ini.readInteger(u"time", QStringLiteral("starth%1.%2").arg(d).arg(p), 9);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_OpenAndReadWeeklyHours);

void BM_HistoryRestoreRecord(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = writeRealisticFile(dir);
    for (auto _ : state) {
        lc::TIniOptions o;
        // From the second iteration on, this loads what the previous one saved. The value set is
        // the same each time, so the work stays even.
        o.LoadFromFile(path);
        o.setInteger(u"brightbright", 3);
        benchmark::DoNotOptimize(o.SaveToFile(path));
    }
}
BENCHMARK(BM_HistoryRestoreRecord);

}  // namespace

BENCHMARK_MAIN();
