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
};

// The ports this system has (QSerialPortInfo), in the system's order.
std::vector<Candidate> systemPorts();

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
    QString name;         // what the settings or the command line named
    bool isVirtual = false;
    QString location;     // what QSerialPort opens
};
// From a command-line or settings name: "virtual", "/dev/…" paths, "COMn",
// system names ("ttyUSB0").
Choice choose(const QString& name);
// The settings' port: key `portname`, else COM`commport`; with discovery
// when manual mode is off (the found port is stored, read-only rule kept).
Choice fromSettings(const Settings& settings, bool manualMode, const std::vector<Candidate>& systemList);

// How a port problem or a lost transmitter is said: in the window, in the
// operator's language, pointing at the Port dialog; on the command line,
// in English, pointing at --port. One sentence for what happened, one for
// what to do, and what the system said.
enum class Audience { Window, CommandLine };
QString problemText(const PortProblem& problem, Audience audience);
QString lostText(const QString& systemText, Audience audience);

}  // namespace ports
}  // namespace lc
