// SPDX-License-Identifier: GPL-3.0-or-later
// A keystroke in the item editor's text box: the text item (of 1, 100 or
// 2 000 characters after the key) is drawn again for the eleven cross
// styles, its bitmap files written, and its preview restarted, through the
// main window's own handler.

#include "demo_window.h"
#include "ui_tpform.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>

namespace {

void BM_Memo2Keystroke(benchmark::State& state) {
    const lc::bench::DemoWindow demo;
    lc::Ttpform* main = demo.main();
    QPlainTextEdit* memo = main->form()->Memo2;
    // The text before the key: the argument's length less one.
    const QString words = QStringLiteral("Pharmacie de garde ouverte 24 h sur 24 ");
    QString text;
    while (text.size() < state.range(0) - 1)
        text += words;
    memo->setPlainText(text.left(state.range(0) - 1));
    memo->moveCursor(QTextCursor::End);
    bool add = true;
    for (auto _ : state) {
        // One key: the last character, then its removal.
        if (add)
            memo->insertPlainText(QStringLiteral("!"));
        else
            memo->textCursor().deletePreviousChar();
        add = !add;
        benchmark::DoNotOptimize(lc::editedItem(main->editor())->datastring.size());
    }
    state.counters["text"] = double(lc::editedItem(main->editor())->datastring.size());
}
BENCHMARK(BM_Memo2Keystroke)
    ->Arg(1)
    ->Arg(100)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
