// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/preview_recording.h"

#include "render/gif_writer.h"

namespace lc {

// Plays a preview on virtual time and saves its changing picture as a GIF. recordPreview calls
// fireNext in a loop; each call moves now_ to the earliest due timer and hands the tick to the
// player. The picture after the tick is compared with the pending one, which is written only when
// a different one replaces it or time runs out, since its delay is unknown until then.
void VirtualPreviewClock::startTimer(TimerId id, int intervalMs) {
    Slot& s = timers_[size_t(id)];
    s.running = true;
    // With an interval of 0 the timer would stay due at the same moment and recordPreview would
    // never reach its end.
    s.interval = qMax(1, intervalMs);
    s.due = now_ + s.interval;
}

void VirtualPreviewClock::stopTimer(TimerId id) {
    timers_[size_t(id)].running = false;
}

bool VirtualPreviewClock::fireNext(PreviewPlayer& player, qint64 until) {
    int next = -1;
    // On equal due times the lower id fires first.
    for (int i = 0; i < int(timers_.size()); ++i)
        if (timers_[size_t(i)].running && (next < 0 || timers_[size_t(i)].due < timers_[size_t(next)].due))
            next = i;
    if (next < 0 || timers_[size_t(next)].due > until) {
        now_ = qMax(now_, until);
        return false;
    }
    Slot& s = timers_[size_t(next)];
    now_ = s.due;
    s.due += s.interval;  // a restart inside the tick sets its own due time
    player.onTimer(TimerId(next));
    return true;
}

bool recordPreview(PreviewPlayer& player, VirtualPreviewClock& clock, qint64 durationMs,
                   const QString& outPath, PreviewRecordingResult* result, QString* error) {
    constexpr qint64 kShortest = 20;
    GifWriter gif;
    if (!gif.open(outPath, CrossPreview::kImageSize, CrossPreview::kImageSize, error))
        return false;
    const qint64 begin = clock.tickCount();
    const qint64 end = begin + durationMs;
    QImage pending = player.image();  // the picture waiting for its delay
    qint64 pendingSince = begin;
    int changes = 1;
    bool ok = true;
    while (ok && clock.fireNext(player, end)) {
        QImage now = player.image();
        if (now == pending)
            continue;
        ++changes;
        const qint64 t = clock.tickCount();
        // pendingSince stays put here: pictures at 100, 110 and 150 give one frame, the second
        // picture, lasting 50 ms.
        if (t - pendingSince < kShortest) {
            pending = std::move(now);  // too short to be seen: the later picture wins
            continue;
        }
        ok = gif.addFrame(pending, int(t - pendingSince), error);
        pending = std::move(now);
        pendingSince = t;
    }
    ok = ok && gif.addFrame(pending, int(qMax<qint64>(end - pendingSince, kShortest)), error);
    // close comes first in the expression so that it also runs after a failed frame.
    ok = gif.close(error) && ok;
    if (result) {
        result->frames = gif.frameCount();
        result->changes = changes;
    }
    return ok;
}

}  // namespace lc
