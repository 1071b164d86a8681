#include "device/clock.h"

#include <QThread>

namespace lc {

void SystemClock::sleepMs(qint64 ms) {
    const qint64 until = nowMs() + ms;
    for (qint64 left = ms; left > 0 && !interrupted(); left = until - nowMs())
        QThread::msleep(quint64(qMin(left, kSliceMs)));
}

}  // namespace lc
