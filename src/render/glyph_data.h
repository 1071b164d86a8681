// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Design data of the built-in bitmap fonts, as string art ('#' lit, '.' dark,
// leftmost column first). glyph_fonts.h turns them into the stored formats.

namespace lc::glyphs {
// Two-line text fonts: 62 glyphs in the order A–Z, a–z, 0–9.
extern const char* const kFont5x7[62][7];      // 5 columns × 7 rows, one-pixel stroke
extern const char* const kFont8x8Thin[62][8];  // 8 × 8, one-pixel stroke, row 0 always blank
extern const char* const kFont8x8Bold[62][8];  // 8 × 8, two-pixel stroke
// Digit fonts for the time and date shown on the simulated cross.
// Small and tall cover the characters from ' ' (code 32) to ':' (code 58), 27 glyphs, index = code − 32.
extern const char* const kDigitsSmall[27][8];  // 8 columns × 8 rows
extern const char* const kDigitsTall[27][16];  // 8 columns × 16 rows
// Large covers '/' (code 47) to ':' (code 58), 12 glyphs, index = code − 47.
extern const char* const kDigitsLarge[12][16];  // 16 columns × 16 rows
}  // namespace lc::glyphs
