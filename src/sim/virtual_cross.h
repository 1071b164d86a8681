// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/cross_state.h"
#include "sim/faults.h"
#include "sim/frame_parser.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace lc {

// The crosses behind one transmitter, as the device link sees them: bytes
// in, answers out. The parser cuts the bytes into frames, each frame does
// what it asks to the cross it addresses, and its answer goes out as the
// faults make it. Thread-safe. (Its record in a folder:
// virtual_cross_store.h.)
class VirtualCross {
public:
    using Reply = SimReply;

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
    // A whole command body, a checked block frame: what it does to its
    // cross, and its answer.
    void takeCommand(const QByteArray& body, std::vector<Reply>& out);
    void takeBlock(const QByteArray& payload, std::vector<Reply>& out);

    mutable QMutex mutex_;
    QList<QByteArray> serials_;
    Crosses crosses_;
    FaultInjector faults_;
    FrameParser parser_;
    int bodies_ = 0;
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
