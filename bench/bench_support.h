// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/transport.h"

#include <QProcess>
#include <QString>

namespace lc::bench {

// Counts what crosses the line.
class CountingTransport : public Transport {
public:
    // The wrapped transport is borrowed, so it must outlive this object.
    explicit CountingTransport(Transport& inner) : inner_(inner) {}
    bool open(PortProblem* e) override {
        // Counted before the attempt, so a failed opening counts too.
        ++opens;
        return inner_.open(e);
    }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    bool write(const QByteArray& b) override {
        // Counts the bytes handed over, whatever the inner write returns. Writing F0 01 F0 adds 3
        // to written and 2 to paced, for which bench_transfer allows 10 ms of pauses.
        written += b.size();
        paced += b.count(char(0xF0));
        return inner_.write(b);
    }
    void drain() override { inner_.drain(); }
    int bytesAvailable() override { return inner_.bytesAvailable(); }
    QByteArray read(int n) override {
        const QByteArray b = inner_.read(n);
        // Adds what actually arrived, which may be less than the n asked for.
        readBytes += b.size();
        return b;
    }
    bool waitForBytes(qint64 deadline) override { return inner_.waitForBytes(deadline); }
    void purge() override { inner_.purge(); }
    qint64 opens = 0, written = 0, paced = 0, readBytes = 0;

private:
    Transport& inner_;
};

// Starts ledcross-sim as one cross at 9600 baud; its pseudo-terminal, or
// nothing when it did not start.
inline QString startSimulator(QProcess& sim, const char* program) {
    sim.start(QString::fromLocal8Bit(program), {"--serial", "LD010-0006", "--baud", "9600"});
    // Waits up to 10 seconds for the first output, whose first line is taken as the terminal's
    // path. The caller keeps the process and has to end it.
    if (!sim.waitForReadyRead(10000))
        return {};
    return QString::fromLocal8Bit(sim.readLine()).trimmed();
}

}  // namespace lc::bench
