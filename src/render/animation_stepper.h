// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace lc {

// The animation view's frame stepping (the Anim_tmr and flashplay timers)
// as plain logic: each tick says what the timers do next.
class AnimationStepper {
public:
    struct Item {
        int kind = 0;  // nameint
        int inspeed = 3;
        int stoptime = 5;
        int inmodeint = 0;
        int fontsize = 0;
    };
    enum class Action {
        Stepped,  // a frame was advanced (or rewound at the end of a pass)
        Hold,     // the frame timer stops and the hold timer runs for holdMs
        Stop,     // the frame timer stops for good
        ProView,  // the program preview goes on to the next item
    };
    struct Result {
        Action action = Action::Stepped;
        int holdMs = 0;
        int newInterval = -1;  // the frame timer's new interval, -1 unchanged
    };

    void start(const Item& item, int frames, int holdValue, bool autoplay);
    Result tick();
    // The hold is over: one frame on (past the last, the pass is done); the
    // frame timer runs again.
    void endHold();

    int currentFrame() const { return current_; }
    int passes() const { return passes_; }
    int frames() const { return frames_; }

private:
    void step();
    Item item_;
    int frames_ = 0;
    int hold_ = 0;
    bool autoplay_ = false;
    int current_ = 0;
    int passes_ = 0;
};

}  // namespace lc
