// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/rasterizer.h"
#include "render/bmp_io.h"
#include "render/cross_style.h"
#include "render/glyph_fonts.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace lc;
using lc::test::TempHome;

namespace {

// Checks how text becomes band bitmaps: their widths, the length limit, outline and two-line
// drawing, the files written and the way back into a BandSource. The tests mostly render an image
// and ask which pixels count as lit, through litCount() and litColumns(), so exact colours seldom
// matter. Where a rule depends only on text width, tenPerChar() stands in for real font metrics
// and makes the limits easy to work out. The bitmaps of renderTextItem() follow the order of
// RenderStyles(), which the file test relies on to pair each file with its drawing.
int litCount(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += isLit(img.pixel(x, y)) ? 1 : 0;
    return n;
}

// First and last lit column of rows first..last; -1 when none is lit.
std::pair<int, int> litColumns(const QImage& img, int first, int last) {
    int lo = -1, hi = -1;
    // Going column by column makes the first hit the leftmost and the last hit the rightmost; both
    // row limits are included.
    for (int x = 0; x < img.width(); ++x)
        for (int y = first; y <= last; ++y)
            if (isLit(img.pixel(x, y))) {
                if (lo < 0)
                    lo = x;
                hi = x;
            }
    return {lo, hi};
}

int tenPerChar(const QString& t) {
    return 10 * int(t.size());
}

// A text exactly `width` pixels wide in a font, found by measuring: wide
// letters, then narrow ones up to the width (empty when none is found).
QString textOfWidth(const QFont& font, int width) {
    for (const QChar wide : QStringLiteral("MWHNOx")) {
        QString most;
        while (textWidth(font, most + wide) <= width)
            most += wide;
        for (const QChar narrow : QStringLiteral("il.!|'"))
            for (qsizetype fewer = 0; fewer <= qMin<qsizetype>(8, most.size()); ++fewer) {
                QString filled = most.left(most.size() - fewer);
                while (textWidth(font, filled) < width)
                    filled += narrow;
                if (textWidth(font, filled) == width)
                    return filled;
            }
    }
    return {};
}

}  // namespace

TEST(Rasterizer, EmptyTextGivesOneBlackScreenfulPerStyle) {
    for (const QString& style : RenderStyles()) {
        const QImage img = PainBmp(style, TextFormat{}, QString());
        EXPECT_EQ(img.size(), QSize(BandLength(style), BandRows(style))) << style.toStdString();
        EXPECT_EQ(litCount(img), 0);
    }
    EXPECT_EQ(bandBitmapWidth(0, 48), 48);
    EXPECT_EQ(bandBitmapWidth(47, 48), 48);
    EXPECT_EQ(bandBitmapWidth(48, 48), 96);  // exactly S wide gets 2S
    // The rule is (w div S + 1) * S: 150 div 72 is 2, so three screenfuls of 72 make 216.
    EXPECT_EQ(bandBitmapWidth(150, 72), 216);
}

TEST(Rasterizer, TextWidthsMakeWholeScreenfulsWiderThanTheText) {
    TextFormat f;
    const QString text = "Pharmacie de garde";
    for (const QString& style : RenderStyles()) {
        const QImage img = PainBmp(style, f, text);
        const int w = textWidth(textFont(style, f), text);
        // The width is measured apart from the drawing, with the same font, so a mismatch between
        // measuring and painting shows.
        EXPECT_EQ(img.width(), bandBitmapWidth(w, BandLength(style))) << style.toStdString();
        EXPECT_EQ(img.width() % BandLength(style), 0);
        // Strictly wider, because a text that exactly fills its screenfuls gets one more.
        EXPECT_GT(img.width(), w);
        EXPECT_GT(litCount(img), 50);
    }
}

TEST(Rasterizer, WidthLimitRule) {
    const QString text = QString(80, u'x');  // 800 px at ten a character
    // Below the limit: everything is drawn.
    EXPECT_EQ(applyWidthLimit(u"LD0", "abc", true, tenPerChar).kind, WidthDecision::Whole);
    // Narrow limit (non-LD cross chosen): non-HD styles make the editor trim…
    EXPECT_EQ(applyWidthLimit(u"LD0", text, true, tenPerChar).kind, WidthDecision::TrimEditor);
    // …HD styles draw the longest prefix narrower than 720.
    const WidthDecision hd = applyWidthLimit(u"HD3", text, true, tenPerChar);
    EXPECT_EQ(hd.kind, WidthDecision::Prefix);
    // 71 characters are 710 px; 72 would be 720, which is no longer narrower than the limit.
    EXPECT_EQ(hd.drawn.size(), 71);
    // Wide limit: the roles swap.
    const QString longer = QString(120, u'x');
    EXPECT_EQ(applyWidthLimit(u"HD1", longer, false, tenPerChar).kind, WidthDecision::TrimEditor);
    const WidthDecision ld = applyWidthLimit(u"LD5", longer, false, tenPerChar);
    EXPECT_EQ(ld.kind, WidthDecision::Prefix);
    // 107 characters are 1070 px; one more would make 1080, which the wide limit already excludes.
    EXPECT_EQ(ld.drawn.size(), 107);
    // The edge of the narrow limit: 720 px is already too wide and 710 px is still drawn whole.
    EXPECT_EQ(applyWidthLimit(u"LD0", QString(72, u'x'), true, tenPerChar).kind, WidthDecision::TrimEditor);
    EXPECT_EQ(applyWidthLimit(u"LD0", QString(71, u'x'), true, tenPerChar).kind, WidthDecision::Whole);
}

// A style that makes the editor cut a text cuts one exactly as wide as its
// limit, as well as one wider; one pixel narrower is kept whole. Measured
// in the fonts the styles draw with.
TEST(Rasterizer, ATextExactlyAsWideAsTheLimitIsCutLikeAWiderOne) {
    const struct {
        const char* style;
        bool nonLd;
        int limit;
    } limits[] = {{"LD0", true, 720}, {"FP0", true, 720}, {"HD1", false, 1080}};
    const TextFormat f;
    for (const auto& l : limits) {
        const QString style = QString::fromLatin1(l.style);
        const QFont font = textFont(style, f);
        for (const int width : {l.limit - 1, l.limit, l.limit + 1}) {
            SCOPED_TRACE(l.style + std::string(" ") + std::to_string(width));
            const QString text = textOfWidth(font, width);
            ASSERT_EQ(textWidth(font, text), width);
            const RenderedText r = renderTextForStyle(style, text, f, l.nonLd);
            ASSERT_EQ(r.bitmaps.size(), 1u);
            if (width < l.limit) {
                EXPECT_EQ(r.text, text);
            } else {
                EXPECT_LT(r.text.size(), text.size());
                EXPECT_TRUE(text.startsWith(r.text));
                EXPECT_LT(textWidth(font, r.text), l.limit);
            }
            // What is kept is drawn.
            EXPECT_GT(litCount(r.bitmaps[0]), 50);
        }
    }
}

TEST(Rasterizer, EditorTrimRendersEveryStyleFromTheShortenedText) {
    const QString text = QString(200, u'M');
    const RenderedText r = renderTextItem(text, TextFormat{}, true);
    // An assertion, since bitmaps are read by index further down.
    ASSERT_EQ(r.bitmaps.size(), 11u);
    EXPECT_LT(r.text.size(), text.size());
    // Trimming only cuts at the end; what remains is an unchanged prefix.
    EXPECT_TRUE(text.startsWith(r.text));
    const TextFormat f;
    // The shortened text fits the narrow limit in every non-HD style.
    for (const char* style : {"LD0", "LD1", "GB0", "GB1", "CF0", "LD5", "FP0"})
        EXPECT_LT(textWidth(textFont(QString::fromLatin1(style), f), r.text), 720) << style;
    // One character more would not have fitted somewhere.
    bool tooWide = false;
    // Fonts differ in width, so it is enough that one style reaches 720 with another M. Together
    // with the check above, this shows the longest prefix that fits all seven styles.
    for (const char* style : {"LD0", "LD1", "GB0", "GB1", "CF0", "LD5", "FP0"})
        tooWide |= textWidth(textFont(QString::fromLatin1(style), f), r.text + u'M') >= 720;
    EXPECT_TRUE(tooWide);
    // HD bitmaps hold at most the prefix narrower than 720 pixels.
    for (int i = 4; i <= 7; ++i)
        EXPECT_LE(r.bitmaps[size_t(i)].width(), 720 + 72);
}

TEST(Rasterizer, OutlineModeDrawsHollowStrokes) {
    TextFormat filled;
    filled.fontsize = 17;
    filled.variant = 0xA0;
    // A copy, so the two drawings differ in the outline flag alone.
    TextFormat outline = filled;
    outline.outline = true;
    const QImage f = PainBmp(u"LD5", filled, "O");
    const QImage o = PainBmp(u"LD5", outline, "O");
    EXPECT_GT(litCount(o), 0);
    // Some pixels inside the filled strokes stay dark in the outline.
    int insideDark = 0;
    // The border is skipped because each pixel is judged with its four neighbours. A pixel counts
    // when it and those neighbours are lit in the filled letter but it is dark in the outline, so
    // mere edge differences don't count.
    for (int y = 1; y + 1 < f.height(); ++y)
        for (int x = 1; x + 1 < f.width(); ++x)
            if (isLit(f.pixel(x - 1, y)) && isLit(f.pixel(x, y)) && isLit(f.pixel(x + 1, y)) &&
                isLit(f.pixel(x, y - 1)) && isLit(f.pixel(x, y + 1)) && !isLit(o.pixel(x, y)))
                ++insideDark;
    EXPECT_GT(insideDark, 5);
}

TEST(Rasterizer, TwoLineCentring) {
    // The spaces are (9 - n) div 2: three letters get 3, seven get 1 and a full line of eight gets
    // none.
    const int spaces[9] = {4, 4, 3, 3, 2, 2, 1, 1, 0};
    for (int n = 0; n <= 8; ++n) {
        const QString line(n, u'A');
        // Subtracting n from the length leaves the number of spaces added.
        EXPECT_EQ(centreLine(line).size() - n, spaces[n]) << n;
    }
}

TEST(Rasterizer, TwoLinePlacementOnLd0) {
    const QImage img = PainText2Bmp(u"LD0", "AB", "CDE");
    EXPECT_EQ(img.size(), QSize(48, 16));
    // Eight cells share 48 columns, 6 each. Two letters get 3 spaces and so start in the cell at
    // column 18; the range allows for dark columns at the left of the glyph.
    EXPECT_EQ(litColumns(img, 0, 6).first >= 18 && litColumns(img, 0, 6).first <= 22, true);
    EXPECT_EQ(litColumns(img, 0, 17).first, litColumns(img, 0, 6).first);
    const auto line2 = litColumns(img, 8, 14);
    // Three letters also get 3 spaces, so the second line starts in the same cell as the first.
    EXPECT_GE(line2.first, 18);
    EXPECT_LE(line2.first, 22);
    // Nothing outside the two line ranges.
    EXPECT_EQ(litColumns(img, 7, 7).first, -1);
    // Rows 7 and 15 are the gaps below the two lines and have to stay dark.
    EXPECT_EQ(litColumns(img, 15, 15).first, -1);

    const QImage one = PainText2Bmp(u"LD0", "I", "");
    const auto c = litColumns(one, 0, 6);
    // One letter gets 4 spaces, which puts it in the cell from column 24.
    EXPECT_GE(c.first, 24);
    EXPECT_LE(c.second, 28);
}

TEST(Rasterizer, TwoLineStylesAndMissingGlyphs) {
    EXPECT_EQ(PainText2Bmp(u"LD5", "24H", "OUVERT").size(), QSize(48, 16));
    EXPECT_EQ(PainText2Bmp(u"HD2", "24H", "OUVERT").size(), QSize(72, 24));
    // Punctuation and accents have no glyph: their cells stay dark.
    EXPECT_EQ(PainText2Bmp(u"LD0", QString::fromUtf8("A-B"), "x.y"), PainText2Bmp(u"LD0", "A B", "x y"));
    EXPECT_EQ(litCount(PainText2Bmp(u"LD0", QString::fromUtf8("é"), "")), 0);
}

TEST(Rasterizer, Hd1ShowsSevenOfTheEightGlyphColumns) {
    // Eight letters fill the line, so no centring spaces shift the cells checked below.
    const QImage img = PainText2Bmp(u"HD1", "MMMMMMMM", "");
    const GlyphSet& thin = glyphSet(GlyphFont::Font8x8Thin);
    const auto& m = thin.glyphs[size_t(glyphIndex(u'M'))];
    for (int p = 0; p < 8; ++p) {
        // Cells are 7 columns apart from column 2, while a glyph is stored 8 wide. Its eighth
        // column would fall on the next cell, so the comparison stops at gc = 6; the row stride in
        // the glyph data is still 8.
        const int x0 = 7 * p + 2;
        for (int gr = 0; gr < 8; ++gr)
            for (int gc = 0; gc < 7; ++gc)
                EXPECT_EQ(isLit(img.pixel(x0 + gc, 3 + gr)), m[size_t(gr * 8 + gc)] == 255);
    }
    // A line longer than the matrix is cut at its edge, never written outside.
    EXPECT_EQ(PainText2Bmp(u"LD0", "ABCDEFGHIJKL", "").size(), QSize(48, 16));
}

TEST(Rasterizer, WrittenFilesAre4BitBitmapsThatReadBack) {
    TempHome home;
    const RenderedText r = renderTextItem("Pharmacie", TextFormat{}, false);
    // The style goes in before the extension: Texte.0_0.bmp becomes Texte.0_0_LD0.bmp and so on.
    ASSERT_TRUE(writeTextItemBitmaps(home.file("Texte.0_0.bmp"), r));
    for (int i = 0; i < RenderStyles().size(); ++i) {
        const QString style = RenderStyles()[i];
        const QByteArray bytes = home.read("Texte.0_0_" + style + ".bmp");
        // A 4-bit BMP starts with 14 bytes of file header, 40 of info header and 16 palette
        // entries of 4 bytes, 118 in all; anything beyond is pixel data.
        ASSERT_GT(bytes.size(), 118) << style.toStdString();
        EXPECT_EQ(bytes.left(2), "BM");
        EXPECT_EQ(quint8(bytes[28]), 4);  // bits per pixel
        const QImage back = readBmp(home.file("Texte.0_0_" + style + ".bmp"));
        const QImage& drawn = r.bitmaps[size_t(i)];
        // The sizes must match before the pixel loop, which reads both images at the same
        // coordinates.
        ASSERT_EQ(back.size(), drawn.size());
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x)
                ASSERT_EQ(isLit(back.pixel(x, y)), isLit(drawn.pixel(x, y))) << style.toStdString();
    }
}

TEST(Rasterizer, BandSourceUsesTheRedTest) {
    QImage img(5, 2, QImage::Format_RGB32);
    img.fill(Qt::black);
    img.setPixel(0, 0, qRgb(160, 0, 0));
    // Just below the threshold of 160 in red, with full green and blue: it must stay dark, so
    // brightness plays no part.
    img.setPixel(1, 0, qRgb(159, 255, 255));
    img.setPixel(4, 1, qRgb(255, 255, 255));
    // The image has 2 rows but 16 are asked for; the rows it doesn't cover are filled with dark
    // cells.
    const BandSource s = LoadBandSource(img, 16);
    EXPECT_EQ(s.rows, 16);
    EXPECT_EQ(s.width, 5);
    EXPECT_EQ(s.at(0, 0), 1);
    EXPECT_EQ(s.at(0, 1), 0);
    EXPECT_EQ(s.at(1, 4), 1);
    EXPECT_EQ(s.at(15, 4), 0);
    // Row 20 lies outside the source and reads as dark, so callers may ask past its edge.
    EXPECT_EQ(s.at(20, 0), 0);
}

TEST(BmpIo, HostileDataIsRejected) {
    EXPECT_TRUE(readBmpData("not a bitmap").isNull());
    EXPECT_TRUE(readBmpData(QByteArray(1000, '\xff')).isNull());
    // Starts from a valid file, so the size fields changed below are the only thing wrong with it.
    QByteArray huge = encodeBmp4(QImage(8, 8, QImage::Format_RGB32));
    // Claim 100 000 × 100 000 pixels in the header.
    for (int off : {18, 22}) {
        // 100 000 is 0x000186A0, stored lowest byte first; offset 18 holds the width and 22 the
        // height.
        huge[off] = char(0xA0);
        huge[off + 1] = char(0x86);
        huge[off + 2] = char(0x01);
        huge[off + 3] = 0;
    }
    EXPECT_TRUE(readBmpData(huge).isNull());
}
