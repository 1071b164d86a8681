// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/animation_stepper.h"

namespace lc {

// Decides at each timer tick whether to advance, hold, stop or move on. tick() first compares the
// finished passes with the limit for the item's kind, then looks for a hold on the current frame,
// and only then calls step(). A hold does not advance the frame, so endHold() must come before the
// next tick. After Stop or ProView nothing changes until start() resets the counters.
void AnimationStepper::start(const Item& item, int frames, int holdValue, bool autoplay) {
    item_ = item;
    frames_ = frames;
    hold_ = holdValue;
    autoplay_ = autoplay;
    current_ = 0;
    passes_ = 0;
}

void AnimationStepper::step() {
    // Without frames (no preview file) every step is a pass, so a program
    // preview still moves on.
    if (frames_ <= 0) {
        ++passes_;
        return;
    }
    // A pass is counted on the wrap: with 4 frames, the fourth step returns to frame 0 and adds
    // one.
    if (current_ >= frames_ - 1) {
        current_ = 0;
        ++passes_;
    } else {
        ++current_;
    }
}

AnimationStepper::Result AnimationStepper::tick() {
    Result r;
    const bool animation = item_.kind >= 1 && item_.kind <= 136;
    const bool shownItem = item_.kind == 138 || item_.kind == 139 || item_.kind == 140 || item_.kind == 146;
    const bool timed =
        ((item_.kind == 139 || item_.kind == 140) && item_.inmodeint == 2 && item_.fontsize != 16) ||
        (item_.kind == 146 && item_.inmodeint == 2);
    const int scale = autoplay_ ? 2000 : 300000;
    const Action done = autoplay_ ? Action::ProView : Action::Stop;
    if (animation) {
        const int perPass = frames_ * (item_.inspeed + 1) * 15;
        const int required = (perPass > 0 ? item_.stoptime * scale / perPass : 0) + 1;
        if (passes_ >= required)
            return {done, 0, -1};
    } else if (timed && autoplay_) {
        const int cycle = item_.inspeed * 105 + 210;
        const int required = item_.stoptime * 2000 / cycle + 1;
        if (passes_ >= required)
            return {Action::ProView, 0, -1};
        r.newInterval = cycle / 2;
    } else if (autoplay_) {
        if (passes_ >= 1)
            return {shownItem ? Action::ProView : Action::Stop, 0, -1};
    } else if (passes_ > 500) {
        return {Action::Stop, 0, -1};
    }
    // Hold at the middle frame when a hold is set.
    if (hold_ > 0 && frames_ > 0) {
        const int middle = autoplay_ ? (frames_ % 2 == 0 ? 0 : frames_ / 2) : (frames_ + 1) / 2;
        if (current_ == middle) {
            r.action = Action::Hold;
            r.holdMs = hold_ * 2000;
            return r;
        }
    }
    step();
    return r;
}

void AnimationStepper::endHold() {
    // One frame on; a hold on the last frame ends its pass, so a movie of a
    // single frame (held at once) still ends and a program preview moves on.
    if (frames_ > 0)
        step();
}

}  // namespace lc
