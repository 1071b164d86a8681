#include "device/clock.h"

#include <QThread>

namespace lc {

void SystemClock::sleepMs(qint64 ms) {
    if (ms > 0)
        QThread::msleep(quint64(ms));
}

}  // namespace lc
