// SPDX-License-Identifier: GPL-3.0-or-later
// The history window opened over 200 000 program sends: from the window made
// to its first page of records shown.

#include "history_fixture.h"

#include "history/history_store.h"
#include "ui/history_form.h"

#include <benchmark/benchmark.h>
#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <memory>

#include "ui_history_form.h"

namespace {

void BM_HistoryWindowFirstOpen(benchmark::State& state) {
    const QString home = lc::bench::programSendHome(int(state.range(0)), false, [](const QString& path) {
        return lc::HistoryStore(path, lc::HistoryStore::Check::Writing).ok();
    });
    if (home.isEmpty())
        state.SkipWithError("the history could not be written");
    for (auto _ : state) {
        auto window = std::make_unique<lc::TfrmHistory>(nullptr, lc::DataHome(home));
        window->show();
        QApplication::processEvents();
        state.PauseTiming();
        if (window->form()->DBGrid1->model()->rowCount() != lc::TfrmHistory::kPage)
            state.SkipWithError("the first page was not shown");
        // Closed and gone before the next opening, whatever it still does.
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HistoryWindowFirstOpen)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3);

}  // namespace
