// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/program_item.h"
#include "render/animation_stepper.h"
#include "render/gif_movie.h"
#include "render/preview_engine.h"

#include <QDateTime>
#include <functional>
#include <vector>

namespace lc {

// The timers and clock a preview runs on: the main window's QTimers, or a
// virtual clock when a preview is recorded to a file.
class PreviewHost {
public:
    enum class TimerId {
        TextScroll,
        Effect,
        Anim,
        FlashPlay
    };  // tmrShowText, tmrtimeDraw, Anim_tmr, flashplay
    virtual ~PreviewHost() = default;
    // (Re)starts a timer: it fires every intervalMs until stopped.
    virtual void startTimer(TimerId id, int intervalMs) = 0;
    virtual void stopTimer(TimerId id) = 0;
    // Milliseconds of a monotonic clock (the holds measure it).
    virtual qint64 tickCount() const = 0;
    // The local date and time the date and time items show.
    virtual QDateTime localNow() const = 0;
};

class IniFile;

// Plays the items of a program list on the simulated cross and in the
// animation view, one item at a time or one after the other (autoplay),
// the way the main window's preview does. The host fires the timers.
class PreviewPlayer {
public:
    enum class View { Cross, Animation };
    using TimerId = PreviewHost::TimerId;

    struct Context {
        QString homeRoot;            // the preview files are under homeRoot/video
        std::vector<int> catalogue;  // animation numbers by position
        QString language;            // [Language] Language
        QString languageAni;         // the adjusted language animation list
        // A text item's LD0 bitmap; by default read from the file.
        std::function<QImage(const QString& path)> loadBitmap;
    };

    PreviewPlayer(PreviewHost& host, CrossPreview& cross, GifMovie& movie);

    // The context of a data home: its settings' language and language
    // animations (raised by GBADD), with the animation catalogue in use.
    static Context contextFor(const IniFile& settings, const QString& homeRoot, std::vector<int> catalogue);

    void setContext(Context context) {
        context_ = std::move(context);
        clipName_.clear();
    }
    void setItems(std::vector<ProgramItem> items);
    const std::vector<ProgramItem>& items() const { return items_; }

    // Shows an item of the list (the list's click event).
    void showItem(int index);
    // Program preview: every item in turn, after the last the first again.
    void startProgram();
    void stopProgram();
    // Hands over to the next item (the first after the last).
    void ProView();
    // Loads the animation-view file of an item for its static flag and starts
    // the frame timer (the editor's static box); flags other than 0 and 1
    // load nothing.
    void statics(const ProgramItem& item, int checkbbs);
    // Stops everything that moves.
    void stopAll();

    // A timer of the host fired.
    void onTimer(TimerId id);

    View view() const { return view_; }
    int current() const { return current_; }
    bool autoplay() const { return engine_.autoplay(); }
    // The cross-option clips over the animation view, and which file they show.
    bool crossClipsShown() const { return clipsShown_; }
    QString crossClipName() const;
    // What the 192 × 192 preview place shows now: the simulated cross, or the
    // animation frame stretched over it with the first frame of the
    // cross-option clip (64 × 64, over the top and bottom arms) when shown.
    QImage image() const;

    // Called when the shown item changes (the list selection follows it).
    std::function<void(int index)> onSelect;

    PreviewEngine& engine() { return engine_; }
    const AnimationStepper& stepper() const { return stepper_; }

private:
    void syncEngineTimers();
    void startAnimation(const QString& name, int intervalMs, int holdValue, const ProgramItem& item);
    QImage bitmapFor(const ProgramItem& item) const;

    PreviewHost& host_;
    CrossPreview& cross_;
    GifMovie& movie_;
    GifMovie clip_;
    QString clipName_;  // the clip loaded into clip_
    PreviewEngine engine_;
    AnimationStepper stepper_;
    Context context_;
    std::vector<ProgramItem> items_;
    int current_ = -1;
    View view_ = View::Animation;
    bool clipsShown_ = false;
    bool clipsInverted_ = false;
    bool pendingProView_ = false;
    PreviewEngine::Timer engineTimer_ = PreviewEngine::Timer::None;
    int engineInterval_ = 0;
    int animInterval_ = 0;
};

}  // namespace lc
