// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_item.h"
#include "program/date_windows.h"
#include "program/editor_state.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace lc;

TEST(ProgramItem, EffectEntriesAndCodes) {
    // Entry k stores k + 1, except entries 16 and 17 which both store 18.
    const int expected[18] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 18};
    for (int entry = 0; entry < 18; ++entry)
        EXPECT_EQ(effectCodeForEntry(entry), expected[entry]) << entry;
    // Code 18 belongs to two entries and the way back picks the first, so entry 17 comes back as
    // 16. The other entries return to themselves, and no entry stores 17.
    EXPECT_EQ(entryForEffectCode(18), 16);
    EXPECT_EQ(entryForEffectCode(1), 0);
    EXPECT_EQ(entryForEffectCode(16), 15);
}

TEST(ProgramItem, SpeedAndPauseEncodings) {
    // Positions run from 1 to 5, hence the pos - 1 below. Speed values fall as the position rises
    // while pause values rise.
    const int speeds[5] = {7, 5, 3, 2, 1};
    const int pauses[5] = {1, 3, 5, 7, 9};
    for (int pos = 1; pos <= 5; ++pos) {
        EXPECT_EQ(speedForPosition(pos), speeds[pos - 1]);
        EXPECT_EQ(pauseForPosition(pos), pauses[pos - 1]);
        // The first argument chooses the table, 0 for speeds and 1 for pauses, and the result is
        // the position again.
        EXPECT_EQ(Speedchange(0, speeds[pos - 1]), pos);
        EXPECT_EQ(Speedchange(1, pauses[pos - 1]), pos);
    }
    // A value between two table entries is not rounded to a neighbour: 4 lies between the speeds 5
    // and 3, and 2 between the pauses 1 and 3.
    EXPECT_EQ(Speedchange(0, 4), std::nullopt);
    EXPECT_EQ(Speedchange(1, 2), std::nullopt);
}

TEST(ProgramItem, StaticFlagTravelsInBit7OfTheSpeed) {
    // Bit 7 is worth 128, so speed 3 with the flag is 3 + 128 = 131. Speeds must stay below 128 to
    // be told apart from it.
    EXPECT_EQ(encodeInspeed(3, 1), 131);
    EXPECT_EQ(encodeInspeed(3, 0), 3);
    const DecodedSpeed d = decodeInspeed(131);
    EXPECT_EQ(d.inspeed, 3);
    EXPECT_EQ(d.checkBB, 1);
    EXPECT_EQ(decodeInspeed(7).checkBB, 0);
    EXPECT_EQ(decodeInspeed(7).inspeed, 7);
}

TEST(ProgramItem, VariantRebuildRulesBothWays) {
    struct Case {
        int fontsize;
        std::optional<int> nonText, text;
    } cases[] = {
        {0, 0, std::nullopt},    {8, std::nullopt, 80},   {9, 32, 96},
        {10, std::nullopt, 112}, {12, 48, 128},           {14, std::nullopt, 144},
        {16, 64, 144},           {17, std::nullopt, 160}, {11, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nonTextVariantForFontsize(c.fontsize), c.nonText) << c.fontsize;
        EXPECT_EQ(textVariantForFontsize(c.fontsize), c.text) << c.fontsize;
    }
    EXPECT_EQ(fontsizeForTextVariant(0x50), 8);
    EXPECT_EQ(fontsizeForTextVariant(0x60), 9);
    EXPECT_EQ(fontsizeForTextVariant(0x80), 12);
    EXPECT_EQ(fontsizeForTextVariant(0x90), 16);
    EXPECT_EQ(fontsizeForTextVariant(0xA0), 17);
    EXPECT_EQ(fontsizeForDigitVariant(0x20), 9);
    EXPECT_EQ(fontsizeForDigitVariant(0x30), 12);
    EXPECT_EQ(fontsizeForDigitVariant(0x40), 16);
    EXPECT_EQ(fontsizeForDigitVariant(0x60), std::nullopt);
}

TEST(ProgramItem, InverseToggleKeepsTheLowNibble) {
    EXPECT_EQ(withInverse(1, true), 0x11);
    EXPECT_EQ(withInverse(0x11, false), 1);
    // Setting the inverse twice changes nothing: the call sets the high nibble to a given state
    // and does not flip it.
    EXPECT_EQ(withInverse(0x11, true), 0x11);
    ProgramItem item;
    item.fontbold = withInverse(1, true);
    EXPECT_TRUE(item.inverse());
}

TEST(ProgramItem, ShowlabNibblesAreSetIndependently) {
    EXPECT_EQ(withCrossOption(0x31, false), 0x30);
    EXPECT_EQ(withCrossOption(0x30, true), 0x31);
    // The old size is replaced and not merged: merging 0x30 with 0x40 would give 0x71, while the
    // result keeps only the low nibble and becomes 0x41.
    EXPECT_EQ(withSizeCode(0x31, 0x40), 0x41);
    EXPECT_EQ(withSizeCode(0x20, 0x30), 0x30);
    ProgramItem item;
    item.showlab = uint8_t(withCrossOption(0x40, true));
    EXPECT_TRUE(item.crossOption());
}

TEST(ProgramItem, BitmapNumbersAndPaths) {
    EditorState state;
    // The counter holds the last number given out, so it starts at -1 and is raised before use;
    // the first bitmap gets number 0.
    EXPECT_EQ(state.bitmapCounter, -1);
    EXPECT_EQ(state.nextBitmapNumber(), 0);
    EXPECT_EQ(state.nextBitmapNumber(), 1);
    EXPECT_EQ(textBitmapPath("/home/x", "Texte.3", 1), "/home/x/Texte.3_1.bmp");
    // The addresses are compared because callers write through the result; a copy would lose their
    // changes.
    EXPECT_EQ(&state.table(ProgramKind::OnDuty), &state.onDuty);
}

TEST(ProgramItem, CaptionsRenumberBehindTheDatePrefix) {
    EXPECT_EQ(itemCaption(10, "Texte.9"), "10:Texte.9");
    EXPECT_EQ(renumberedCaption("10:Texte.9", 9), "9:Texte.9");
    // The dates contain numbers too. Only the one directly before the colon is the position, so 3
    // becomes 2 and the 5/3 and 12/4 stay as they are.
    EXPECT_EQ(renumberedCaption("5/3 To 12/4  3:Date", 2), "5/3 To 12/4  2:Date");
    EXPECT_EQ(captionLabel("5/3 To 12/4  3:Date"), "Date");
    EXPECT_EQ(programCapacity(ProgramKind::Normal), 44);
    EXPECT_EQ(programCapacity(ProgramKind::OnDuty), 6);
}

TEST(DateWindows, WindowIsPackedBcdWithCaptionPrefixAndImage) {
    // A window over several days, and one within a single day.
    const struct {
        QDate from, to;
        QTime start, end;
        std::array<uint8_t, 14> bytes;
        const char* prefix;
        const char* hex;
    } cases[] = {
        {QDate(2024, 3, 5),
         QDate(2024, 4, 12),
         QTime(8, 30),
         QTime(19, 5),
         {0x24, 0x03, 0x05, 0x24, 0x04, 0x12, 0x08, 0x30, 0x19, 0x05, 0x00, 0x00, 0x00, 0x00},
         "5/3 To 12/4  ",
         "2403052404120830190500000000"},
        {QDate(2031, 12, 24),
         QDate(2031, 12, 24),
         QTime(14, 0),
         QTime(18, 45),
         {0x31, 0x12, 0x24, 0x31, 0x12, 0x24, 0x14, 0x00, 0x18, 0x45, 0x00, 0x00, 0x00, 0x00},
         "24/12 To 24/12  ",
         "3112243112241400184500000000"},
        // Over the turn of a year: the end has its own year.
        {QDate(2025, 12, 24),
         QDate(2026, 1, 2),
         QTime(0, 0),
         QTime(23, 59),
         {0x25, 0x12, 0x24, 0x26, 0x01, 0x02, 0x00, 0x00, 0x23, 0x59, 0x00, 0x00, 0x00, 0x00},
         "24/12 To 2/1  ",
         "2512242601020000235900000000"},
    };
    for (const auto& c : cases) {
        TheDateAndTime w;
        w.setWindow(3, c.from, c.to, c.start, c.end);
        EXPECT_EQ(w.date_time[3], c.bytes) << c.prefix;
        EXPECT_EQ(w.flag[3], 1);
        EXPECT_EQ(w.captionPrefix(3), c.prefix);
        EXPECT_EQ(itemCaption(4, "Date", w.captionPrefix(3)), QString(c.prefix) + "4:Date");
        ASSERT_EQ(w.Tanswer[3].size(), 15);
        EXPECT_EQ(w.Tanswer[3][0].unicode(), 1);
        EXPECT_EQ(w.Tanswer[3][1].unicode(), c.bytes[0]);
        EXPECT_EQ(w.Tanswer[3][10].unicode(), c.bytes[9]);
        EXPECT_EQ(windowBytesToHex(w.date_time[3]), c.hex);

        // Clearing keeps the bytes but drops the flag and the prefix.
        w.clear(3);
        EXPECT_EQ(w.flag[3], 0);
        EXPECT_EQ(w.Tanswer[3][0].unicode(), 0);
        EXPECT_EQ(w.Tanswer[3][1].unicode(), c.bytes[0]);
        EXPECT_EQ(w.captionPrefix(3), "");
        EXPECT_EQ(w.Ctimeflag, 1);
    }
}

TEST(DateWindows, HexRoundTripAndRejects) {
    std::array<uint8_t, 14> bytes{};
    ASSERT_TRUE(windowBytesFromHex("2403052404120830190500000000", &bytes));
    // Byte 5 is the day of the end date. The digits 12 are kept as 0x12, which is 18 as a plain
    // number, so it needs fromBcd() before it is used as a day.
    EXPECT_EQ(bytes[5], 0x12);
    // The first rejected text has 8 digits where 28 are needed; the second has the right length
    // but begins with letters that are not hex digits.
    EXPECT_FALSE(windowBytesFromHex("24030524", &bytes));
    EXPECT_FALSE(windowBytesFromHex("ZZ03052404120830190500000000", &bytes));
    EXPECT_EQ(toBcd(23), 0x23);
    EXPECT_EQ(fromBcd(0x59), 59);
}
