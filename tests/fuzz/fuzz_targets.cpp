// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz_targets.h"

#include "cli/cli_support.h"
#include "device/frames.h"
#include "device/protocol.h"
#include "program/program_file.h"
#include "rota/rota.h"
#include "settings/data_home.h"
#include "settings/ini_file.h"
#include "sim/virtual_cross.h"

#include <QFile>
#include <QTemporaryDir>

namespace lc::fuzz {

namespace {

// A line that brings back the given bytes, `chunk` at a time.
class ReplayTransport : public Transport {
public:
    ReplayTransport(QByteArray bytes, int chunk, Clock& clock)
        : rest_(std::move(bytes)), chunk_(chunk), clock_(clock) {}
    bool open(PortProblem*) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool write(const QByteArray&) override { return open_; }
    void drain() override {}
    int bytesAvailable() override { return int(rx_.size()); }
    QByteArray read(int maxBytes) override {
        const QByteArray out = rx_.left(qMax(0, maxBytes));
        rx_.remove(0, out.size());
        return out;
    }
    // Moves the next chunk from rest_ to rx_ and returns true until the input runs out. Ten bytes
    // with a chunk of 7 arrive as 7, then 3; the third call sleeps to the deadline and returns
    // false, which a reader sees as a timeout.
    bool waitForBytes(qint64 deadlineMs) override {
        if (rest_.isEmpty()) {
            clock_.sleepUntil(deadlineMs);
            return false;
        }
        // Each chunk costs a millisecond of the given clock, so a long input still uses up a
        // deadline.
        clock_.sleepMs(1);
        rx_ += rest_.left(chunk_);
        rest_.remove(0, chunk_);
        return true;
    }
    // Drops what has arrived but not rest_, so bytes after a purge still reach the reader as late
    // input.
    void purge() override { rx_.clear(); }

private:
    QByteArray rest_, rx_;
    int chunk_;
    Clock& clock_;
    bool open_ = false;
};

}  // namespace

void frameParser(const QByteArray& bytes) {
    VirtualCross cross({"LD010-0006", "HD110-0002"});
    // In two pieces, as a line delivers them.
    cross.feed(bytes.left(bytes.size() / 2));
    cross.feed(bytes.mid(bytes.size() / 2));
    cross.toJson();
    cross.pictures();
    QByteArray plain;
    // Unescaping also gets the whole input directly, whatever the cross recognised as a frame.
    frames::UnescapeBlock(bytes, &plain);
}

void answerReader(const QByteArray& bytes) {
    for (int chunk : {1, 7, 64}) {
        VirtualClock clock;
        ReplayTransport line(bytes, chunk, clock);
        Protocol p(line, clock);
        p.SendCommand(frames::commandBody("LD010-0006", frames::Outline, QByteArray(1, 1)));
        // A second line starts again from the full input, since the first exchange may have
        // consumed part of it. Both block commands then share that line, the second meeting
        // whatever the first left.
        ReplayTransport again(bytes, chunk, clock);
        Protocol q(again, clock);
        q.SendBlockCommand("LD010-0006", frames::VersionQuery, 5000);
        q.SendBlockCommand("LD010-0006", frames::FirmwareEnd, 5000);
    }
}

void calendarReader(const QByteArray& bytes) {
    static const QTimeZone zone("Europe/Brussels");
    static const QDateTime now(QDate(2026, 12, 14), QTime(12, 0), zone);
    rota::Reading reading;
    QString error;
    if (rota::readCalendar(bytes, now, zone, &reading, &error))
        SpecialDays::fromPeriods(reading.next, now.date()).Timeness();
}

void iniReader(const QByteArray& bytes) {
    const IniFile ini = IniFile::fromBytes(bytes);
    for (const QString& section : ini.sectionNames())
        for (const auto& [key, value] : ini.entries(section)) {
            ini.readInteger(section, key, 0, 0, 255);
            ini.readString(section, key, QString());
        }
    ini.readString(u"Translations", u"tpform.btn11.Caption", QString());
}

void programReader(const QByteArray& bytes) {
    const QTemporaryDir home;
    const QString path = home.filePath(QStringLiteral("p.db"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return;
    // Closing flushes the buffered bytes before the reader opens the path by name.
    file.close();
    program_file::Content content;
    QString error;
    program_file::read(path, home.path(), &content, &error);
}

void programDescription(const QByteArray& bytes) {
    const QTemporaryDir home;
    std::vector<program_file::Record> records;
    QString error;
    // The lowest bit of the last byte picks the flag, so both settings are reachable from the
    // input: a final 'a' (0x61) gives true, 'b' (0x62) false. The empty test comes first because
    // back() needs a byte.
    cli::programFromDescription(bytes, !bytes.isEmpty() && (bytes.back() & 1), DataHome(home.path()),
                                &records, &error);
}

}  // namespace lc::fuzz
