// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/clock.h"
#include "device/transport.h"
#include "sim/virtual_cross.h"

#include <deque>
#include <memory>

namespace lc {

// The port named `virtual`: bytes go straight to an in-process virtual
// cross, its answers come back after their delay on the link's clock.
// With a baud rate, writes and answers take the time a real line would.
class VirtualCrossTransport : public Transport {
public:
    VirtualCrossTransport(std::shared_ptr<VirtualCross> cross, Clock& clock, int baud = 0);

    bool open(PortProblem* problem) override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool write(const QByteArray& bytes) override;
    void drain() override;
    int bytesAvailable() override;
    QByteArray read(int maxBytes) override;
    bool waitForBytes(qint64 deadlineMs) override;
    void purge() override;

    VirtualCross& cross() { return *cross_; }

private:
    struct Pending {
        qint64 readyAt;
        QByteArray bytes;
    };
    void promote();
    qint64 wireTime(qsizetype bytes) const;

    std::shared_ptr<VirtualCross> cross_;
    Clock& clock_;
    int baud_;
    bool open_ = false;
    qint64 lineFreeAt_ = 0;  // when the last written byte has left (with a baud rate)
    std::deque<Pending> pending_;
    QByteArray rx_;
};

}  // namespace lc
