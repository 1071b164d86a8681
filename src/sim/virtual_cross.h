// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "render/picture.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace lc {

class VirtualCross;
// Writes state.json, each received picture as PNG and everything the crosses
// hold (crosses.dat, read back by loadVirtualCross) into a folder.
bool dumpVirtualCross(const VirtualCross& cross, const QString& folder, qint64 wireTimeMs = -1);
// What the crosses held when the folder was last written, as a cross keeps
// its program, clock and settings between two runs. True when there was
// nothing to read; false, with *error, when the file cannot be used (the
// crosses then stay as they are).
bool loadVirtualCross(VirtualCross& cross, const QString& folder, QString* error = nullptr);
// Writes what the crosses of this process received into the folder, merged
// with what other processes (the window, another ledcrossctl) wrote there
// since it was read: under the folder's lock the record is read again, the
// crosses this process changed since its last keep take their state from
// it, the others stay as the record has them, and the crosses of this
// process become the merged record.
bool keepVirtualCross(VirtualCross& cross, const QString& folder);

// A misbehaviour the virtual cross can be told to show.
struct Fault {
    enum Kind {
        Never,       // no answer at all
        Wrong,       // a wrong answer byte
        OnAttempt,   // silent until the param-th time the same body arrives
        Late,        // the answer comes param milliseconds late
        Noise,       // a noise byte before the answer
        TwelveBytes, // the answer followed by 11 more bytes
    } kind = Never;
    int param = 0;
    // Where it applies: empty / -1 for every exchange.
    QByteArray serial;
    int code = -1;   // command code, or item number for item records
    int body = -1;   // the n-th body received (1-based) since start
    int block = -1;  // the n-th block (1-based) of a firmware or animation upload
};
// "never", "wrong", "attempt:3", "late:6000", "noise", "twelve", each
// optionally followed by "@serial=S", "@code=A0" (hex) or "@item=3" or
// "@body=5" or "@block=2" (several targets joined by '+'); faults separated
// by ','. A block command answered "wrong" is refused (status 1).
bool parseFaults(const QString& text, std::vector<Fault>* faults, QString* error);

// One item record as received.
struct ReceivedRecord {
    int number = 0;
    QByteArray tanswer;  // 15 bytes
    int ctimeflag = 0;
    int timeFlag = 0;
    int inEffect = 0, outEffect = 0, speed = 0, stoptime = 0, showlab = 0;
    int kind = 0;
    int header = 0;
    QByteArray data;
};

// What one cross has received.
struct CrossState {
    QByteArray serial;
    QByteArray clock;  // the 13 clock bytes
    qint64 clockSetAtMs = 0;  // when it was set (ms since the epoch): the clock runs on from there
    QByteArray brightness;        // the last brightness command: code and level
    QByteArray brightnessNormal;  // the normal program's and the on-duty program's
    QByteArray brightnessOnDuty;
    QByteArray weeklyHours;
    QByteArray specialDays;
    QByteArray switchOff;
    QByteArray switchOn;
    QByteArray master;
    int outline = -1;
    int temperatureOffset = 0;
    bool temperatureOffsetSet = false;
    int hardStyle = -1;
    int allCrossesCommands = 0;
    std::map<int, std::vector<ReceivedRecord>> items;  // by item number, records in arrival order
    QByteArray firmware;
    bool firmwareComplete = false;
    std::map<int, QByteArray> animations;  // by animation number
    std::array<uint8_t, 4> version{0x15, 0x01, 0x01, 0x02};
};

// The crosses behind one transmitter, as the device link sees them: bytes
// in, answers out. Thread-safe.
class VirtualCross {
public:
    struct Reply {
        qint64 delayMs = 0;
        QByteArray bytes;
    };

    explicit VirtualCross(QList<QByteArray> serials = {});

    void setSerials(const QList<QByteArray>& serials);
    QList<QByteArray> serials() const;
    void setFaults(std::vector<Fault> faults);
    void setVersion(const QByteArray& serial, std::array<uint8_t, 4> version);

    // Bytes the host wrote; returns the answers to send back.
    std::vector<Reply> feed(const QByteArray& bytes);
    // The host closed the port: an unfinished frame is dropped.
    void resetParser();

    CrossState state(const QByteArray& serial) const;
    int startDisplayCount() const;
    qint64 bytesReceived() const;
    // Keeps every byte the host writes from now on (tests compare what two
    // callers put on the wire); off again with false.
    void recordWire(bool on);
    QByteArray recordedWire() const;
    int checksumErrors() const;
    // Everything as JSON, and the pictures of the items by file name.
    QJsonObject toJson() const;
    std::map<QString, Picture> pictures() const;
    // Changes since the last call (for dumping only when something changed).
    bool takeChanged();
    // Everything the crosses hold, and back (false, nothing changed, when
    // the bytes are not such a record).
    QByteArray saveCrosses() const;
    bool restoreCrosses(const QByteArray& bytes);
    // The crosses that received something since the last call.
    std::set<QByteArray> takeTouched();
    // The state of those crosses of `from` (they replace these ones' own).
    void adopt(const VirtualCross& from, const std::set<QByteArray>& serials);

    // Decodes the packed frames of an item into an image (lit = green).
    static Picture decodePicture(const std::vector<ReceivedRecord>& records, int frameBytes, int rows);

private:
    bool serves(const QByteArray& serial) const;
    CrossState& cross(const QByteArray& serial);
    std::vector<Reply> answer(const QByteArray& serial, int code, const QByteArray& body, const QByteArray& normal,
                              bool block);
    bool parseCommandBody(std::vector<Reply>& out);
    bool parseBlockFrame(std::vector<Reply>& out);

    mutable QMutex mutex_;
    QList<QByteArray> serials_;
    std::map<QByteArray, CrossState> crosses_;
    std::vector<Fault> faults_;
    std::map<QByteArray, int> attempts_;  // how often each body arrived
    QByteArray buffer_;
    enum class Mode { Idle, Command } mode_ = Mode::Idle;
    int bodies_ = 0;
    int block_ = -1;  // the upload block being answered (1-based), -1 for other frames
    int startDisplay_ = 0;
    int transmitter_ = 0;
    qint64 received_ = 0;
    bool recording_ = false;
    QByteArray wire_;
    int checksumErrors_ = 0;
    bool changed_ = false;
    std::set<QByteArray> touched_;
};

}  // namespace lc
