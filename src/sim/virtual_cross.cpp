// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/virtual_cross.h"

#include "device/frames.h"
#include "device/upgrade.h"
#include "sim/wire_check.h"

#include <QDateTime>
#include <QJsonArray>
#include <QMutexLocker>
#include <QtEndian>
#include <optional>

namespace lc {

namespace {

using namespace frames;

// Simulates a set of crosses on one line: it takes the bytes a host writes, keeps what they set
// and returns the answers. feed runs them through the parser and hands each command body or block
// frame to takeCommand or takeBlock, which check the address, change that cross's state and pass
// the normal answer through the faults. The public methods lock mutex_, which guards all the
// state; serves, cross and the take functions do not lock and rely on the caller holding it. Other
// methods give copies of the state, its pictures or a JSON report.
QString hex(const QByteArray& b) {
    return QString::fromLatin1(b.toHex()).toUpper();
}

// The data of a command whose last parameter byte is the data sum of the
// `n` before it; nothing when the sum is wrong.
std::optional<QByteArray> summed(const QByteArray& params, int n) {
    // The sum sits at index n, so at least n + 1 bytes are needed: for Master n is 10, and the
    // parser delivers 11.
    if (params.size() <= n || wire_check::sum(params.left(n)) != uint8_t(params[n]))
        return std::nullopt;
    return params.left(n);
}

// What a setting or period command does to a cross, and the byte it
// answers; nothing (and no answer) when its data sum is wrong.
std::optional<uint8_t> applyCommand(CrossState& c, int code, const QByteArray& params) {
    switch (code) {
        case Master: {
            const auto master = summed(params, 10);
            if (!master)
                return std::nullopt;
            c.master = *master;
            return kAck;
        }
        case HardStyle:
            // Sent counting from 1 and kept counting from 0: a byte of 1 is stored as 0. The
            // answer echoes the second parameter byte.
            c.hardStyle = uint8_t(params[0]) - 1;
            return uint8_t(params[1]);
        case AllCrosses:
            return kAck;
        case SwitchOff:
        case SwitchOn:
        case WeeklyHours:
        case SpecialDays: {
            // Each length is one less than the parser's for that code, the last byte being the
            // sum: 113 gives 112, 73 gives 72, 5 gives 4.
            const int n = code == WeeklyHours ? 112 : code == SpecialDays ? 72 : 4;
            const auto data = summed(params, n);
            if (!data)
                return std::nullopt;
            (code == SwitchOff     ? c.switchOff
             : code == SwitchOn    ? c.switchOn
             : code == WeeklyHours ? c.weeklyHours
                                   : c.specialDays) = *data;
            // These commands are answered with their data sum, not with kAck.
            return wire_check::sum(*data);
        }
        case frames::Clock:
            c.clock = params;
            // The host time of arrival is kept beside the clock bytes, so that a reader can work
            // out how far the clock has run on since.
            c.clockSetAtMs = QDateTime::currentMSecsSinceEpoch();
            return kAck;
        case BrightnessNormal:
        case BrightnessOnDuty:
            // Stored as the code followed by the level. brightness holds whichever of the two
            // commands came last, the other fields the last of each kind.
            c.brightness = QByteArray(1, char(code)) + params.left(1);
            (code == BrightnessNormal ? c.brightnessNormal : c.brightnessOnDuty) = c.brightness;
            return kAck;
        case Outline:
            c.outline = uint8_t(params[0]);
            return kAck;
        case TemperatureOffset:
            // The byte is signed: 0xFE means -2. The flag below tells an offset of 0 from one
            // never received.
            c.temperatureOffset = int8_t(params[0]);
            c.temperatureOffsetSet = true;
            return kAck;
        default:
            return std::nullopt;
    }
}

// An item record: 28 header bytes, the data, its sum, FF 27.
ReceivedRecord recordOf(int number, const QByteArray& params) {
    ReceivedRecord r;
    r.number = number;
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
    // 31 is the 28 header bytes plus the sum and FF 27, so 32 parameter bytes leave one data byte.
    r.data = params.mid(28, params.size() - 31);
    return r;
}

// Keeps an item record; the byte it answers, nothing when its sum is wrong.
std::optional<uint8_t> applyItemRecord(CrossState& c, int number, const QByteArray& params) {
    const ReceivedRecord r = recordOf(number, params);
    // The sum follows the data directly: with one data byte it is at index 29.
    if (wire_check::sum(r.data) != uint8_t(params[28 + r.data.size()]))
        return std::nullopt;
    // The first record of a program replaces the previous program of that kind.
    const bool first = (number == 1 || number == 100) && (r.kind < 0xF5 || (r.header & 0x0F) == 0);
    if (first)
        std::erase_if(c.items, [&](const auto& item) { return (item.first < 100) == (number < 100); });
    auto& records = c.items[number];
    // A record sent again, as after a lost answer, takes the place of its earlier copy instead of
    // being counted twice.
    std::erase_if(records,
                  [&](const ReceivedRecord& old) { return old.header == r.header && old.kind == r.kind; });
    records.push_back(r);
    return wire_check::sum(r.data);
}

// What a block command does to a cross: the answer's status byte, and
// which upload block it was (-1 for none).
uint8_t applyBlock(CrossState& c, int code, const QByteArray& fields, int* block) {
    auto be16 = [&](int at) {
        // Fields too short to hold the number read as 0, which then fails the length checks below.
        return fields.size() >= at + 2 ? qFromBigEndian<quint16>(fields.constData() + at) : 0;
    };
    auto be32 = [&](int at) {
        return fields.size() >= at + 4 ? qFromBigEndian<quint32>(fields.constData() + at) : 0u;
    };
    *block = -1;
    switch (code) {
        case FirmwareStart:
            c.firmware.clear();
            c.firmwareComplete = false;
            return 0;
        case FirmwareBlock: {
            const quint32 offset = be32(2);
            // The fields are a two-byte length, a four-byte offset and the data. The length counts
            // the offset too, hence data + 4. The block number is set before the check, so a
            // refused block can still be matched by a fault.
            const QByteArray data = fields.mid(6);
            *block = int(offset / upgrade::kFirmwareBlockBytes) + 1;
            // The addition is done in 64 bits; in 32 an offset near the top would wrap round to a
            // small number and pass.
            if (be16(0) != data.size() + 4 || offset + quint64(data.size()) > kMaxStoredFile)
                return 1;
            // The image grows but never shrinks here, so a block sent again overwrites its own
            // place and leaves later ones intact.
            if (c.firmware.size() < qsizetype(offset + data.size()))
                c.firmware.resize(offset + data.size());
            c.firmware.replace(offset, data.size(), data);
            return 0;
        }
        case FirmwareEnd:
            c.firmwareComplete = true;
            // From now on the cross runs the uploaded firmware: its version is
            // the image's bytes 4 to 7.
            if (c.firmware.size() >= 8)
                c.version = upgrade::imageVersionBytes(c.firmware);
            return 0;
        case VersionQuery:
            // This status does not reach the host: blockAnswer writes the version over it.
            return 0;
        case AnimationBlock: {
            // The data starts at 20 and the length field does not count its own two bytes, hence
            // data + 18.
            const int n = be16(2);
            const quint32 total = be32(12);
            const quint32 offset = be32(16);
            const QByteArray data = fields.mid(20);
            *block = int(offset / upgrade::kAnimationBlockBytes) + 1;
            // Tested before the map is touched, so a refused block leaves no empty animation
            // behind. Keeping the end within total also keeps replace from lengthening the array.
            if (be16(0) != data.size() + 18 || total > kMaxStoredFile ||
                offset + quint64(data.size()) > total)
                return 1;
            QByteArray& anim = c.animations[n];
            // Sized to the full total at the first block; for later blocks with the same total
            // this changes nothing.
            anim.resize(total);
            anim.replace(offset, data.size(), data);
            return 0;
        }
        default:
            return 0xFF;
    }
}

// The answer frame of a block command.
QByteArray blockAnswer(const QByteArray& serial, int code, uint8_t status, const CrossState& c) {
    const int length = code == VersionQuery ? kVersionAnswerLength : kBlockAnswerLength;
    // Bytes not set below stay zero. The serial must be 10 bytes long, or the replace would shift
    // everything after it.
    QByteArray a(length, '\0');
    a[0] = char(kFlag);
    a[1] = char(0x01);
    a.replace(2, 10, serial);
    a[12] = char(code);
    a[kBlockStatusByte] = char(status);
    // A version answer has no status: the four version bytes start in its place.
    if (code == VersionQuery)
        for (int i = 0; i < 4; ++i)
            a[kBlockStatusByte + i] = char(c.version[size_t(i)]);
    a[length - 1] = char(kFlag);
    return a;
}

}  // namespace

VirtualCross::VirtualCross(QList<QByteArray> serials) {
    setSerials(serials);
}

void VirtualCross::setSerials(const QList<QByteArray>& serials) {
    QMutexLocker lock(&mutex_);
    serials_ = serials;
    // A serial already known keeps its state, and the state of one no longer listed stays in
    // crosses_, though it is not served any more.
    for (const QByteArray& s : serials)
        crosses_[s].serial = s;
}

QList<QByteArray> VirtualCross::serials() const {
    QMutexLocker lock(&mutex_);
    return serials_;
}

void VirtualCross::setFaults(std::vector<Fault> faults) {
    QMutexLocker lock(&mutex_);
    // This also starts the attempt counts afresh.
    faults_.set(std::move(faults));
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
        // A cross listed with GB2 in its serial also answers to the same serial with GB0, and GB3
        // likewise to GB1.
        upgraded.replace("GB2", "GB0").replace("GB3", "GB1");  // how upgrades address them
        if (s == serial || upgraded == serial)
            return true;
    }
    return false;
}

// Finds the state behind an address, creating it if need be, and notes the cross as touched. An
// upgrade address leads to the listed serial, so an upload and ordinary commands reach the same
// state. Callers ask serves first, or a stranger's serial would gain an entry.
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

void VirtualCross::takeCommand(const QByteArray& body, std::vector<Reply>& out) {
    const QByteArray serial = body.mid(2, 10);
    const int code = uint8_t(body[12]);
    const QByteArray params = body.mid(13);
    // Counted before the address is looked at, so bodies for other crosses also move the number
    // that a "body=" target is compared with.
    ++bodies_;
    if (!serves(serial))
        return;  // another cross's command: silence
    changed_ = true;
    std::optional<uint8_t> answer;
    if (serial == kEveryCross) {
        // A command to every cross is only counted on each one, whatever its code, and its
        // parameters are not applied. One answer goes out for all.
        for (const QByteArray& s : serials_)
            ++cross(s).allCrossesCommands;
        answer = kAck;
    } else {
        CrossState& c = cross(serial);
        // The state changes before the faults act on the answer: a cross told to stay silent has
        // still stored the command, and a repeat meets that state.
        answer = code < 0xA0 ? applyItemRecord(c, code, params) : applyCommand(c, code, params);
    }
    // A wrong sum gives silence, not a refusal, so the host sees a missing answer.
    if (!answer) {
        ++checksumErrors_;
        return;
    }
    const auto r = faults_.answer({serial, code, body, bodies_, -1, false}, QByteArray(1, char(*answer)));
    out.insert(out.end(), r.begin(), r.end());
}

void VirtualCross::takeBlock(const QByteArray& payload, std::vector<Reply>& out) {
    // There is one leading byte here, not the two of a command body, so serial, code and fields
    // sit at 1, 11 and 12.
    const QByteArray serial = payload.mid(1, 10);
    const int code = uint8_t(payload[11]);
    if (!serves(serial))
        return;
    changed_ = true;
    CrossState& c = cross(serial);
    int block = -1;
    const uint8_t status = applyBlock(c, code, payload.mid(12), &block);
    // Blocks share the counter with command bodies, so "body=" numbers run across both.
    ++bodies_;
    const auto r =
        faults_.answer({serial, code, payload, bodies_, block, true}, blockAnswer(serial, code, status, c));
    out.insert(out.end(), r.begin(), r.end());
}

std::vector<VirtualCross::Reply> VirtualCross::feed(const QByteArray& bytes) {
    QMutexLocker lock(&mutex_);
    received_ += bytes.size();
    if (recording_)
        wire_ += bytes;
    std::vector<Reply> out;
    // One call may complete several frames or none; their answers are returned in the order the
    // frames came.
    for (const ReceivedFrame& f : parser_.feed(bytes)) {
        switch (f.kind) {
            case ReceivedFrame::CommandBody:
                takeCommand(f.bytes, out);
                break;
            case ReceivedFrame::BlockFrame:
                takeBlock(f.bytes, out);
                break;
            case ReceivedFrame::BadBlockCrc:
                // No answer: with a bad CRC even the serial in the frame may be wrong.
                ++checksumErrors_;
                break;
            case ReceivedFrame::StartDisplay:
                ++startDisplay_;
                changed_ = true;
                break;
            case ReceivedFrame::Transmitter:
                ++transmitter_;
                changed_ = true;
                break;
        }
    }
    return out;
}

void VirtualCross::resetParser() {
    QMutexLocker lock(&mutex_);
    // Only the unfinished frame goes; what the crosses have received stays.
    parser_.reset();
}

CrossState VirtualCross::state(const QByteArray& serial) const {
    QMutexLocker lock(&mutex_);
    // Looked up by the listed serial: an upgrade address is not translated here. An unknown serial
    // gives a default state.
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
    // Switching off clears as well, so recordedWire has to be read before that.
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
    // Handing over and emptying happen under one lock, so a cross touched meanwhile shows up in
    // the next call.
    out.swap(touched_);
    return out;
}

Crosses VirtualCross::crosses() const {
    QMutexLocker lock(&mutex_);
    return crosses_;
}

void VirtualCross::setCrosses(Crosses crosses) {
    QMutexLocker lock(&mutex_);
    // Replaces all states at once; the list of served serials, the counters and the changed mark
    // stay as they are.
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
        // Left out while no clock command has come, when the time would read as 1970.
        if (c.clockSetAtMs > 0)
            o["clockSetAt"] =
                QDateTime::fromMSecsSinceEpoch(c.clockSetAtMs, Qt::UTC).toString(Qt::ISODateWithMs);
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
            // The first record kept speaks for the whole item; "records" tells how many there are.
            const ReceivedRecord& r = records.front();
            QJsonObject item{{"number", number},
                             {"kind", r.kind},
                             {"inEffect", r.inEffect},
                             {"outEffect", r.outEffect},
                             {"speed", r.speed},
                             {"stoptime", r.stoptime},
                             {"showlab", r.showlab},
                             {"timeFlag", r.timeFlag},
                             {"ctimeflag", r.ctimeflag},
                             {"window", hex(r.tanswer)},
                             {"records", int(records.size())}};
            // Plain kinds show their data bytes, picture kinds the file name under which
            // pictures() returns the image; 0xF7 shows neither.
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
    // bytesReceived goes out as a double, which is exact up to 2^53.
    return QJsonObject{{"crosses", crosses},
                       {"startDisplay", startDisplay_},
                       {"transmitterCommands", transmitter_},
                       {"bytesReceived", double(received_)},
                       {"checksumErrors", checksumErrors_}};
}

}  // namespace lc
