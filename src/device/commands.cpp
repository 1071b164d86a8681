// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/commands.h"

#include "device/frames.h"

namespace lc::commands {

namespace {

// Builds the bytes of single device commands and passes them to a Protocol the caller supplies;
// nothing is kept between calls. The body builders differ only in their parameters, since
// frames::commandBody puts the serial and the code in front, and the send functions hand the
// result to the exchange that command uses. The version query runs the other way: it sends a block
// command and turns the four answer bytes into a number, which versionLabel then turns into text.
QByteArray twoDigits(int v) {
    return QByteArray::number(v).rightJustified(2, '0');
}

}  // namespace

QByteArray clockData(const QDateTime& local) {
    const QDate d = local.date();
    const QTime t = local.time();
    QByteArray out;
    // Tens go in the high four bits and units in the low four, so 37 seconds become the byte 0x37.
    // The fields after it are ASCII digits.
    out += char(((t.second() / 10) << 4) | (t.second() % 10));
    // 2025 gives "025". A four-digit year is what keeps the whole block at 13 bytes.
    out += QByteArray::number(d.year()).mid(1, 3);
    out += twoDigits(d.month());
    out += twoDigits(d.day());
    out += char('0' + d.dayOfWeek());  // Qt counts Monday 1 … Sunday 7
    out += twoDigits(t.hour());
    out += twoDigits(t.minute());
    return out;
}

QByteArray clockBody(const QByteArray& serial, const QDateTime& local) {
    return frames::commandBody(serial, frames::Clock, clockData(local));
}

QByteArray outlineBody(const QByteArray& serial, int outline) {
    const char v = char(outline);
    return frames::commandBody(serial, frames::Outline, QByteArray(2, v));
}

QByteArray temperatureOffsetBody(const QByteArray& serial, int offset) {
    // The limit comes before the narrowing to one byte: 25 goes out as 10, and −3 as 0xFD.
    const char t = char(int8_t(qBound(-10, offset, 10)));
    return frames::commandBody(serial, frames::TemperatureOffset, QByteArray(2, t));
}

QByteArray hardStyleBody(const QByteArray& serial, int hardStyle) {
    return frames::commandBody(serial, frames::HardStyle, QByteArray(2, char(hardStyle + 1)));
}

QByteArray allCrossesBody() {
    return frames::commandBody(frames::kEveryCross, frames::AllCrosses);
}

QByteArray masterBody(const QByteArray& serial, const QByteArray& master) {
    // The master's serial is cut to 10 characters but not padded, unlike the addressed serial. For
    // "00000-0000" the bytes add up to 0x1DD, so the sum byte is DD.
    return frames::commandBody(serial, frames::Master, frames::dataParameters(master.left(10)));
}

QByteArray transmitterCommand() {
    return QByteArray::fromHex("A55A1A33323154");
}

bool sendClock(Protocol& p, const QByteArray& serial, const QDateTime& local) {
    return p.SendCommandEcho(clockBody(serial, local));
}

bool sendOutline(Protocol& p, const QByteArray& serial, int outline) {
    return p.SendCommand(outlineBody(serial, outline));
}

bool sendTemperatureOffset(Protocol& p, const QByteArray& serial, int offset) {
    return p.SendCommand(temperatureOffsetBody(serial, offset));
}

bool sendHardStyle(Protocol& p, const QByteArray& serial, int hardStyle) {
    return p.SendCommandEcho(hardStyleBody(serial, hardStyle));
}

bool sendAllCrosses(Protocol& p) {
    return p.SendCommandEcho(allCrossesBody());
}

void sendTransmitterCommand(Protocol& p) {
    // These bytes go out raw, with no serial and no command body around them, and no result is
    // collected.
    for (int i = 0; i < kTransmitterRepeats; ++i)
        p.SendRaw(transmitterCommand());
}

double versionNumber(const std::array<uint8_t, 4>& b) {
    const QString text = QStringLiteral("%1%2%3.%4")
                             .arg(b[0], 2, 16, QLatin1Char('0'))
                             .arg(b[1], 2, 16, QLatin1Char('0'))
                             .arg(b[2], 2, 16, QLatin1Char('0'))
                             .arg(b[3]);
    bool ok = false;
    const double v = text.toDouble(&ok);  // hexadecimal digits above 9 do not read as a number
    // An unreadable version becomes 0, which versionLabel counts as early.
    return ok ? v : 0;
}

QString versionLabel(double version, const QString& caption) {
    // The limit falls between a last byte of 0 and of 1: 140711.0 is early, 140711.1 is not.
    const bool early = version < 140711.01;
    if (caption.contains(QLatin1String("BC")))
        return early ? QStringLiteral("1.0") : QStringLiteral("1.1");
    // The fraction is dropped, so 140711.3 is shown as "5.0.53 140711".
    return early ? QStringLiteral("5.0.53") : QStringLiteral("5.0.53 ") + QString::number(qint64(version));
}

VersionReply queryVersion(Protocol& p, const QByteArray& serial, int answerMs) {
    const Protocol::BlockResult r = p.SendBlockCommand(serial, frames::VersionQuery, answerMs);
    VersionReply reply;
    // An answer frame that carries no version (status FF) is an answer all
    // the same: the version stays 0.
    reply.answered = r.answered;
    reply.bytes = r.version;
    // The bytes are copied whatever the status, but they are read as a version only when the block
    // was accepted.
    reply.version = r.accepted ? versionNumber(r.version) : 0;
    return reply;
}

}  // namespace lc::commands
