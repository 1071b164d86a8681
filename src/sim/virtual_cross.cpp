// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/virtual_cross.h"

#include "device/frames.h"
#include "device/upgrade.h"
#include "sim/wire_check.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMutexLocker>
#include <QtEndian>

namespace lc {

namespace {

using namespace frames;

const QByteArray kStartDisplay = QByteArrayLiteral("Startdisplay");
const QByteArray kTransmitter = QByteArray::fromHex("A55A1A33323154");

bool isItemNumber(int code) { return code < 0xA0; }

// Parameter bytes after the code, or -1 when the code is unknown.
int parameterLength(int code, const QByteArray& afterCode, const QByteArray& serial, bool* complete) {
    *complete = true;
    switch (code) {
    case Master: return 11;
    case HardStyle:
    case Outline:
    case TemperatureOffset: return 2;
    case AllCrosses: return 0;
    case SwitchOff:
    case SwitchOn: return 5;
    case frames::Clock: return 13;
    case WeeklyHours: return 113;
    case SpecialDays: return 73;
    case BrightnessNormal: return 3;
    case BrightnessOnDuty: return 1;
    default: break;
    }
    if (!isItemNumber(code))
        return -1;
    // Item record: 28 header bytes, the data, its sum, FF 27.
    if (afterCode.size() < 28) {
        *complete = false;
        return 0;
    }
    const int kind = uint8_t(afterCode[26]);
    const int m = (kind == 0xF5 || kind == 0xF6 || kind == 0xF7) ? frameBytesFor(serial) : 1;
    return 28 + m + 3;
}

bool isPrefixOf(const QByteArray& part, const QByteArray& whole) { return whole.startsWith(part); }

QString hex(const QByteArray& b) { return QString::fromLatin1(b.toHex()).toUpper(); }

}  // namespace

bool parseFaults(const QString& text, std::vector<Fault>* faults, QString* error) {
    faults->clear();
    for (const QString& raw : text.split(u',', Qt::SkipEmptyParts)) {
        const QString item = raw.trimmed();
        const QString head = item.section(u'@', 0, 0);
        const QString targets = item.section(u'@', 1);
        Fault f;
        const QString kind = head.section(u':', 0, 0);
        bool ok = true;
        f.param = head.contains(u':') ? head.section(u':', 1).toInt(&ok) : 0;
        if (kind == QLatin1String("never"))
            f.kind = Fault::Never;
        else if (kind == QLatin1String("wrong"))
            f.kind = Fault::Wrong;
        else if (kind == QLatin1String("attempt"))
            f.kind = Fault::OnAttempt;
        else if (kind == QLatin1String("late"))
            f.kind = Fault::Late;
        else if (kind == QLatin1String("noise"))
            f.kind = Fault::Noise;
        else if (kind == QLatin1String("twelve"))
            f.kind = Fault::TwelveBytes;
        else
            ok = false;
        for (const QString& t : targets.split(u'+', Qt::SkipEmptyParts)) {
            const QString key = t.section(u'=', 0, 0);
            const QString value = t.section(u'=', 1);
            bool numOk = true;
            if (key == QLatin1String("serial"))
                f.serial = value.toLatin1();
            else if (key == QLatin1String("code"))
                f.code = value.toInt(&numOk, 16);
            else if (key == QLatin1String("item"))
                f.code = value.toInt(&numOk);
            else if (key == QLatin1String("body"))
                f.body = value.toInt(&numOk);
            else if (key == QLatin1String("block"))
                f.block = value.toInt(&numOk);
            else
                numOk = false;
            ok = ok && numOk;
        }
        if (!ok) {
            if (error)
                *error = QStringLiteral("bad fault \"%1\"").arg(item);
            return false;
        }
        faults->push_back(f);
    }
    return true;
}

VirtualCross::VirtualCross(QList<QByteArray> serials) { setSerials(serials); }

void VirtualCross::setSerials(const QList<QByteArray>& serials) {
    QMutexLocker lock(&mutex_);
    serials_ = serials;
    for (const QByteArray& s : serials)
        crosses_[s].serial = s;
}

QList<QByteArray> VirtualCross::serials() const {
    QMutexLocker lock(&mutex_);
    return serials_;
}

void VirtualCross::setFaults(std::vector<Fault> faults) {
    QMutexLocker lock(&mutex_);
    faults_ = std::move(faults);
    attempts_.clear();
}

void VirtualCross::setVersion(const QByteArray& serial, std::array<uint8_t, 4> version) {
    QMutexLocker lock(&mutex_);
    crosses_[serial].serial = serial;
    crosses_[serial].version = version;
}

bool VirtualCross::serves(const QByteArray& serial) const {
    if (serial == kEveryCross)
        return !serials_.isEmpty();
    for (const QByteArray& s : serials_) {
        QByteArray upgraded = s;
        upgraded.replace("GB2", "GB0").replace("GB3", "GB1");  // how upgrades address them
        if (s == serial || upgraded == serial)
            return true;
    }
    return false;
}

CrossState& VirtualCross::cross(const QByteArray& serial) {
    for (const QByteArray& s : serials_) {
        QByteArray upgraded = s;
        upgraded.replace("GB2", "GB0").replace("GB3", "GB1");
        if (upgraded == serial) {
            touched_.insert(s);
            CrossState& c = crosses_[s];
            c.serial = s;
            return c;
        }
    }
    touched_.insert(serial);
    CrossState& c = crosses_[serial];
    c.serial = serial;
    return c;
}

std::vector<VirtualCross::Reply> VirtualCross::answer(const QByteArray& serial, int code, const QByteArray& body,
                                                     const QByteArray& normal, bool block) {
    Reply reply{0, normal};
    for (const Fault& f : faults_) {
        if ((!f.serial.isEmpty() && f.serial != serial) || (f.code >= 0 && f.code != code) ||
            (f.body >= 0 && f.body != bodies_) || (f.block >= 0 && f.block != block_))
            continue;
        switch (f.kind) {
        case Fault::Never: return {};
        case Fault::Wrong:
            if (block)
                reply.bytes[kBlockStatusByte] = char(code == VersionQuery ? 0xFF : 0x01);
            else
                reply.bytes[0] = char(uint8_t(reply.bytes[0]) ^ 0xFF);
            break;
        case Fault::OnAttempt:
            if (++attempts_[body] < f.param)
                return {};
            break;
        case Fault::Late: reply.delayMs = f.param; break;
        case Fault::Noise:
            // A whole frame of noise before a block answer; a stray byte before a one-byte one.
            reply.bytes.prepend(block ? QByteArray(reply.bytes.size(), char(0x55)) : QByteArray(1, char(normal[0] ^ 0x5A)));
            break;
        case Fault::TwelveBytes: reply.bytes += QByteArray(11, char(0x00)); break;
        }
    }
    return {reply};
}

bool VirtualCross::parseCommandBody(std::vector<Reply>& out) {
    // buffer_: FF 00, serial (10), code, parameters
    if (buffer_.size() < 13)
        return false;
    const QByteArray serial = buffer_.mid(2, 10);
    const int code = uint8_t(buffer_[12]);
    bool complete = true;
    const int length = parameterLength(code, buffer_.mid(13), serial, &complete);
    if (!complete)
        return false;
    if (length < 0) {
        // Unknown command: its length cannot be known; look for the next frame.
        buffer_.remove(0, 2);
        mode_ = Mode::Idle;
        return true;
    }
    if (buffer_.size() < 13 + length)
        return false;
    const QByteArray body = buffer_.left(13 + length);
    const QByteArray params = body.mid(13);
    buffer_.remove(0, 13 + length);
    ++bodies_;
    if (!serves(serial))
        return true;  // another cross's command: silence
    changed_ = true;
    auto dataSumOk = [&](int dataLength) {
        const bool ok = wire_check::sum(params.left(dataLength)) == uint8_t(params[dataLength]);
        if (!ok)
            ++checksumErrors_;
        return ok;
    };
    auto reply = [&](uint8_t expected) {
        const auto r = answer(serial, code, body, QByteArray(1, char(expected)), false);
        out.insert(out.end(), r.begin(), r.end());
    };
    if (serial == kEveryCross) {
        for (const QByteArray& s : serials_)
            ++crosses_[s].allCrossesCommands;
        reply(kAck);
        return true;
    }
    CrossState& c = cross(serial);
    switch (code) {
    case Master:
        if (dataSumOk(10)) {
            c.master = params.left(10);
            reply(kAck);
        }
        break;
    case HardStyle:
        c.hardStyle = uint8_t(params[0]) - 1;
        reply(uint8_t(params[1]));
        break;
    case AllCrosses: reply(kAck); break;
    case SwitchOff:
    case SwitchOn:
        if (dataSumOk(4)) {
            (code == SwitchOff ? c.switchOff : c.switchOn) = params.left(4);
            reply(wire_check::sum(params.left(4)));
        }
        break;
    case frames::Clock:
        c.clock = params;
        c.clockSetAtMs = QDateTime::currentMSecsSinceEpoch();
        reply(kAck);
        break;
    case WeeklyHours:
    case SpecialDays: {
        const int n = code == WeeklyHours ? 112 : 72;
        if (dataSumOk(n)) {
            (code == WeeklyHours ? c.weeklyHours : c.specialDays) = params.left(n);
            reply(wire_check::sum(params.left(n)));
        }
        break;
    }
    case BrightnessNormal:
    case BrightnessOnDuty:
        c.brightness = QByteArray(1, char(code)) + params.left(1);
        (code == BrightnessNormal ? c.brightnessNormal : c.brightnessOnDuty) = c.brightness;
        reply(kAck);
        break;
    case Outline:
        c.outline = uint8_t(params[0]);
        reply(kAck);
        break;
    case TemperatureOffset:
        c.temperatureOffset = int8_t(params[0]);
        c.temperatureOffsetSet = true;
        reply(kAck);
        break;
    default: {
        // An item record.
        ReceivedRecord r;
        r.number = code;
        r.tanswer = params.mid(0, 15);
        r.ctimeflag = uint8_t(params[15]);
        r.timeFlag = uint8_t(params[20]);
        r.inEffect = uint8_t(params[21]);
        r.outEffect = uint8_t(params[22]);
        r.speed = uint8_t(params[23]);
        r.stoptime = uint8_t(params[24]);
        r.showlab = uint8_t(params[25]);
        r.kind = uint8_t(params[26]);
        r.header = uint8_t(params[27]);
        const int m = length - 31;
        r.data = params.mid(28, m);
        if (wire_check::sum(r.data) != uint8_t(params[28 + m])) {
            ++checksumErrors_;
            break;
        }
        // The first record of a program replaces the previous program of that kind.
        const bool first = (code == 1 || code == 100) && (r.kind < 0xF5 || (r.header & 0x0F) == 0);
        if (first) {
            for (auto it = c.items.begin(); it != c.items.end();)
                it = ((it->first < 100) == (code < 100)) ? c.items.erase(it) : std::next(it);
        }
        auto& records = c.items[code];
        std::erase_if(records, [&](const ReceivedRecord& old) { return old.header == r.header && old.kind == r.kind; });
        records.push_back(r);
        reply(wire_check::sum(r.data));
        break;
    }
    }
    return true;
}

bool VirtualCross::parseBlockFrame(std::vector<Reply>& out) {
    const qsizetype close = buffer_.indexOf(char(kFlag), 1);
    if (close < 0)
        return false;
    const QByteArray stuffed = buffer_.mid(1, close - 1);
    buffer_.remove(0, close + 1);
    QByteArray body;
    if (stuffed.isEmpty() || !wire_check::unstuff(stuffed, &body) || body.size() < 14 || body[0] != char(0x01))
        return true;
    const QByteArray payload = body.left(body.size() - 2);
    const quint16 crc = quint16((uint8_t(body[body.size() - 2]) << 8) | uint8_t(body[body.size() - 1]));
    if (wire_check::crc(payload) != crc) {
        ++checksumErrors_;
        return true;
    }
    const QByteArray serial = payload.mid(1, 10);
    const int code = uint8_t(payload[11]);
    const QByteArray fields = payload.mid(12);
    if (!serves(serial))
        return true;
    changed_ = true;
    CrossState& c = cross(serial);
    uint8_t status = 0;
    block_ = -1;
    auto be16 = [&](int at) { return fields.size() >= at + 2 ? qFromBigEndian<quint16>(fields.constData() + at) : 0; };
    auto be32 = [&](int at) { return fields.size() >= at + 4 ? qFromBigEndian<quint32>(fields.constData() + at) : 0u; };
    switch (code) {
    case FirmwareStart:
        c.firmware.clear();
        c.firmwareComplete = false;
        break;
    case FirmwareBlock: {
        const quint32 offset = be32(2);
        const QByteArray data = fields.mid(6);
        block_ = int(offset / upgrade::kFirmwareBlockBytes) + 1;
        if (be16(0) != data.size() + 4 || offset + quint64(data.size()) > kMaxStoredFile) {
            status = 1;
            break;
        }
        if (c.firmware.size() < qsizetype(offset + data.size()))
            c.firmware.resize(offset + data.size());
        c.firmware.replace(offset, data.size(), data);
        break;
    }
    case FirmwareEnd:
        c.firmwareComplete = true;
        // From now on the cross runs the uploaded firmware: its version is
        // the image's bytes 4 to 7.
        if (c.firmware.size() >= 8)
            c.version = upgrade::imageVersionBytes(c.firmware);
        break;
    case VersionQuery: break;
    case AnimationBlock: {
        const int n = be16(2);
        const quint32 total = be32(12);
        const quint32 offset = be32(16);
        const QByteArray data = fields.mid(20);
        block_ = int(offset / upgrade::kAnimationBlockBytes) + 1;
        if (be16(0) != data.size() + 18 || total > kMaxStoredFile || offset + quint64(data.size()) > total) {
            status = 1;
            break;
        }
        QByteArray& anim = c.animations[n];
        anim.resize(total);
        anim.replace(offset, data.size(), data);
        break;
    }
    default: status = 0xFF; break;
    }
    const int length = code == VersionQuery ? kVersionAnswerLength : kBlockAnswerLength;
    QByteArray a(length, '\0');
    a[0] = char(kFlag);
    a[1] = char(0x01);
    a.replace(2, 10, serial);
    a[12] = char(code);
    a[kBlockStatusByte] = char(status);
    if (code == VersionQuery)
        for (int i = 0; i < 4; ++i)
            a[kBlockStatusByte + i] = char(c.version[size_t(i)]);
    a[length - 1] = char(kFlag);
    ++bodies_;
    const auto r = answer(serial, code, body, a, true);
    out.insert(out.end(), r.begin(), r.end());
    return true;
}

std::vector<VirtualCross::Reply> VirtualCross::feed(const QByteArray& bytes) {
    QMutexLocker lock(&mutex_);
    received_ += bytes.size();
    if (recording_)
        wire_ += bytes;
    buffer_ += bytes;
    std::vector<Reply> out;
    for (;;) {
        if (buffer_.isEmpty())
            break;
        if (mode_ == Mode::Command) {
            if (buffer_.size() < 2)
                break;
            if (buffer_.startsWith(kEnd)) {
                buffer_.remove(0, 2);  // end of a body; a sequence may send the next one
                continue;
            }
            if (buffer_.startsWith(kBodyStart)) {
                if (!parseCommandBody(out))
                    break;
                continue;
            }
            if (buffer_.startsWith(kOpener)) {
                buffer_.remove(0, 3);
                continue;
            }
            if (isPrefixOf(buffer_, kOpener))
                break;
            mode_ = Mode::Idle;
            continue;
        }
        if (buffer_.startsWith(kOpener)) {
            buffer_.remove(0, 3);
            mode_ = Mode::Command;
            continue;
        }
        if (buffer_.startsWith(kStartDisplay)) {
            buffer_.remove(0, kStartDisplay.size());
            ++startDisplay_;
            changed_ = true;
            continue;
        }
        if (buffer_.startsWith(kTransmitter)) {
            buffer_.remove(0, kTransmitter.size());
            ++transmitter_;
            changed_ = true;
            continue;
        }
        if (uint8_t(buffer_[0]) == kFlag) {
            if (!parseBlockFrame(out))
                break;
            continue;
        }
        if (isPrefixOf(buffer_, kOpener) || isPrefixOf(buffer_, kStartDisplay) || isPrefixOf(buffer_, kTransmitter))
            break;
        buffer_.remove(0, 1);  // noise between frames
    }
    // A hostile stream never makes the buffer grow without bound.
    if (buffer_.size() > 64 * 1024)
        buffer_.clear();
    return out;
}

void VirtualCross::resetParser() {
    QMutexLocker lock(&mutex_);
    buffer_.clear();
    mode_ = Mode::Idle;
}

CrossState VirtualCross::state(const QByteArray& serial) const {
    QMutexLocker lock(&mutex_);
    const auto it = crosses_.find(serial);
    return it == crosses_.end() ? CrossState{} : it->second;
}

int VirtualCross::startDisplayCount() const {
    QMutexLocker lock(&mutex_);
    return startDisplay_;
}

qint64 VirtualCross::bytesReceived() const {
    QMutexLocker lock(&mutex_);
    return received_;
}

void VirtualCross::recordWire(bool on) {
    QMutexLocker lock(&mutex_);
    recording_ = on;
    wire_.clear();
}

QByteArray VirtualCross::recordedWire() const {
    QMutexLocker lock(&mutex_);
    return wire_;
}

int VirtualCross::checksumErrors() const {
    QMutexLocker lock(&mutex_);
    return checksumErrors_;
}

std::set<QByteArray> VirtualCross::takeTouched() {
    QMutexLocker lock(&mutex_);
    std::set<QByteArray> out;
    out.swap(touched_);
    return out;
}

Crosses VirtualCross::crosses() const {
    QMutexLocker lock(&mutex_);
    return crosses_;
}

void VirtualCross::setCrosses(Crosses crosses) {
    QMutexLocker lock(&mutex_);
    crosses_ = std::move(crosses);
}

bool VirtualCross::takeChanged() {
    QMutexLocker lock(&mutex_);
    const bool c = changed_;
    changed_ = false;
    return c;
}

namespace {

void addPictures(const QByteArray& serial, const CrossState& c, std::map<QString, Picture>& out) {
    for (const int number : pictureItems(c))
        if (Picture img = itemPicture(serial, c, number); !img.isNull())
            out[pictureFileName(serial, number)] = std::move(img);
}

}  // namespace

std::map<QString, Picture> VirtualCross::pictures() const {
    QMutexLocker lock(&mutex_);
    std::map<QString, Picture> out;
    for (const auto& [serial, c] : crosses_)
        addPictures(serial, c, out);
    return out;
}

std::map<QString, Picture> VirtualCross::pictures(const QByteArray& serial) const {
    QMutexLocker lock(&mutex_);
    std::map<QString, Picture> out;
    if (const auto it = crosses_.find(serial); it != crosses_.end())
        addPictures(serial, it->second, out);
    return out;
}

QJsonObject VirtualCross::toJson() const {
    QMutexLocker lock(&mutex_);
    QJsonArray crosses;
    for (const auto& [serial, c] : crosses_) {
        QJsonObject o;
        o["serial"] = QString::fromLatin1(serial);
        o["clock"] = hex(c.clock);
        if (c.clockSetAtMs > 0)
            o["clockSetAt"] = QDateTime::fromMSecsSinceEpoch(c.clockSetAtMs, Qt::UTC).toString(Qt::ISODateWithMs);
        o["brightness"] = hex(c.brightness);
        o["brightnessNormal"] = hex(c.brightnessNormal);
        o["brightnessOnDuty"] = hex(c.brightnessOnDuty);
        o["weeklyHours"] = QString::fromLatin1(c.weeklyHours);
        o["specialDays"] = QString::fromLatin1(c.specialDays);
        o["switchOff"] = QString::fromLatin1(c.switchOff);
        o["switchOn"] = QString::fromLatin1(c.switchOn);
        o["master"] = QString::fromLatin1(c.master);
        o["outline"] = c.outline;
        if (c.temperatureOffsetSet)
            o["temperatureOffset"] = c.temperatureOffset;
        o["hardStyle"] = c.hardStyle;
        o["allCrossesCommands"] = c.allCrossesCommands;
        QJsonArray items;
        for (const auto& [number, records] : c.items) {
            if (records.empty())
                continue;
            const ReceivedRecord& r = records.front();
            QJsonObject item{{"number", number},      {"kind", r.kind},         {"inEffect", r.inEffect},
                             {"outEffect", r.outEffect}, {"speed", r.speed},      {"stoptime", r.stoptime},
                             {"showlab", r.showlab},   {"timeFlag", r.timeFlag}, {"ctimeflag", r.ctimeflag},
                             {"window", hex(r.tanswer)}, {"records", int(records.size())}};
            if (r.kind < 0xF5)
                item["data"] = hex(r.data);
            else if (r.kind != 0xF7)
                item["picture"] = pictureFileName(serial, number);
            items.append(item);
        }
        o["items"] = items;
        o["firmwareBytes"] = int(c.firmware.size());
        o["firmwareComplete"] = c.firmwareComplete;
        // What the version query answers: the four version bytes.
        o["version"] = hex(QByteArray(reinterpret_cast<const char*>(c.version.data()), 4));
        QJsonArray anims;
        for (const auto& [n, bytes] : c.animations)
            anims.append(QJsonObject{{"number", n}, {"bytes", int(bytes.size())}});
        o["animations"] = anims;
        crosses.append(o);
    }
    return QJsonObject{{"crosses", crosses},
                       {"startDisplay", startDisplay_},
                       {"transmitterCommands", transmitter_},
                       {"bytesReceived", double(received_)},
                       {"checksumErrors", checksumErrors_}};
}

}  // namespace lc
