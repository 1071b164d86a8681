// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QtGlobal>
#include <atomic>

namespace lc {

// Time as the device link sees it: a millisecond count and a way to wait.
// Tests use the virtual clock, so a 5 × 5 s retry path runs at once.
class Clock {
public:
    virtual ~Clock() = default;
    virtual qint64 nowMs() = 0;
    // Waits; returns early once the clock is interrupted.
    virtual void sleepMs(qint64 ms) = 0;
    // Set when the job that waits was cancelled: every wait ends at once.
    virtual bool interrupted() const { return false; }
    void sleepUntil(qint64 t) {
        const qint64 now = nowMs();
        if (t > now)
            sleepMs(t - now);
    }
};

class SystemClock : public Clock {
public:
    SystemClock() { timer_.start(); }
    qint64 nowMs() override { return timer_.elapsed(); }
    void sleepMs(qint64 ms) override;
    bool interrupted() const override { return interrupt_ && interrupt_->load(); }
    // The flag that interrupts this clock's waits (a job's cancel flag).
    void setInterrupt(const std::atomic<bool>* flag) { interrupt_ = flag; }
    // The longest a wait goes on before it looks at the flag again.
    static constexpr qint64 kSliceMs = 20;

private:
    QElapsedTimer timer_;
    const std::atomic<bool>* interrupt_ = nullptr;
};

// Time that only moves when somebody waits.
class VirtualClock : public Clock {
public:
    qint64 nowMs() override { return now_; }
    void sleepMs(qint64 ms) override { now_ += qMax<qint64>(0, ms); }

private:
    std::atomic<qint64> now_{0};
};

}  // namespace lc
