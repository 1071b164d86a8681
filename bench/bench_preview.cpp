// SPDX-License-Identifier: GPL-3.0-or-later
// One tick of the preview's effect engine with the painting of the 192 × 192
// simulated cross it does, per effect code, on a looping time item (the
// shortest timer is 5 ms, so a tick must stay far below that). Code 0 stands
// for the continuous text scroll.

#include "render/preview_engine.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EngineTick(benchmark::State& state) {
    const int code = int(state.range(0));
    lc::CrossPreview cross;
    cross.inverse = code == 2;  // flash inverted: every LED repainted
    lc::PreviewEngine engine(cross);
    qint64 now = 0;
    if (code == 0) {
        lc::BandSource source;
        source.rows = 16;
        source.width = 480;
        source.cells.assign(size_t(16 * 480), 0);
        for (size_t i = 0; i < source.cells.size(); i += 3)
            source.cells[i] = 1;
        engine.StartTextScroll(0, source, 1);
    } else {
        engine.ShowTimeItem(code, 0x20, 1, 0, QTime(12, 30), now);  // no hold: every tick moves
    }
    for (auto _ : state) {
        now += engine.interval();
        if (engine.timer() == lc::PreviewEngine::Timer::TextScroll)
            engine.tickTextScroll();
        else
            engine.tickEffect(now);
        benchmark::DoNotOptimize(cross.image().constBits());
    }
}
BENCHMARK(BM_EngineTick)->DenseRange(0, 16)->Arg(18)->Unit(benchmark::kMicrosecond);

}  // namespace
