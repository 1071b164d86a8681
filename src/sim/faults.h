// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <map>
#include <vector>

namespace lc {

// An answer of the virtual cross, and how long after the frame it comes.
struct SimReply {
    qint64 delayMs = 0;
    QByteArray bytes;
};

// A misbehaviour the virtual cross can be told to show.
struct Fault {
    enum Kind {
        Never,        // no answer at all
        Wrong,        // a wrong answer byte
        OnAttempt,    // silent until the param-th time the same body arrives
        Late,         // the answer comes param milliseconds late
        Noise,        // a noise byte before the answer
        TwelveBytes,  // the answer followed by 11 more bytes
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

// Where an answer is going: the exchange the faults are matched against.
struct Exchange {
    QByteArray serial;
    int code = -1;         // command code, or item number
    QByteArray body;       // the body as received (attempts are counted by it)
    int bodyNumber = 0;    // the n-th body received since start
    int blockNumber = -1;  // the upload block being answered, -1 for other frames
    bool block = false;    // a block frame (answered by a frame)
};

// Turns the answer a cross would give into the one its faults make of it.
class FaultInjector {
public:
    void set(std::vector<Fault> faults);
    // Nothing (silence), or the answer as the faults change it.
    std::vector<SimReply> answer(const Exchange& exchange, const QByteArray& normal);

private:
    std::vector<Fault> faults_;
    std::map<QByteArray, int> attempts_;  // how often each body arrived
};

}  // namespace lc
