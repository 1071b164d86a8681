// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/cross_preview.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace lc;

TEST(CrossPreview, GeometryColoursAndCorners) {
    CrossPreview p;
    const QImage& img = p.image();
    EXPECT_EQ(img.size(), QSize(192, 192));
    // Corners are white; an unlit LED is a black 3 × 3 square with a black gap.
    EXPECT_EQ(img.pixel(10, 10), qRgb(255, 255, 255));
    EXPECT_EQ(img.pixel(191, 191), qRgb(255, 255, 255));
    p.PaintBandCell(0, 0, 1);  // grid (16, 0): x 1..3, y 64..66
    EXPECT_EQ(img.pixel(1, 64), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(3, 66), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(0, 64), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(1, 67), qRgb(0, 0, 0));
    EXPECT_TRUE(p.isLedLit(16, 0));
    EXPECT_FALSE(CrossPreview::isLed(0, 0));
    EXPECT_TRUE(CrossPreview::isLed(0, 16));
    EXPECT_TRUE(CrossPreview::isLed(20, 47));
}

TEST(CrossPreview, InverseFlipsBandAndArms) {
    CrossPreview p;
    p.inverse = true;
    p.crossOption = false;
    p.ClearPreview();
    // Cleared band LEDs are dark whatever the inverse flag; the arms are lit.
    EXPECT_FALSE(p.isLedLit(20, 5));
    for (int r : {0, 7, 15, 32, 47})
        for (int c : {16, 23, 31})
            EXPECT_TRUE(p.isLedLit(r, c)) << r << "," << c;
    p.PaintBandCell(3, 5, 0);
    EXPECT_TRUE(p.isLedLit(19, 5));
    p.PaintBandCell(3, 5, 7);
    EXPECT_FALSE(p.isLedLit(19, 5));

    p.inverse = false;
    p.DrawArms(false);
    EXPECT_FALSE(p.isLedLit(0, 16));
    EXPECT_FALSE(p.isLedLit(40, 25));
}

TEST(CrossPreview, BuiltInArmPatternShowsTheOutlineOfASmallCross) {
    // Stored bytes: columns 0–7 of rows 0–15, then columns 8–15, MSB leftmost.
    const auto& b = CrossPreview::builtInArmPattern();
    EXPECT_EQ(b[0], 0xF0);   // row 0, columns 0–7: ####....
    EXPECT_EQ(b[16], 0x0F);  // row 0, columns 8–15: ....####
    EXPECT_EQ(b[2], 0xF3);   // row 2: ####..##
    EXPECT_EQ(b[6], 0x3F);   // row 6: ..######
    EXPECT_EQ(b[4], 0x03);   // row 4: ......##

    CrossPreview p;
    p.inverse = false;
    p.DrawArms(true);
    // Lit (0-cells): the outline; dark: the filled centre and the corner blocks.
    EXPECT_TRUE(p.isLedLit(0, 16 + 4));
    EXPECT_FALSE(p.isLedLit(0, 16 + 0));      // corner block
    EXPECT_FALSE(p.isLedLit(7, 16 + 7));      // filled centre
    EXPECT_TRUE(p.isLedLit(7, 16 + 0));       // outline beside the bar
    EXPECT_TRUE(p.isLedLit(32 + 0, 16 + 4));  // the bottom arm repeats it
}

TEST(CrossPreview, ClearResetsBufferAndEffectState) {
    CrossPreview p;
    p.band[3][60] = 1;
    p.position = 42;
    p.running = true;
    p.PaintBandCell(1, 1, 1);
    p.ClearPreview();
    EXPECT_EQ(p.band[3][60], 0);
    EXPECT_EQ(p.position, 0);
    EXPECT_FALSE(p.running);
    EXPECT_FALSE(p.isLedLit(17, 1));
}
