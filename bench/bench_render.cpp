// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor does on each keystroke: render the item for the eleven
// cross styles and write the eleven bitmap files.

#include "render/bmp_io.h"
#include "render/cross_style.h"
#include "render/rasterizer.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

const QString kText = QStringLiteral("Pharmacie de garde ouverte 24h/24 - Bienvenue, bonne journee");  // 60

void BM_TextItemAllStyles(benchmark::State& state) {
    QTemporaryDir dir;
    const QString base = dir.filePath("Texte.0_0.bmp");
    lc::TextFormat format;
    for (auto _ : state) {
        const lc::RenderedText r = lc::renderTextItem(kText, format, false);
        benchmark::DoNotOptimize(lc::writeTextItemBitmaps(base, r));
    }
}
BENCHMARK(BM_TextItemAllStyles)->Unit(benchmark::kMillisecond);

void BM_TwoLineItemAllStyles(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        for (const QString& style : lc::RenderStyles())
            benchmark::DoNotOptimize(lc::writeBmp4(dir.filePath("Text2.0_0_" + style + ".bmp"),
                                                   lc::PainText2Bmp(style, "OUVERT", "24H/24")));
    }
}
BENCHMARK(BM_TwoLineItemAllStyles)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A very long text on a non-LD cross: the editor's cut to the width limit,
// for every style, without writing files (5 000 and 20 000 characters).
void BM_LongTextCut(benchmark::State& state) {
    const QString text = QStringLiteral("Pharmacie de garde ")
                             .repeated(int(state.range(0)) / 19 + 1)
                             .left(int(state.range(0)));
    lc::TextFormat format;
    for (auto _ : state)
        benchmark::DoNotOptimize(lc::renderTextItem(text, format, true).text.size());
}
BENCHMARK(BM_LongTextCut)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
