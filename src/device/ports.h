// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/transport.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace lc {

class Settings;

// Serial ports and which one reaches the transmitter.
namespace ports {

inline constexpr quint16 kFtdiVendor = 0x0403;
// The port name that selects the in-process virtual cross.
inline constexpr QStringView kVirtual = u"virtual";

struct Candidate {
    QString portName;        // "COM12", "ttyUSB0", "pts/3"
    QString systemLocation;  // "/dev/ttyUSB0"
    bool hasVendor = false;
    quint16 vendorId = 0;
    // What else the system knows of it (empty when nothing).
    bool hasProduct = false;
    quint16 productId = 0;
    QString manufacturer;
    QString description;
    QString serialNumber;
    QString driver;  // the kernel driver ("ftdi_sio"), where the system says
};

// The ports this system has (QSerialPortInfo, and the driver from the
// system's device tree), in the system's order.
std::vector<Candidate> systemPorts();
// Whether a port looks like the transmitter: its USB adapter's maker is
// the transmitter's (FTDI).
bool isTransmitter(const Candidate& c);
// The port in one line, as `ledcrossctl ports` prints it.
QString describe(const Candidate& c);

// Discovery: the first FTDI adapter in the given order, or nothing.
struct Discovered {
    bool found = false;
    QString deviceName;  // PortDeviceName, e.g. COM12
    int portNumber = 0;  // COMn numbering: last character for 4-character names, else the last two
};
Discovered discover(const std::vector<Candidate>& ports);
int portNumberFromName(const QString& name);

// Windows device name of a port: "com1"…"com9", or "\\.\" + the discovered
// name (numbers of 10 and more) when not in manual mode; empty when none.
QString windowsDeviceName(int portNumber, const QString& discoveredName, bool manualMode);

// The port the link uses: `virtual`, a device path, or a system port name.
struct Choice {
    QString name;  // what the settings or the command line named
    bool isVirtual = false;
    QString location;  // what QSerialPort opens; empty when none is chosen
    // No port named, and the transmitter not found (none, or several, is
    // plugged in): how many transmitters there are.
    int transmittersFound = -1;
};
// From a command-line or settings name: "virtual", "/dev/…" paths, "COMn",
// system names ("ttyUSB0").
Choice choose(const QString& name);
// The settings' port: key `portname`, else COM`commport`; with discovery
// when manual mode is off (the found port is stored, read-only rule kept).
// Elsewhere than Windows, discovery takes the transmitter when exactly one
// is plugged in; with none or several, a port the operator named is used,
// and without one nothing is (the Choice says how many were found: the
// operator is told to choose, never given a port silently).
Choice fromSettings(const Settings& settings, bool manualMode, const std::vector<Candidate>& systemList);

// How a port problem or a lost transmitter is said, in the words of the
// language in use: what to do points at the Port dialog in the window and
// at --port on the command line. One sentence for what happened, one for
// what to do, and what the system said.
enum class Audience { Window, CommandLine };
QString problemText(const PortProblem& problem, Audience audience);
QString lostText(const QString& systemText);

}  // namespace ports
}  // namespace lc
