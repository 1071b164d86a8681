// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/virtual_transport.h"

namespace lc {

// Plays a serial line to a cross in the same process. Writing feeds the cross at once and queues
// its answers with the time their last byte would arrive; promote moves those that are due into
// rx_, from which the host reads. The port must be open for write and waitForBytes to work.
VirtualCrossTransport::VirtualCrossTransport(std::shared_ptr<VirtualCross> cross, Clock& clock, int baud)
    : cross_(std::move(cross)), clock_(clock), baud_(baud) {}

bool VirtualCrossTransport::open(PortProblem*) {
    open_ = true;
    cross_->resetParser();
    return true;
}

void VirtualCrossTransport::close() {
    open_ = false;
    pending_.clear();
    rx_.clear();
    cross_->resetParser();
}

// Rounds up to whole milliseconds: 12 bytes at 9600 baud give (120000 + 9599) / 9600 = 13.
qint64 VirtualCrossTransport::wireTime(qsizetype bytes) const {
    // 8N1: ten bits a byte.
    return baud_ > 0 ? (qint64(bytes) * 10 * 1000 + baud_ - 1) / baud_ : 0;
}

bool VirtualCrossTransport::write(const QByteArray& bytes) {
    if (!open_)
        return false;
    const qint64 now = clock_.nowMs();
    // A write made while the line is busy starts when the earlier one ends.
    lineFreeAt_ = qMax(lineFreeAt_, now) + wireTime(bytes.size());
    for (const VirtualCross::Reply& r : cross_->feed(bytes)) {
        const qint64 sentAt = lineFreeAt_ + r.delayMs;
        pending_.push_back({sentAt + wireTime(r.bytes.size()), r.bytes});
    }
    return true;
}

void VirtualCrossTransport::drain() {
    clock_.sleepUntil(lineFreeAt_);
}

void VirtualCrossTransport::promote() {
    const qint64 now = clock_.nowMs();
    while (!pending_.empty() && pending_.front().readyAt <= now) {
        rx_ += pending_.front().bytes;
        pending_.pop_front();
    }
}

int VirtualCrossTransport::bytesAvailable() {
    promote();
    return int(rx_.size());
}

QByteArray VirtualCrossTransport::read(int maxBytes) {
    promote();
    const QByteArray out = rx_.left(maxBytes);
    rx_.remove(0, out.size());
    return out;
}

bool VirtualCrossTransport::waitForBytes(qint64 deadlineMs) {
    if (!open_)
        return false;
    // Only bytes that arrive during this call count; unread ones already in rx_ do not end the
    // wait.
    const qsizetype before = rx_.size();
    promote();
    if (rx_.size() > before)
        return true;
    if (!pending_.empty() && pending_.front().readyAt <= deadlineMs) {
        clock_.sleepUntil(pending_.front().readyAt);
        promote();
        return rx_.size() > before;  // an interrupted wait brings nothing
    }
    clock_.sleepUntil(deadlineMs);
    return false;
}

// Drops the answers already due; later ones stay pending.
void VirtualCrossTransport::purge() {
    promote();
    rx_.clear();
}

}  // namespace lc
