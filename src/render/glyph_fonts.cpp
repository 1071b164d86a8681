// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/glyph_fonts.h"

#include "render/glyph_data.h"

#include <cstring>

namespace lc {

namespace {

// The glyph and row counts come from the array's type, so only `width` is passed by hand and it
// has to match the art.
template <size_t N, size_t R>
GlyphSet buildSet(const char* const (&art)[N][R], int width) {
    GlyphSet set{width, int(R), {}};
    set.glyphs.reserve(N);
    for (size_t g = 0; g < N; ++g) {
        std::vector<uint32_t> cells(size_t(width) * R, 0);
        for (size_t r = 0; r < R; ++r) {
            const char* line = art[g][r];
            // A row string shorter than `width` ends the loop early; its remaining cells keep the
            // 0 they were created with.
            for (int c = 0; c < width && line[c]; ++c)
                cells[r * size_t(width) + size_t(c)] = line[c] == '#' ? 255u : 0u;
        }
        set.glyphs.push_back(std::move(cells));
    }
    return set;
}

// Packs string art into the stored byte layout of a digit font.
template <size_t N, size_t R>
std::vector<uint8_t> packDigits(const char* const (&art)[N][R], int width, bool litIsZero) {
    // Whole bytes only, so `width` has to be a multiple of 8.
    const int halves = width / 8;
    std::vector<uint8_t> out(N * R * size_t(halves), 0);
    for (size_t g = 0; g < N; ++g) {
        uint8_t* glyph = out.data() + g * R * size_t(halves);
        for (int half = 0; half < halves; ++half) {
            for (size_t r = 0; r < R; ++r) {
                uint8_t byte = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    // There is no check for the end of the string here, unlike in buildSet: each
                    // art row needs at least `width` characters.
                    const bool lit = art[g][r][half * 8 + bit] == '#';
                    // With `litIsZero` the dark pixels set the bits instead: "#......." packs to
                    // 0x80 normally and to 0x7F inverted.
                    if (lit != litIsZero)
                        byte |= uint8_t(0x80 >> bit);
                }
                // All rows of the left half come before those of the right: with 16 rows, row 3 of
                // the right half is byte 16 + 3 = 19.
                glyph[size_t(half) * R + r] = byte;
            }
        }
    }
    return out;
}

}  // namespace

// The first call builds all three sets; later calls return references to the same static objects,
// so callers need not copy them.
const GlyphSet& glyphSet(GlyphFont font) {
    static const GlyphSet font5x7 = buildSet(glyphs::kFont5x7, 5);
    static const GlyphSet thin = buildSet(glyphs::kFont8x8Thin, 8);
    static const GlyphSet bold = buildSet(glyphs::kFont8x8Bold, 8);
    switch (font) {
        case GlyphFont::Font8x8Thin:
            return thin;
        case GlyphFont::Font8x8Bold:
            return bold;
        default:
            return font5x7;
    }
}

// The offsets follow the glyph order of the art tables: 'b' gives 26 + 1 = 27 and '0' gives 52.
int glyphIndex(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return 26 + (u - u'a');
    if (u >= u'0' && u <= u'9')
        return 52 + (u - u'0');
    return -1;
}

// The comparison is exact and case-sensitive; any other style falls back to the 5 × 7 font.
GlyphFont glyphFontForStyle(QStringView style) {
    if (style == u"HD1")
        return GlyphFont::Font8x8Thin;
    if (style == u"HD3" || style == u"HD4")
        return GlyphFont::Font8x8Bold;
    return GlyphFont::Font5x7;
}

// These numbers must agree with the art arrays and with packDigits, since digitPixel computes its
// offsets and bounds from them.
DigitFontInfo digitFontInfo(DigitFont font) {
    switch (font) {
        case DigitFont::Small:
            return {8, 8, 8, u' ', 27};
        case DigitFont::Tall:
            return {8, 16, 16, u' ', 27};
        default:
            return {16, 16, 32, u'/', 12};
    }
}

const std::vector<uint8_t>& digitFontTable(DigitFont font) {
    static const std::vector<uint8_t> small = packDigits(glyphs::kDigitsSmall, 8, false);
    static const std::vector<uint8_t> tall = packDigits(glyphs::kDigitsTall, 8, false);
    static const std::vector<uint8_t> large = packDigits(glyphs::kDigitsLarge, 16, true);
    switch (font) {
        case DigitFont::Small:
            return small;
        case DigitFont::Tall:
            return tall;
        default:
            return large;
    }
}

bool digitPixel(DigitFont font, QChar c, int row, int col) {
    const DigitFontInfo info = digitFontInfo(font);
    const int index = int(c.unicode()) - int(info.first);
    // For Large, ' ' gives 32 − 47 = −15 and is rejected, while ':' gives 11, the last glyph.
    if (index < 0 || index >= info.count || row < 0 || row >= info.height || col < 0 || col >= info.width)
        return false;
    const uint8_t* glyph = digitFontTable(font).data() + size_t(index) * size_t(info.bytesPerGlyph);
    const int half = col / 8;
    // Large, row 3, column 10: half 1, byte 19, mask 0x80 >> 2 = 0x20.
    const uint8_t byte = glyph[half * info.height + row];
    const bool bit = (byte & (0x80 >> (col % 8))) != 0;
    return font == DigitFont::Large ? !bit : bit;
}

}  // namespace lc
