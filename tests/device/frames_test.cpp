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
    // Each of the seven reserved bytes becomes 7D and a code from E1 to E7, in the order given
    // here, so 7 bytes grow to 14.
    EXPECT_EQ(EscapeBlock(QByteArray::fromHex("7D7E55FFF0A5A6")), QByteArray::fromHex("7DE17DE27DE37DE47DE57DE67DE7"));
    EXPECT_EQ(EscapeBlock(QByteArray::fromHex("0102")), QByteArray::fromHex("0102"));
    QByteArray back;
    ASSERT_TRUE(UnescapeBlock(QByteArray::fromHex("017DE202"), &back));
    EXPECT_EQ(back, QByteArray::fromHex("017E02"));
    // An escape byte with no code after it is a failure, not a literal 7D.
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
    // The checksum byte follows the text it covers: nine '0' (0x30) and a '-' (0x2D) add up to
    // 0x1DD, kept as DD.
    EXPECT_EQ(dataParameters("00000-0000"), QByteArray("00000-0000") + char(0xDD));
    // 01 "LD010-0006" E4 needs no escaping; the CRC follows, escaped, between flags.
    const QByteArray body = QByteArray::fromHex("014C443031302D30303036E4");
    const quint16 crc = Crc16(body);
    const QByteArray frame = blockFrame("LD010-0006", 0xE4);
    // 13 is the opening flag, the 01, the ten serial characters and the code.
    EXPECT_EQ(frame.left(13), QByteArray::fromHex("7E014C443031302D30303036E4"));
    EXPECT_EQ(frame.right(1), QByteArray::fromHex("7E"));
    QByteArray crcBytes;
    crcBytes += char(crc >> 8);
    crcBytes += char(crc & 0xFF);
    // What lies between those 13 bytes and the closing flag is the CRC, high byte first; it takes
    // two to four bytes, depending on how many need escaping.
    EXPECT_EQ(frame.mid(13, frame.size() - 14), EscapeBlock(crcBytes));
}

TEST(Frames, ACrcByteOf7EIsSentEscaped) {
    // Find a field whose frame CRC has a 0x7E byte and check how it travels.
    for (int v = 0; v < 65536; ++v) {
        QByteArray fields;
        fields += char(v >> 8);
        fields += char(v & 0xFF);
        // This must match byte for byte what blockFrame puts before its CRC, or the CRC found here
        // is not the one in the frame.
        QByteArray body = QByteArray(1, char(0x01)) + "LD010-0006" + char(0xE2) + fields;
        const quint16 crc = Crc16(body);
        if ((crc >> 8) != 0x7E && (crc & 0xFF) != 0x7E)
            continue;
        const QByteArray frame = blockFrame("LD010-0006", 0xE2, fields);
        EXPECT_TRUE(frame.mid(1, frame.size() - 2).contains(QByteArray::fromHex("7DE2")));
        // With both flags cut off, a bare 7E left inside would read as the end of the frame.
        EXPECT_FALSE(frame.mid(1, frame.size() - 2).contains(char(0x7E)));
        return;
    }
    FAIL() << "no CRC with a 7E byte found";
}
