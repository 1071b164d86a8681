// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/commands.h"
#include "support/qt_print.h"
#include "support/scripted_transport.h"

#include <gtest/gtest.h>

using namespace lc;

// Pins the exact bytes built for commands to a cross, and how four version bytes become a number
// and then a label. The builders are called directly with fixed inputs; only the transmitter case
// runs through a Protocol, on a scripted port and a virtual clock.
TEST(Commands, ClockBytesFromLocalTime) {
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 45));
    // Seconds lead as one BCD byte (45 is 0x45); ASCII digits follow: year 024, month 03, day 05,
    // weekday 2 (Tuesday), hour 14, minute 07.
    EXPECT_EQ(commands::clockData(t), QByteArray::fromHex("45303234303330353231343037"));
    EXPECT_EQ(commands::clockData(QDateTime(QDate(2024, 3, 10), QTime(9, 0, 5))).at(8), '7');  // Sunday
    EXPECT_EQ(commands::clockData(QDateTime(QDate(2024, 3, 4), QTime(9, 0, 5))).at(8), '1');   // Monday
    EXPECT_EQ(commands::clockData(QDateTime(QDate(2024, 3, 4), QTime(9, 0, 5))).at(0), char(0x05));
    EXPECT_EQ(commands::clockBody("LD010-0006", t).left(13),
              QByteArray::fromHex("FF004C443031302D30303036DA"));
}

TEST(Commands, SettingsBodies) {
    // The offset is a signed byte sent twice: -3 is FD in two's complement.
    EXPECT_EQ(commands::temperatureOffsetBody("LD010-0006", -3).right(3), QByteArray::fromHex("E1FDFD"));
    EXPECT_EQ(commands::temperatureOffsetBody("LD010-0006", 10).right(2), QByteArray::fromHex("0A0A"));
    EXPECT_EQ(commands::outlineBody("LD010-0006", 1).right(3), QByteArray::fromHex("E00101"));
    // Style 1 travels as 02, while outline 1 stays 01.
    EXPECT_EQ(commands::hardStyleBody("LD010-0006", 1).right(3), QByteArray::fromHex("A30202"));
    EXPECT_EQ(commands::allCrossesBody(), QByteArray::fromHex("FF0046464646464646464646A4"));
    // The literal is split because \xA0 would otherwise swallow the zeros after it as hex digits.
    EXPECT_EQ(commands::masterBody("LD010-0007", "00000-0000").right(12), QByteArray("\xA0"
                                                                                     "00000-0000\xDD",
                                                                                     12));
    EXPECT_EQ(commands::transmitterCommand(), QByteArray::fromHex("A55A1A33323154"));
}

TEST(Commands, TransmitterCommandGoesOutTwelveTimesUnanswered) {
    VirtualClock clock;
    test::ScriptedTransport port(clock);
    Protocol p(port, clock);
    commands::sendTransmitterCommand(p);
    EXPECT_EQ(port.count(test::ScriptedTransport::Event::Open), 12);
    EXPECT_EQ(port.written(), commands::transmitterCommand().repeated(12));
    // Each of the twelve rounds takes 200 ms of virtual time, 2400 in all.
    EXPECT_EQ(clock.nowMs(), 12 * 200);
}

TEST(Commands, VersionNumbersAndLabels) {
    // The first three bytes read as the digits 140711, the fourth as tenths.
    EXPECT_DOUBLE_EQ(commands::versionNumber({0x14, 0x07, 0x11, 0x03}), 140711.3);
    EXPECT_EQ(commands::versionLabel(commands::versionNumber({0x14, 0x07, 0x11, 0x00}), "LD010-0006"),
              "5.0.53");
    EXPECT_EQ(commands::versionLabel(commands::versionNumber({0x15, 0x01, 0x01, 0x02}), "LD010-0006"),
              "5.0.53 150101");
    EXPECT_EQ(commands::versionLabel(150101.2, "BC010-0001"), "1.1");
    EXPECT_EQ(commands::versionLabel(140000, "BC010-0001"), "1.0");
}
