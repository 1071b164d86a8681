// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/virtual_cross_store.h"

#include "settings/file_writes.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <algorithm>

namespace lc {

namespace {

// Turns the crosses into a versioned byte stream and back, and keeps that stream in a folder
// beside JSON and PNG files made from the crosses. Encoder and decoder name the fields in one
// order, so a change to one needs the same change in the other and a new format number. Loading
// replaces the crosses in memory only after a complete decode. Keeping takes a lock, reads the
// record again, lays the touched crosses over it, puts the result in memory and writes it; dumping
// writes the crosses as they stand, without lock or merge.
constexpr quint32 kCrossesMagic = 0x4C435653;  // "LCVS"
constexpr quint32 kCrossesFormat = 1;
// A sane bound on every count read back.
constexpr quint32 kMaxCount = 100000;

// The casts fix these numbers at four bytes whatever type the members have; tanswer and data go
// out in their own stream form.
QDataStream& operator<<(QDataStream& s, const ReceivedRecord& r) {
    return s << qint32(r.number) << r.tanswer << qint32(r.ctimeflag) << qint32(r.timeFlag)
             << qint32(r.inEffect) << qint32(r.outEffect) << qint32(r.speed) << qint32(r.stoptime)
             << qint32(r.showlab) << qint32(r.kind) << qint32(r.header) << r.data;
}

// Must follow the writer's order: tanswer sits between the first number and the other nine, so
// v[0] is number and v[1] is already ctimeflag. Past the end of the stream the numbers read as 0
// and the stream's status turns bad, which decodeCrosses tests.
QDataStream& operator>>(QDataStream& s, ReceivedRecord& r) {
    qint32 v[10];
    s >> v[0] >> r.tanswer >> v[1] >> v[2] >> v[3] >> v[4] >> v[5] >> v[6] >> v[7] >> v[8] >> v[9] >> r.data;
    r.number = v[0];
    r.ctimeflag = v[1];
    r.timeFlag = v[2];
    r.inEffect = v[3];
    r.outEffect = v[4];
    r.speed = v[5];
    r.stoptime = v[6];
    r.showlab = v[7];
    r.kind = v[8];
    r.header = v[9];
    return s;
}

}  // namespace

QByteArray encodeCrosses(const Crosses& crosses) {
    QByteArray out;
    QDataStream s(&out, QIODevice::WriteOnly);
    // Fixes how Qt lays out its own types, so that a record written under one Qt release can be
    // read under another. The decoder sets the same version.
    s.setVersion(QDataStream::Qt_6_4);
    s << kCrossesMagic << kCrossesFormat << quint32(crosses.size());
    for (const auto& [serial, c] : crosses) {
        // The map key is written, not c.serial; the decoder fills c.serial from it and uses it as
        // the key again.
        s << serial << c.clock << c.clockSetAtMs << c.brightness << c.brightnessNormal << c.brightnessOnDuty
          << c.weeklyHours << c.specialDays << c.switchOff << c.switchOn << c.master << qint32(c.outline)
          << qint32(c.temperatureOffset) << c.temperatureOffsetSet << qint32(c.hardStyle)
          << qint32(c.allCrossesCommands) << quint32(c.items.size());
        for (const auto& [number, records] : c.items) {
            s << qint32(number) << quint32(records.size());
            for (const ReceivedRecord& r : records)
                s << r;
        }
        s << c.firmware << c.firmwareComplete << quint32(c.animations.size());
        for (const auto& [number, bytes] : c.animations)
            s << qint32(number) << bytes;
        // No count goes before these bytes: the reader takes as many as its own version member
        // holds.
        for (const uint8_t b : c.version)
            s << quint8(b);
    }
    return out;
}

bool decodeCrosses(const QByteArray& bytes, Crosses* out) {
    QDataStream s(bytes);
    s.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, format = 0, count = 0;
    // Empty input leaves all three at 0 and fails the magic test. Input cut inside count passes
    // here with count 0 and is refused by the status test at the end.
    s >> magic >> format >> count;
    if (magic != kCrossesMagic || format != kCrossesFormat || count > kMaxCount)
        return false;
    Crosses crosses;
    // The status test ends the loop at the first failed read, so a large count over a short input
    // does not build that many empty crosses.
    for (quint32 i = 0; i < count && s.status() == QDataStream::Ok; ++i) {
        CrossState c;
        qint32 outline = 0, offset = 0, hardStyle = 0, all = 0;
        quint32 items = 0;
        s >> c.serial >> c.clock >> c.clockSetAtMs >> c.brightness >> c.brightnessNormal >>
            c.brightnessOnDuty >> c.weeklyHours >> c.specialDays >> c.switchOff >> c.switchOn >> c.master >>
            outline >> offset >> c.temperatureOffsetSet >> hardStyle >> all >> items;
        c.outline = outline;
        c.temperatureOffset = offset;
        c.hardStyle = hardStyle;
        c.allCrossesCommands = all;
        if (items > kMaxCount)
            return false;
        for (quint32 k = 0; k < items && s.status() == QDataStream::Ok; ++k) {
            qint32 number = 0;
            quint32 records = 0;
            s >> number >> records;
            if (records > kMaxCount)
                return false;
            // The entry is made even when records is 0, so an item without records survives the
            // round trip. A number that comes twice adds to the same list.
            std::vector<ReceivedRecord>& list = c.items[number];
            for (quint32 r = 0; r < records && s.status() == QDataStream::Ok; ++r)
                s >> list.emplace_back();
        }
        quint32 animations = 0;
        s >> c.firmware >> c.firmwareComplete >> animations;
        if (animations > kMaxCount)
            return false;
        for (quint32 k = 0; k < animations && s.status() == QDataStream::Ok; ++k) {
            qint32 number = 0;
            // The left side of >> is evaluated first (since C++17), so number has been read by the
            // time it picks the entry.
            s >> number >> c.animations[number];
        }
        for (uint8_t& b : c.version) {
            quint8 v = 0;
            s >> v;
            b = v;
        }
        // A serial that comes twice keeps its last state.
        crosses[c.serial] = std::move(c);
    }
    // Leftover bytes refuse the record as well. *out is assigned only after this test, so refused
    // input leaves the caller's crosses alone.
    if (s.status() != QDataStream::Ok || !s.atEnd())
        return false;
    *out = std::move(crosses);
    return true;
}

QByteArray saveCrosses(const VirtualCross& cross) {
    return encodeCrosses(cross.crosses());
}

bool restoreCrosses(VirtualCross& cross, const QByteArray& bytes) {
    Crosses crosses;
    if (!decodeCrosses(bytes, &crosses))
        return false;
    cross.setCrosses(std::move(crosses));
    return true;
}

namespace {

// How long keeping the crosses waits for another process keeping its own.
constexpr int kKeepLockWaitMs = 10000;

// Reads crosses.dat: true with nothing when there is none.
bool readRecord(const QString& folder, Crosses* crosses, QString* error) {
    QFile file(QDir(folder).filePath(QStringLiteral("crosses.dat")));
    if (!file.exists())
        return true;
    // The size is tested before the whole file is read into memory below.
    if (file.size() > kMaxStoredFile * 8 || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1 cannot be read").arg(file.fileName());
        return false;
    }
    if (!decodeCrosses(file.readAll(), crosses)) {
        if (error)
            *error = QStringLiteral("%1 does not hold what virtual crosses received").arg(file.fileName());
        return false;
    }
    return true;
}

// Replaces the pictures of a cross that differ from what `before` held (or
// that are missing from the folder), and removes those `before` held that
// the cross no longer does. Without `before` every picture is written.
bool writePictures(const QDir& dir, const QByteArray& serial, const CrossState& c, const CrossState* before) {
    bool ok = true;
    const std::vector<int> held = pictureItems(c);
    for (const int number : held) {
        const QString path = dir.filePath(pictureFileName(serial, number));
        // Compares the records a picture is made from, not its pixels, so an unchanged picture is
        // neither drawn nor encoded again.
        if (before && pictureRecords(*before, number) == pictureRecords(c, number) && QFileInfo::exists(path))
            continue;
        const Picture img = itemPicture(serial, c, number);
        // An item that yields no picture is no failure: ok stays as it was.
        if (img.isNull())
            continue;
        const QByteArray png = encodePng(img, 4);
        // Made again from crosses.dat whenever the cross changes: replaced
        // whole, and on the disk with the record's own sync.
        ok = !png.isEmpty() && writeFileReplacing(path, png, nullptr, Durability::Flushed) && ok;
    }
    if (before)
        for (const int number : pictureItems(*before))
            if (std::find(held.begin(), held.end(), number) == held.end())
                QFile::remove(dir.filePath(pictureFileName(serial, number)));
    return ok;
}

// Writes the record: the pictures of the crosses in `scope` (every cross
// when null) against `before` (all of them when null), state.json, and
// last crosses.dat, synced once: the folder's renames reach the disk with it.
bool writeRecord(const VirtualCross& cross, const QString& folder, qint64 wireTimeMs,
                 const std::set<QByteArray>* scope, const Crosses* before) {
    if (!QDir().mkpath(folder))
        return false;
    const QDir dir(folder);
    // One copy feeds both the pictures and crosses.dat, so they agree even if the cross receives
    // more meanwhile.
    const Crosses crosses = cross.crosses();
    bool ok = true;
    for (const auto& [serial, c] : crosses) {
        if (scope && !scope->count(serial))
            continue;
        // Null stands for no earlier state at all and makes writePictures write everything. A
        // serial that `before` lacks gets a blank state instead, and so goes through the same
        // comparison as the others.
        const CrossState* old = nullptr;
        if (before) {
            static const CrossState kNone;
            const auto it = before->find(serial);
            old = it != before->end() ? &it->second : &kNone;
        }
        // ok stands last so that the call still runs after an earlier cross has failed.
        ok = writePictures(dir, serial, c, old) && ok;
    }
    QJsonObject state = cross.toJson();
    // A negative time leaves the key out, while 0 is written.
    if (wireTimeMs >= 0)
        state["wireTimeMs"] = double(wireTimeMs);
    ok = writeFileReplacing(dir.filePath(QStringLiteral("state.json")), QJsonDocument(state).toJson(),
                            nullptr, Durability::Flushed) &&
         ok;
    // Written even when a picture or state.json failed, since ok comes last; the result is then
    // still false.
    return writeFileReplacing(dir.filePath(QStringLiteral("crosses.dat")), encodeCrosses(crosses), nullptr) &&
           ok;
}

}  // namespace

bool loadVirtualCross(VirtualCross& cross, const QString& folder, QString* error) {
    Crosses crosses;
    if (!readRecord(folder, &crosses, error))
        return false;
    // A missing file also got through the read above. Without this test its empty map would wipe
    // what the crosses hold.
    if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("crosses.dat"))))
        cross.setCrosses(std::move(crosses));
    return true;
}

bool keepVirtualCross(VirtualCross& cross, const QString& folder) {
    const std::set<QByteArray> touched = cross.takeTouched();
    // Also makes the parent, where the lock file goes: the folder /a/b is locked by /a/b.lock,
    // beside it and not in it.
    if (!QDir().mkpath(folder))
        return false;
    // Another process keeping its crosses at the same moment is waited for.
    QLockFile lock(QDir(folder).absolutePath() + QStringLiteral(".lock"));
    // Zero means that a lock does not expire by age, however long its holder takes.
    lock.setStaleLockTime(0);
    if (!lock.tryLock(kKeepLockWaitMs))
        return false;
    Crosses record;
    if (!readRecord(folder, &record, nullptr))
        return writeRecord(cross, folder, -1, nullptr,
                           nullptr);  // not a record: this process's crosses replace it
    // A copy, because record is needed unchanged below to tell which pictures differ. If the
    // record holds A and B and only B was touched here, A comes from the record and B from this
    // process.
    Crosses merged = record;
    const Crosses mine = cross.crosses();
    for (const QByteArray& serial : touched)
        if (const auto it = mine.find(serial); it != mine.end())
            merged[serial] = it->second;
    // Must come before the write, as writeRecord takes the crosses from cross.
    cross.setCrosses(std::move(merged));
    return writeRecord(cross, folder, -1, &touched, &record);
}

bool dumpVirtualCross(const VirtualCross& cross, const QString& folder, qint64 wireTimeMs,
                      WrittenCrosses* written) {
    // Here written is still the earlier state; it is replaced only after a write that succeeded in
    // full.
    const bool ok = writeRecord(cross, folder, wireTimeMs, nullptr, written);
    if (written) {
        if (ok)
            *written = cross.crosses();
        else
            written->clear();  // the next write makes every picture again
    }
    return ok;
}

}  // namespace lc
