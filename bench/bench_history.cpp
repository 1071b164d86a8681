// SPDX-License-Identifier: GPL-3.0-or-later
// Listing the history of sends as `ledcrossctl history list` and the history
// window do: every record with its crosses and how each send ended. A
// pharmacy sending a few times a day for years reaches tens of thousands.

#include "history_fixture.h"

#include "history/history_store.h"
#include "send/history_json.h"
#include "send/send_plan.h"

#include <benchmark/benchmark.h>
#include <QDateTime>
#include <QTemporaryDir>
#include <cstdio>
#include <limits>

namespace {

// A history of `records` program sends to two crosses, each with the steps
// a send records.
bool fill(const QString& path, int records) {
    lc::HistoryStore store(path);
    store.begin();
    const QDateTime when(QDate(2026, 1, 1), QTime(9, 0));
    for (int i = 0; i < records; ++i) {
        const qint64 id = store.newRecord(4, QStringLiteral("program %1").arg(i), when.addSecs(i * 600));
        std::vector<lc::HistoryStore::OutcomeRow> steps;
        for (const char* serial : {"LD010-0006", "LD010-0007"}) {
            store.addSn(id, QString::fromLatin1(serial), true, false);
            for (const char* step : {"clock", "brightness", "hours"})
                steps.push_back(
                    {QString::fromLatin1(serial), QString::fromLatin1(step), 0, "accepted", 6, 6, {}});
        }
        if (!store.addOutcome(id, steps))
            return false;
    }
    return store.commit();
}

void BM_HistoryListWithOutcomes(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("history.db");
    if (!fill(path, int(state.range(0))) || lc::HistoryStore(path).outcome(1).size() != 6)
        state.SkipWithError("the history was not written with its outcomes");
    int records = 0;
    if (!lc::forEachHistoryEntry(lc::HistoryStore(path), [&](lc::HistoryEntry) { ++records; }) ||
        records != state.range(0))
        state.SkipWithError("the history was not listed whole");
    // As `history list` writes it, to a sink that keeps nothing.
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        const lc::HistoryStore store(path, lc::HistoryStore::Check::AsRead);
        if (lc::writeHistoryJson(store, sink) != lc::HistoryJsonResult::Written)
            state.SkipWithError("the history was not written whole");
    }
    std::fclose(sink);
    state.SetComplexityN(state.range(0));
}

// What the history window reads when it opens: the history checked once
// (a quick check of the whole file), then the newest page.
void BM_HistoryFirstPage(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("history.db");
    if (!fill(path, int(state.range(0))) || lc::HistoryStore(path).outcome(1).size() != 6)
        state.SkipWithError("the history was not written with its outcomes");
    for (auto _ : state) {
        const lc::HistoryStore store(path);
        const auto page = lc::historyPage(store, std::numeric_limits<qint64>::max(), 200);
        benchmark::DoNotOptimize(page);
        if (!page || page->size() != 200)
            state.SkipWithError("the first page was not read");
    }
}
// `history list` over 200 000 program sends to two crosses, 26 steps each:
// what a pharmacy sending every half hour for ten years holds.
void BM_HistoryListProgramSends(benchmark::State& state) {
    const QString home = lc::bench::programSendHome(int(state.range(0)), false, [](const QString& path) {
        return lc::HistoryStore(path, lc::HistoryStore::Check::Writing).ok();
    });
    if (home.isEmpty())
        state.SkipWithError("the history could not be written");
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        const lc::HistoryStore store(home + "/history.db", lc::HistoryStore::Check::AsRead);
        if (lc::writeHistoryJson(store, sink) != lc::HistoryJsonResult::Written)
            state.SkipWithError("the history was not written whole");
    }
    std::fclose(sink);
}
BENCHMARK(BM_HistoryListProgramSends)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3);

BENCHMARK(BM_HistoryFirstPage)->Arg(1000)->Arg(200000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_HistoryListWithOutcomes)
    ->Arg(1000)
    ->Arg(8000)
    ->Arg(64000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace
