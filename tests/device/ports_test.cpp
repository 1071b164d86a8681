#include "device/ports.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace lc;

TEST(Ports, DiscoveryTakesTheFirstFtdiAdapterAndNamesItsNumber) {
    using C = ports::Candidate;
    const std::vector<C> list = {
        {"COM1", "COM1", true, 0x8086},    // built-in port: never chosen
        {"COM12", "COM12", true, 0x0403},
        {"COM3", "COM3", true, 0x0403},
    };
    const ports::Discovered d = ports::discover(list);
    ASSERT_TRUE(d.found);
    EXPECT_EQ(d.deviceName, "COM12");
    EXPECT_EQ(d.portNumber, 12);
    EXPECT_FALSE(ports::discover({{"COM1", "COM1", false, 0}}).found);
    EXPECT_EQ(ports::portNumberFromName("COM3"), 3);
    EXPECT_EQ(ports::portNumberFromName("COM100"), 0);  // the last two characters: "00"
    EXPECT_EQ(ports::portNumberFromName("ttyUSB0"), 0);
}

TEST(Ports, WindowsDeviceNames) {
    EXPECT_EQ(ports::windowsDeviceName(3, "", true), "com3");
    EXPECT_EQ(ports::windowsDeviceName(3, "COM12", true), "com3");  // manual mode ignores discovery
    EXPECT_EQ(ports::windowsDeviceName(12, "COM12", false), "\\\\.\\COM12");
    EXPECT_EQ(ports::windowsDeviceName(0, "COM1", false), "");  // COM100: no name, the open fails
}

TEST(Ports, NamesChooseVirtualPathsAndSystemPorts) {
    EXPECT_TRUE(ports::choose("virtual").isVirtual);
    EXPECT_TRUE(ports::choose("VIRTUAL").isVirtual);
#ifndef Q_OS_WIN
    EXPECT_EQ(ports::choose("/dev/pts/4").location, "/dev/pts/4");
    EXPECT_EQ(ports::choose("ttyUSB0").location, "/dev/ttyUSB0");
#endif
}
