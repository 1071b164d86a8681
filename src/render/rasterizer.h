// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/program_item.h"
#include "render/cross_style.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

namespace lc {

// How a text item is drawn: its size class and style flags.
struct TextFormat {
    int fontsize = 9;  // 8, 9, 12, 16 or 17
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool outline = false;  // size "1": the outline of the text, stroked in red
    int variant = 0x60;    // showlab_1: 0xA0 (size "1") adds bold
    QColor colour = QColor(255, 0, 0);
};

// The font a style draws a text item with: "Arial" (or its metric twin),
// the style's point size for the fontsize, the style flags. Drawn without
// anti-aliasing, as on a 4-bit bitmap.
QFont textFont(QStringView style, const TextFormat& format);
// Pixel width and height of a text in a font.
int textWidth(const QFont& font, const QString& text);
int textHeight(const QFont& font);

// The width limit of a text: 720 pixels while a chosen cross is not of the
// LD family (the non-LD flag), else 1080.
int widthLimit(bool nonLd);

// What to do with a text whose drawn width may pass the limit L.
struct WidthDecision {
    enum Kind {
        Whole,       // narrower than L: draw it all
        TrimEditor,  // the editor drops the last character and renders again; no file now
        Prefix,      // draw the longest prefix narrower than L
    } kind;
    QString drawn;  // the text to draw (Whole, Prefix)
};
// The limit rule: below L → Whole; else, with the narrow limit for a non-HD
// style or the wide limit for an HD style → TrimEditor; otherwise Prefix.
WidthDecision applyWidthLimit(QStringView style, const QString& text, bool nonLd,
                              const std::function<int(const QString&)>& width);

// Width of a band bitmap for a text w pixels wide: (w div S) × S + S, always a
// whole number of screenfuls and always wider than the text.
constexpr int bandBitmapWidth(int textWidth, int bandLength) {
    return (textWidth / bandLength) * bandLength + bandLength;
}

// Draws a text into a band bitmap of the style: A rows high, (w div S) × S
// + S wide, black, the text at x = 0 and y = VerticalOffset.
QImage PainBmp(QStringView style, const TextFormat& format, const QString& drawnText);

// Result of rendering a text item for every style.
struct RenderedText {
    QString text;                 // the text after the width limit trimmed it
    std::vector<QImage> bitmaps;  // in render order
};
// Renders a text item for all eleven styles as the editor does on each
// change: a style that asks the editor to trim drops the last character and
// every style is rendered again from the shorter text.
RenderedText renderTextItem(const QString& text, const TextFormat& format, bool nonLd);
// The same for one style (the others are not rendered).
RenderedText renderTextForStyle(QStringView style, const QString& text, const TextFormat& format, bool nonLd);
// Renders and writes the eleven files stem_STYLE.bmp of an item's base
// bitmap path; false (with a reason) when a file cannot be written.
bool writeTextItemBitmaps(const QString& basePath, const RenderedText& rendered, QString* error = nullptr);

// How an item's text fields ask for it to be drawn.
TextFormat textFormatOf(const ProgramItem& item);
// Renders a text item (Texte: its text and font fields, through the width
// limit; two lines when Font5x7 is set) for every style, in render order.
// For two-line items the text is the item's text unchanged.
RenderedText renderItemText(const ProgramItem& item, bool nonLd);

// Centres a two-line item's line in 8 cells by prepending spaces.
QString centreLine(const QString& line);
// A two-line item drawn into the style's fixed matrix with the glyph fonts:
// lit pixels pure red, the rest black.
QImage PainText2Bmp(QStringView style, const QString& line1, const QString& line2);

// The 0/1 source matrix the preview plays: rows × bitmap width, a cell on
// when the pixel's red is 160 or more.
struct BandSource {
    int rows = 0;
    int width = 0;
    std::vector<uint8_t> cells;  // rows × width, row-major
    uint8_t at(int r, int c) const {
        return (r >= 0 && r < rows && c >= 0 && c < width) ? cells[size_t(r) * size_t(width) + size_t(c)] : 0;
    }
};
BandSource LoadBandSource(const QImage& bitmap, int rows);

}  // namespace lc
