// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "render/preview_player.h"

#include <array>

namespace lc {

// A preview host on a virtual clock: timers fire in order of their due time
// without waiting, so a preview of many seconds plays in a moment.
class VirtualPreviewClock : public PreviewHost {
public:
    explicit VirtualPreviewClock(QDateTime start = QDateTime::currentDateTime()) : start_(std::move(start)) {}

    void startTimer(TimerId id, int intervalMs) override;
    void stopTimer(TimerId id) override;
    qint64 tickCount() const override { return now_; }
    QDateTime localNow() const override { return start_.addMSecs(now_); }

    // Moves the clock to the next due timer and fires it. False when no
    // timer runs or the next one is due after `until` (the clock then stands
    // at `until`).
    bool fireNext(PreviewPlayer& player, qint64 until);

private:
    struct Slot {
        bool running = false;
        int interval = 0;
        qint64 due = 0;
    };
    QDateTime start_;
    qint64 now_ = 0;
    std::array<Slot, 4> timers_{};
};

// Plays for `durationMs` of virtual time and writes what the preview place
// shows as an animated GIF: a frame each time the picture changes, with the
// time it stays as its delay. Changes less than 20 ms apart (faster than GIF
// viewers show) are folded into the later picture.
struct PreviewRecordingResult {
    int frames = 0;
    int changes = 0;  // pictures seen, before folding
};
bool recordPreview(PreviewPlayer& player, VirtualPreviewClock& clock, qint64 durationMs,
                   const QString& outPath, PreviewRecordingResult* result, QString* error);

}  // namespace lc
