// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/cross_state.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace lc {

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
    // Everything as JSON, and the pictures of the items by file name (of
    // every cross, or of one).
    QJsonObject toJson() const;
    std::map<QString, Picture> pictures() const;
    std::map<QString, Picture> pictures(const QByteArray& serial) const;
    // Changes since the last call (for dumping only when something changed).
    bool takeChanged();
    // Everything the crosses hold, and back (false, nothing changed, when
    // the bytes are not such a record).
    QByteArray saveCrosses() const;
    bool restoreCrosses(const QByteArray& bytes);
    // The crosses that received something since the last call.
    std::set<QByteArray> takeTouched();
    // What every cross holds, and all of it replaced.
    Crosses crosses() const;
    void setCrosses(Crosses crosses);

private:
    bool serves(const QByteArray& serial) const;
    CrossState& cross(const QByteArray& serial);
    std::vector<Reply> answer(const QByteArray& serial, int code, const QByteArray& body, const QByteArray& normal,
                              bool block);
    bool parseCommandBody(std::vector<Reply>& out);
    bool parseBlockFrame(std::vector<Reply>& out);

    mutable QMutex mutex_;
    QList<QByteArray> serials_;
    Crosses crosses_;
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
