// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preview_host.h"

namespace lc {

// Drives the preview player from four timers: the player starts and stops them by id, and a
// timeout goes back to it under the timer's index, followed by ticked.
QtPreviewHost::QtPreviewHost(std::array<QTimer*, 4> timers, CrossPreview& cross, GifMovie& movie,
                             QObject* parent)
    : QObject(parent), timers_(timers), player_(*this, cross, movie) {
    clock_.start();
    for (size_t i = 0; i < timers_.size(); ++i) {
        connect(timers_[i], &QTimer::timeout, this, [this, i] {
            player_.onTimer(TimerId(i));
            emit ticked();
        });
    }
}

void QtPreviewHost::startTimer(TimerId id, int intervalMs) {
    // At least 1 ms, as a QTimer at 0 fires on every pass of the event loop.
    timers_[size_t(id)]->start(qMax(1, intervalMs));
}

void QtPreviewHost::stopTimer(TimerId id) {
    timers_[size_t(id)]->stop();
}

}  // namespace lc
