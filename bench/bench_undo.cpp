// SPDX-License-Identifier: GPL-3.0-or-later
// What an undo step costs: the time of one edit of a field (the step made
// and kept), and the heap one step keeps (glibc's count of bytes in use,
// before and after a run of steps that stays under the stack's limit), for
// an edit of one item and for a whole program put back from the history.
// Programs of 12 normal and 3 on-duty text items, as a pharmacy keeps.

#include "program/program_document.h"

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

using lc::ProgramDocument;
using lc::ProgramKind;

void fill(ProgramDocument& d) {
    for (int i = 0; i < 15; ++i) {
        const ProgramKind k = i < 12 ? ProgramKind::Normal : ProgramKind::OnDuty;
        d.begin(k);
        d.createItem(lc::kind::Texte, QStringLiteral("Texte"), QStringLiteral("/nowhere"), 15);
        d.setText(QStringLiteral("Pharmacie de garde %1").arg(i));
        d.confirm();
    }
}

double heapInUse() {
#if defined(__GLIBC__)
    return double(mallinfo2().uordblks);
#else
    return 0;
#endif
}

// One edit step: the speed of item i, items taken by turns so that every
// edit is a step of its own.
void edit(ProgramDocument& d, int s) {
    d.select(ProgramKind::Normal, s % 12);
    d.setSpeed(1 + (s / 12) % 5);
}

void BM_EditStep(benchmark::State& state) {
    ProgramDocument d;
    fill(d);
    int s = 0;
    for (auto _ : state)
        edit(d, s++);
    // The heap a step keeps, measured on a fresh document.
    ProgramDocument fresh;
    fill(fresh);
    const int steps = ProgramDocument::kUndoLimit - fresh.undoStack().count();
    const double before = heapInUse();
    for (int i = 0; i < steps; ++i)
        edit(fresh, i + 12);
    state.counters["bytes_per_step"] = (heapInUse() - before) / steps;
    state.counters["steps_kept"] = fresh.undoStack().count();
}
BENCHMARK(BM_EditStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole program put back (restore, open): the step holds both sides of
// every item of that program.
void BM_RestoreStep(benchmark::State& state) {
    ProgramDocument d;
    fill(d);
    lc::program_file::Content other;
    other.table = d.state().normal;
    for (int i = 0; i < other.table.count; ++i)
        other.table.items[size_t(i)].datastring = QStringLiteral("Ouvert %1").arg(i);
    other.entries = other.table.count;
    lc::program_file::Content back = other;
    back.table = d.state().normal;
    bool flip = false;
    for (auto _ : state)
        d.restore((flip = !flip) ? other : back, ProgramKind::Normal);
    ProgramDocument fresh;
    fill(fresh);
    const int steps = 50;
    const double before = heapInUse();
    for (int i = 0; i < steps; ++i)
        fresh.restore(i % 2 ? back : other, ProgramKind::Normal);
    state.counters["bytes_per_step"] = (heapInUse() - before) / steps;
}
BENCHMARK(BM_RestoreStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
