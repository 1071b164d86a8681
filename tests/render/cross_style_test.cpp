// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/cross_style.h"
#include "render/animation_catalogue.h"
#include "settings/ini_file.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace lc;

// A frame holds one bit per LED, so its bytes are rows / 8 × length: 16 / 8 × 48 = 96, 24 / 8 × 72
// = 216, 32 / 8 × 96 = 384. GB2, which is not among the render styles, gets 0 for all three sizes.
TEST(CrossStyle, RenderOrderAndBandSizes) {
    EXPECT_EQ(RenderStyles(),
              (QStringList{"LD0", "LD1", "GB0", "GB1", "HD1", "HD2", "HD3", "HD4", "CF0", "LD5", "FP0"}));
    struct Case {
        const char* style;
        int rows, length, frame;
    } cases[] = {{"LD0", 16, 48, 96},  {"GB1", 16, 48, 96}, {"HD3", 24, 72, 216},
                 {"LD5", 32, 96, 384}, {"FP0", 16, 48, 96}, {"GB2", 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(BandRows(QString(c.style)), c.rows) << c.style;
        EXPECT_EQ(BandLength(QString(c.style)), c.length) << c.style;
        EXPECT_EQ(FrameBytesForStyle(QString(c.style)), c.frame) << c.style;
    }
}

// A font size or a style without an entry gives 0 points instead of a nearby size, as the last two
// calls show.
TEST(CrossStyle, PointSizesByFontsize) {
    EXPECT_EQ(TextPointSize(u"LD0", 9), 10);
    EXPECT_EQ(TextPointSize(u"HD1", 17), 19);
    EXPECT_EQ(TextPointSize(u"LD5", 12), 24);
    EXPECT_EQ(TextPointSize(u"FP0", 16), 12);
    EXPECT_EQ(TextPointSize(u"LD0", 8), 0);
    EXPECT_EQ(TextPointSize(u"XX9", 9), 0);
}

// The offset is half of what the band's rows leave over, negative when the text is taller than the
// band. The styles differ only on odd remainders: for height 13 in 16 rows, 3 / 2 = 1.5 becomes 1
// for LD1 but 2 for LD0; for height 19, -1.5 becomes -1 or -2.
TEST(CrossStyle, VerticalOffsetBothRules) {
    struct Case {
        const char* style;
        int height, y;
    } cases[] = {
        // halved, truncated toward zero
        {"LD1", 13, 1},
        {"LD1", 16, 0},
        {"GB1", 19, -1},
        {"HD1", 27, -1},
        {"FP0", 20, -2},
        {"HD1", 11, 6},
        // rounded outward
        {"LD0", 13, 2},
        {"LD0", 16, 0},
        {"LD0", 19, -2},
        {"HD3", 33, -5},
        {"LD5", 27, 3},
        {"GB0", 17, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VerticalOffset(QString(c.style), c.height), c.y) << c.style << " " << c.height;
}

// The family depends on the digit too: GB0 and GB1 are family 1, GB2 and GB3 family 2. Family 3
// takes what is not recognised, including LD4 and strings too short to hold a style.
TEST(CrossStyle, FamiliesAndDeviceBitmaps) {
    struct Case {
        const char* style;
        int family;
    } cases[] = {{"FP0", 0}, {"FP3", 0}, {"GB0", 1}, {"GB1", 1}, {"GB2", 2},
                 {"GB3", 2}, {"LD0", 2}, {"LD5", 2}, {"HD4", 2}, {"CF0", 2},
                 {"888", 2}, {"XYZ", 3}, {"LD4", 3}, {"", 3},    {"L", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyCrossFamily(QString(c.style)), c.family) << c.style;
    EXPECT_EQ(bitmapStyleForDevice(u"GB210-0001"), "LD0");
    EXPECT_EQ(bitmapStyleForDevice(u"GB310-0001"), "LD1");
    EXPECT_EQ(bitmapStyleForDevice(u"HD310-0001"), "HD3");
    // The style goes before the last dot only; the earlier dot in "Texte.0_3" stays part of the
    // name.
    EXPECT_EQ(styleBitmapPath("/h/Texte.0_3.bmp", u"HD2"), "/h/Texte.0_3_HD2.bmp");
}

// LD5 is laid out on 48 × 16, half its 96 × 32 band each way, so its second line starts at row 8.
TEST(CrossStyle, TwoLineLayouts) {
    const TwoLine hd1 = TwoLineLayout(u"HD1");
    EXPECT_EQ(hd1.columns, 72);
    EXPECT_EQ(hd1.glyphWidth, 7);
    EXPECT_EQ(hd1.font, GlyphFont::Font8x8Thin);
    const TwoLine ld5 = TwoLineLayout(u"LD5");
    EXPECT_EQ(ld5.columns, 48);
    EXPECT_EQ(ld5.rows, 16);
    EXPECT_EQ(ld5.line2First, 8);
    EXPECT_EQ(TwoLineLayout(u"HD3").line2First, 14);
}

// The settings' animation lists name the sign's numbers 1 to 255; a list
// with a number outside them is not used at all.
TEST(AnimationCatalogue, NumbersFromOneTo255AreTakenAndAListWithAnotherIsNot) {
    const struct {
        const char* list;
        std::vector<int> numbers;
    } cases[] = {
        {"1,2", {1, 2}},
        {"0,2", {}},
        {"254,255", {254, 255}},
        {"255,256", {}},
    };
    // One bad number empties the whole list: "0,2" does not keep the 2, and build() returns false.
    for (const auto& c : cases) {
        const IniFile settings = IniFile::fromBytes(QByteArray("[AnimationList]\nLDList=") + c.list + "\n");
        AnimationCatalogue catalogue;
        EXPECT_EQ(catalogue.build(settings, 2, false), !c.numbers.empty()) << c.list;
        EXPECT_EQ(catalogue.numbers(), c.numbers) << c.list;
    }
}
