// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/clock.h"

#include <QThread>

namespace lc {

void SystemClock::sleepMs(qint64 ms) {
    // Counted in nanoseconds: a wait lasts what was asked, neither less when
    // it starts part-way through a millisecond nor up to one more.
    constexpr qint64 kNsPerMs = 1000 * 1000;
    const qint64 until = timer_.nsecsElapsed() + ms * kNsPerMs;
    for (qint64 left = ms * kNsPerMs; left > 0 && !interrupted(); left = until - timer_.nsecsElapsed())
        QThread::usleep(quint64((qMin(left, kSliceMs * kNsPerMs) + 999) / 1000));
}

}  // namespace lc
