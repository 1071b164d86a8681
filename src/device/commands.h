// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/protocol.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>

namespace lc {

// Single commands to the crosses: bodies byte by byte, and the exchanges
// that send them.
namespace commands {

// The 13 clock bytes: seconds as packed BCD, the year without its first
// digit, month, day, weekday ("1" Monday … "7" Sunday), hour, minute.
QByteArray clockData(const QDateTime& local);
QByteArray clockBody(const QByteArray& serial, const QDateTime& local);
// Outline: E0 v v (0 "BB1", 1 "BB2").
QByteArray outlineBody(const QByteArray& serial, int outline);
// Temperature offset: E1 t t, t the two's complement byte of −10…10.
QByteArray temperatureOffsetBody(const QByteArray& serial, int offset);
// Hardware style: A3 s s with s = HardStyle + 1 (1 "DM13", 2 "595").
QByteArray hardStyleBody(const QByteArray& serial, int hardStyle);
// The hidden all-crosses command: serial FFFFFFFFFF, A4.
QByteArray allCrossesBody();
// Master assignment: A0, the master's serial (or 00000-0000), its data sum.
QByteArray masterBody(const QByteArray& serial, const QByteArray& master);
// The raw transmitter command, sent 12 times.
QByteArray transmitterCommand();
inline constexpr int kTransmitterRepeats = 12;

// The exchanges, each reporting through the protocol's reporter.
bool sendClock(Protocol& p, const QByteArray& serial, const QDateTime& local);
bool sendOutline(Protocol& p, const QByteArray& serial, int outline);
bool sendTemperatureOffset(Protocol& p, const QByteArray& serial, int offset);
bool sendHardStyle(Protocol& p, const QByteArray& serial, int hardStyle);
bool sendAllCrosses(Protocol& p);
void sendTransmitterCommand(Protocol& p);

// The version a cross reports (answer bytes 15–18): a, b, c in hexadecimal,
// a decimal point, d in decimal (14 07 11 03 → 140711.3).
double versionNumber(const std::array<uint8_t, 4>& bytes);
// The label shown for a version and a cross's caption.
QString versionLabel(double version, const QString& caption);
// Queries the version; nullopt-like: answered false when the cross is silent.
struct VersionReply {
    bool answered = false;
    std::array<uint8_t, 4> bytes{};
    double version = 0;
};
VersionReply queryVersion(Protocol& p, const QByteArray& serial, int answerMs);

}  // namespace commands
}  // namespace lc
