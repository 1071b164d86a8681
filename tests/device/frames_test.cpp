// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/frames.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace lc::frames;

// Checks the byte-level rules of the block and command frames: checksum, CRC, escaping and the
// order of a frame's parts. The tests build on each other: DataSum, Crc16 and EscapeBlock are
// first held to fixed byte values, and the later tests then use Crc16 and EscapeBlock to work out
// what blockFrame should yield. A fault in those helpers therefore shows in the fixed-value tests
// first.
TEST(Frames, DataSumAndCrcKnownValues) {
    EXPECT_EQ(DataSum("00000-0000"), 0xDD);
    // FF + FF + 02 is 0x200, and only the low byte is kept, so a sum may wrap round to zero.
    EXPECT_EQ(DataSum(QByteArray::fromHex("FFFF02")), 0x00);
    EXPECT_EQ(Crc16("123456789"), 0x31C3);
    EXPECT_EQ(Crc16(QByteArray()), 0x0000);
}

TEST(Frames, EscapingUsesTheTableNotAnXor) {
    EXPECT_EQ(EscapeBlock(QByteArray::fromHex("7D7E55FFF0A5A6")),
              QByteArray::fromHex("7DE17DE27DE37DE47DE57DE67DE7"));
    EXPECT_EQ(EscapeBlock(QByteArray::fromHex("0102")), QByteArray::fromHex("0102"));
    QByteArray back;
    ASSERT_TRUE(UnescapeBlock(QByteArray::fromHex("017DE202"), &back));
    EXPECT_EQ(back, QByteArray::fromHex("017E02"));
    EXPECT_FALSE(UnescapeBlock(QByteArray::fromHex("017D"), &back));
    EXPECT_FALSE(UnescapeBlock(QByteArray::fromHex("7D00"), &back));
    // The whole table back, from its first code to its last; the codes
    // either side of it are no escapes.
    ASSERT_TRUE(UnescapeBlock(QByteArray::fromHex("7DE17DE27DE37DE47DE57DE67DE7"), &back));
    EXPECT_EQ(back, QByteArray::fromHex("7D7E55FFF0A5A6"));
    EXPECT_FALSE(UnescapeBlock(QByteArray::fromHex("7DE0"), &back));
    EXPECT_FALSE(UnescapeBlock(QByteArray::fromHex("7DE8"), &back));
}

TEST(Frames, CommandBodiesAndBlockFrames) {
    EXPECT_EQ(commandBody("LD010-0006", 0xE0, QByteArray::fromHex("0101")),
              QByteArray::fromHex("FF004C443031302D30303036E00101"));
    EXPECT_EQ(dataParameters("00000-0000"), QByteArray("00000-0000") + char(0xDD));
    // 01 "LD010-0006" E4 and its CRC (4B B6, high byte first) need no
    // escaping, between flags.
    EXPECT_EQ(blockFrame("LD010-0006", 0xE4), QByteArray::fromHex("7E014C443031302D30303036E44BB67E"));
}

TEST(Frames, ACrcByteOf7EIsSentEscaped) {
    // The fields 00 50 give the CRC FE 7E: its low byte travels as 7D E2.
    EXPECT_EQ(blockFrame("LD010-0006", 0xE2, QByteArray::fromHex("0050")),
              QByteArray::fromHex("7E014C443031302D30303036E20050FE7DE27E"));
}
