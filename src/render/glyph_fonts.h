// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "render/cross_style.h"

#include <QChar>
#include <cstdint>
#include <vector>

namespace lc {

// The two-line text fonts as stored: 62 glyphs (A–Z, a–z, 0–9), each a
// row-major array of 32-bit cells holding 0 (off) or 255 (on).
struct GlyphSet {
    int width;
    int height;
    std::vector<std::vector<uint32_t>> glyphs;  // 62 × (width·height)
};
const GlyphSet& glyphSet(GlyphFont font);
// Index of a character among A–Z, a–z, 0–9; -1 when it has no glyph
// (space, accents, punctuation…).
int glyphIndex(QChar c);
// The glyph font a style draws two-line items with.
GlyphFont glyphFontForStyle(QStringView style);

// The digit fonts of time and date items, bit-mapped with the most
// significant bit the leftmost pixel.
enum class DigitFont {
    Small,  // 8 × 8, one byte a row, table from ' ', 1 = lit
    Tall,   // 8 × 16, one byte a row, table from ' ', 1 = lit
    Large,  // 16 × 16, bytes 0–15 the left half of rows 0–15, 16–31 the right half, from '/', 0 = lit
};
struct DigitFontInfo {
    int width;
    int height;
    int bytesPerGlyph;
    char16_t first;  // first character of the table
    int count;       // glyphs in the table
};
DigitFontInfo digitFontInfo(DigitFont font);
// The stored bytes of the font's table (count × bytesPerGlyph).
const std::vector<uint8_t>& digitFontTable(DigitFont font);
// Whether pixel (row, col) of a character is lit; false outside the table.
bool digitPixel(DigitFont font, QChar c, int row, int col);

}  // namespace lc
