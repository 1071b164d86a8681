// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/frames.h"
#include "device/protocol.h"
#include "sim/virtual_cross.h"
#include "sim/virtual_transport.h"
#include "support/scripted_transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace lc::test {

// The port `virtual` with a tap on it: every byte written, the openings,
// and the code of every block frame written.
class TapTransport : public VirtualCrossTransport {
public:
    using VirtualCrossTransport::VirtualCrossTransport;
    bool open(PortProblem* e) override {
        ++opens;
        return VirtualCrossTransport::open(e);
    }
    bool write(const QByteArray& b) override {
        written += b;
        QByteArray plain;
        if (b.startsWith('\x7e') && frames::UnescapeBlock(b.mid(1, b.size() - 2), &plain) &&
            plain.size() > 11)
            codes.push_back(uint8_t(plain[11]));
        return VirtualCrossTransport::write(b);
    }
    int count(uint8_t code) const { return int(std::count(codes.begin(), codes.end(), code)); }
    int opens = 0;
    QByteArray written;
    std::vector<uint8_t> codes;
};

// A job's link to in-process virtual crosses on the virtual clock, with
// what it reports recorded.
struct VirtualLink {
    VirtualClock clock;
    std::shared_ptr<VirtualCross> cross;
    TapTransport port;
    RecordingReporter report;
    Protocol protocol;
    explicit VirtualLink(QList<QByteArray> serials = {"LD010-0006"})
        : cross(std::make_shared<VirtualCross>(std::move(serials))),
          port(cross, clock),
          protocol(port, clock, &report) {}
    // The crosses misbehave as the text says (parseFaults).
    void faults(const char* text) {
        std::vector<Fault> f;
        QString error;
        ASSERT_TRUE(parseFaults(text, &f, &error)) << error.toStdString();
        cross->setFaults(f);
    }
};

// A scripted line whose answers are the virtual crosses' own, `delayMs`
// after the write they answer (its first answer when several come).
class VirtualCrossLine : public ScriptedTransport {
public:
    VirtualCrossLine(Clock& clock, QList<QByteArray> serials, qint64 delayMs = 20)
        : ScriptedTransport(clock), cross(std::move(serials)) {
        responder = [this, delayMs](const QByteArray& w) -> std::optional<std::pair<qint64, QByteArray>> {
            const std::vector<VirtualCross::Reply> replies = cross.feed(w);
            if (replies.empty())
                return std::nullopt;
            return std::make_pair(delayMs, replies.front().bytes);
        };
    }
    VirtualCross cross;
};

}  // namespace lc::test
