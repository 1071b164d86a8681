// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace lc {

// A cross model: the three-character code that also starts every serial.
using CrossStyle = QString;

// The eleven styles a text item is rendered for, in render order.
const QStringList& RenderStyles();
bool isRenderStyle(QStringView style);

// The text band of a style: A rows by S = 3A columns (0 for unknown styles).
int BandRows(QStringView style);
int BandLength(QStringView style);
// Bytes of one packed screenful of the band: S·A/8 (96, 216 or 384).
int FrameBytesForStyle(QStringView style);

// Point size of the text font for a style and an item's fontsize (9, 12,
// 16 or 17); 0 for any other fontsize.
int TextPointSize(QStringView style, int fontsize);

// y at which a text line of the given height is drawn into the band: the
// styles GB1, LD1, FP0, HD1 halve the difference (truncated toward zero, so
// negative for tall text); the others round half the difference outward.
int VerticalOffset(QStringView style, int textHeight);

enum class GlyphFont { Font5x7, Font8x8Thin, Font8x8Bold };

// Where the two lines of a two-line item go in the style's fixed matrix.
struct TwoLine {
    int columns;
    int rows;
    GlyphFont font;
    int margin;      // first column of the first character cell
    int glyphWidth;  // glyph columns used
    int gap;         // dark columns after each glyph
    int line1First, line1Last;
    int line2First, line2Last;
};
TwoLine TwoLineLayout(QStringView style);

// The family of a style: 0 FP, 1 GB0/GB1, 2 LD, HD, GB2/GB3, CF0, 888, 3 other.
int ClassifyCrossFamily(QStringView style);

// The rendering a device is sent: its own style, except GB2 → LD0 and GB3 → LD1.
QString bitmapStyleForDevice(QStringView serial);

// The per-style bitmap of an item: its base bitmap path without the last four
// characters, "_", the style and ".bmp".
QString styleBitmapPath(const QString& basePath, QStringView style);

}  // namespace lc
