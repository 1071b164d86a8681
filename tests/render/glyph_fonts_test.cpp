// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/glyph_fonts.h"
#include "render/glyph_data.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace lc;

// The 62 glyphs are A–Z (0–25), a–z (26–51) and 0–9 (52–61). Cells are stored one per pixel, so a
// glyph has width × height of them.
TEST(GlyphFonts, SixtyTwoGlyphsOfZeroOr255InTheirOrder) {
    for (GlyphFont f : {GlyphFont::Font5x7, GlyphFont::Font8x8Thin, GlyphFont::Font8x8Bold}) {
        const GlyphSet& set = glyphSet(f);
        ASSERT_EQ(set.glyphs.size(), 62u);
        for (const auto& g : set.glyphs) {
            ASSERT_EQ(g.size(), size_t(set.width * set.height));
            int lit = 0;
            for (uint32_t cell : g) {
                EXPECT_TRUE(cell == 0 || cell == 255);
                lit += cell == 255;
            }
            // A glyph left blank by mistake would pass the checks on size and cell values; this
            // one catches it.
            EXPECT_GT(lit, 3);
        }
    }
    EXPECT_EQ(glyphSet(GlyphFont::Font5x7).width, 5);
    EXPECT_EQ(glyphSet(GlyphFont::Font5x7).height, 7);
    // The thin font leaves its first row blank.
    for (const auto& g : glyphSet(GlyphFont::Font8x8Thin).glyphs)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(g[size_t(c)], 0u);
    EXPECT_EQ(glyphIndex(u'A'), 0);
    EXPECT_EQ(glyphIndex(u'a'), 26);
    EXPECT_EQ(glyphIndex(u'z'), 51);
    EXPECT_EQ(glyphIndex(u'0'), 52);
    EXPECT_EQ(glyphIndex(u'9'), 61);
    // The space and accented letters have no glyph. Callers must test for -1 before using the
    // index.
    EXPECT_EQ(glyphIndex(u' '), -1);
    EXPECT_EQ(glyphIndex(QChar(0xE9)), -1);
    EXPECT_EQ(glyphFontForStyle(u"HD4"), GlyphFont::Font8x8Bold);
    EXPECT_EQ(glyphFontForStyle(u"HD2"), GlyphFont::Font5x7);
}

// Small and tall hold 27 glyphs, from the space (32) to ':' (58), at one byte a row. Large holds
// 12, from '/' (47) to ':', at 16 rows × 2 bytes = 32 bytes each.
TEST(GlyphFonts, DigitTablesKeepTheirIndexBaseAndBitOrder) {
    EXPECT_EQ(digitFontTable(DigitFont::Small).size(), 27u * 8);
    EXPECT_EQ(digitFontTable(DigitFont::Tall).size(), 27u * 16);
    EXPECT_EQ(digitFontTable(DigitFont::Large).size(), 12u * 32);
    // Small and tall start at the space: '0' is glyph 16; bit 7 is the leftmost pixel, 1 lit.
    for (int r = 0; r < 8; ++r) {
        const uint8_t byte = digitFontTable(DigitFont::Small)[16 * 8 + r];
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ((byte >> (7 - c)) & 1, glyphs::kDigitsSmall[16][r][c] == '#' ? 1 : 0);
    }
    // Large starts at '/': '0' is glyph 1; bytes 16–31 hold the right half; 0 lit.
    for (int r = 0; r < 16; ++r) {
        // Glyph 1 starts at byte 32. Its halves are stored one after the other, not interleaved by
        // row, so row r is split between bytes 32 + r and 48 + r.
        const uint8_t left = digitFontTable(DigitFont::Large)[32 + r];
        const uint8_t right = digitFontTable(DigitFont::Large)[32 + 16 + r];
        for (int c = 0; c < 8; ++c) {
            EXPECT_EQ((left >> (7 - c)) & 1, glyphs::kDigitsLarge[1][r][c] == '#' ? 0 : 1);
            EXPECT_EQ((right >> (7 - c)) & 1, glyphs::kDigitsLarge[1][r][8 + c] == '#' ? 0 : 1);
        }
    }
    // Every character a time or date shows has a shape in every digit font.
    for (QChar ch : QStringLiteral("0123456789:/")) {
        for (DigitFont f : {DigitFont::Small, DigitFont::Tall, DigitFont::Large}) {
            const DigitFontInfo info = digitFontInfo(f);
            int lit = 0;
            // Pixels are summed through digitPixel(), which hides the fonts' different index
            // bases. A character outside a table would add up to 0.
            for (int r = 0; r < info.height; ++r)
                for (int c = 0; c < info.width; ++c)
                    lit += digitPixel(f, ch, r, c);
            EXPECT_GT(lit, 1) << ch.toLatin1();
        }
    }
    EXPECT_FALSE(digitPixel(DigitFont::Large, u'.', 5, 5));  // below '/': outside the table
    // 'A' is 65 - 32 = 33, past the last small glyph, 26. Characters outside the table read as
    // unlit on both sides of it.
    EXPECT_FALSE(digitPixel(DigitFont::Small, u'A', 3, 3));
}
