// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/ports.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"
#include "support/qt_print.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace lc;
using lc::test::TempHome;

namespace {

// A port as the system lists it: its names and its USB maker, nothing more.
ports::Candidate port(const char* name, const char* location, bool hasVendor, quint16 vendorId) {
    ports::Candidate c;
    c.portName = QString::fromLatin1(name);
    c.systemLocation = QString::fromLatin1(location);
    c.hasVendor = hasVendor;
    c.vendorId = vendorId;
    return c;
}

}  // namespace

TEST(Ports, DiscoveryTakesTheFirstFtdiAdapterAndNamesItsNumber) {
    using C = ports::Candidate;
    const std::vector<C> list = {
        port("COM1", "COM1", true, 0x8086),  // built-in port: never chosen
        port("COM12", "COM12", true, 0x0403),
        port("COM3", "COM3", true, 0x0403),
    };
    const ports::Discovered d = ports::discover(list);
    ASSERT_TRUE(d.found);
    EXPECT_EQ(d.deviceName, "COM12");
    EXPECT_EQ(d.portNumber, 12);
    EXPECT_FALSE(ports::discover({port("COM1", "COM1", false, 0)}).found);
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

#ifndef Q_OS_WIN
// Elsewhere than Windows: the transmitter is taken when it is the only one
// plugged in (and kept for the next start); otherwise the port the operator
// named; otherwise none, and how many transmitters there were, for the
// operator to be told to choose: never a port taken silently.
TEST(Ports, TheTransmitterIsFoundWhenItIsTheOnlyOneElseTheOperatorChooses) {
    using C = ports::Candidate;
    const C builtIn = port("ttyS0", "/dev/ttyS0", false, 0);
    const C ftdi1 = port("ttyUSB0", "/dev/ttyUSB0", true, 0x0403);
    const C ftdi2 = port("ttyUSB1", "/dev/ttyUSB1", true, 0x0403);
    const C other = port("ttyACM0", "/dev/ttyACM0", true, 0x2341);
    const struct {
        const char* name;
        const char* named;  // the settings' portname ("" none)
        bool manual;
        std::vector<C> plugged;
        const char* location;  // "" none chosen
        int found;             // transmitters counted when none is chosen
    } cases[] = {
        {"one transmitter, nothing named", "", false, {builtIn, ftdi1, other}, "/dev/ttyUSB0", -1},
        {"one transmitter, another port named", "ttyS0", false, {builtIn, ftdi1}, "/dev/ttyUSB0", -1},
        {"manual mode keeps the port named", "ttyS0", true, {builtIn, ftdi1}, "/dev/ttyS0", -1},
        {"two transmitters, one named", "ttyUSB1", false, {ftdi1, ftdi2}, "/dev/ttyUSB1", -1},
        {"two transmitters, none named", "", false, {ftdi1, ftdi2}, "", 2},
        {"no transmitter, none named", "", false, {builtIn, other}, "", 0},
        {"no transmitter, one named", "/dev/pts/4", false, {builtIn}, "/dev/pts/4", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const Settings settings(home.file("davavazo.ini"));
        if (*c.named)
            settings.write(keys::portname, QString::fromLatin1(c.named));
        const ports::Choice choice = ports::fromSettings(settings, c.manual, c.plugged);
        EXPECT_EQ(choice.location, QString::fromLatin1(c.location));
        EXPECT_EQ(choice.transmittersFound, c.found);
    }
    // The one found is kept for the next start.
    TempHome home;
    const Settings settings(home.file("davavazo.ini"));
    ports::fromSettings(settings, false, {builtIn, ftdi1});
    EXPECT_EQ(settings.read(keys::portname), "ttyUSB0");
    // And said as the transmitter.
    EXPECT_TRUE(ports::describe(ftdi1).contains("(transmitter)"));
    EXPECT_FALSE(ports::describe(other).contains("(transmitter)"));
}
#endif
