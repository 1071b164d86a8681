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
    virtual void sleepMs(qint64 ms) = 0;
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

private:
    QElapsedTimer timer_;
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
