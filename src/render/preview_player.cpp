// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/preview_player.h"

#include "render/animation_catalogue.h"
#include "render/cross_style.h"
#include "render/preview_paths.h"
#include "render/rasterizer.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"

#include <QPainter>

namespace lc {

namespace {

// Plays program items either as movie frames or on the simulated cross, on timers that the host
// owns. showItem() stops what runs, picks the view by the item's kind and starts the frame stepper
// or the engine; onTimer() then routes each host timer back to the one it serves. The engine holds
// no host timer, so its wanted timer is copied to the host after calls that may change it. A
// finished item sets a pending flag, and onTimer() moves to the next item once the tick has
// returned.
AnimationStepper::Item stepperItem(const ProgramItem& item) {
    return {item.nameint, item.inspeed, item.stoptime, item.inmodeint, item.fontsize};
}

}  // namespace

PreviewPlayer::PreviewPlayer(PreviewHost& host, CrossPreview& cross, GifMovie& movie)
    : host_(host), cross_(cross), movie_(movie), engine_(cross) {
    // The engine hands over from inside its tick; the next item starts once
    // the tick is done.
    engine_.setProView([this] { pendingProView_ = true; });
}

PreviewPlayer::Context PreviewPlayer::contextFor(const IniFile& settings, const QString& homeRoot,
                                                 std::vector<int> catalogue) {
    Context c;
    c.homeRoot = homeRoot;
    c.catalogue = std::move(catalogue);
    c.language =
        settings.readString(keys::Language.section, keys::Language.key, keys::Language.def.toString());
    const QString ani = settings.readString(keys::LanguageAni.section, keys::LanguageAni.key,
                                            keys::LanguageAni.def.toString());
    c.languageAni = adjustedLanguageAni(ani, readKey(settings, keys::GBADD));
    return c;
}

void PreviewPlayer::setItems(std::vector<ProgramItem> items) {
    // Stops before the list is replaced, so no timer goes on playing an item that is gone.
    stopAll();
    items_ = std::move(items);
    // With -1, ProView() would go to index 0.
    current_ = -1;
}

void PreviewPlayer::stopAll() {
    host_.stopTimer(TimerId::Anim);
    host_.stopTimer(TimerId::FlashPlay);
    engine_.stop();
    // The engine has just dropped its timer; this passes the stop on to the host.
    syncEngineTimers();
    // A hand-over still pending from the stopped item would otherwise skip the next one.
    pendingProView_ = false;
}

// Brings the host's timers in line with what the engine wants. It runs after each timer event, so
// an unchanged timer is left alone: restarting it would begin its period anew. With None on both
// sides the interval does not matter.
void PreviewPlayer::syncEngineTimers() {
    const PreviewEngine::Timer t = engine_.timer();
    const int interval = engine_.interval();
    if (t == engineTimer_ && (t == PreviewEngine::Timer::None || interval == engineInterval_))
        return;
    host_.stopTimer(TimerId::Effect);
    host_.stopTimer(TimerId::TextScroll);
    if (t == PreviewEngine::Timer::Effect)
        host_.startTimer(TimerId::Effect, interval);
    else if (t == PreviewEngine::Timer::TextScroll)
        host_.startTimer(TimerId::TextScroll, interval);
    engineTimer_ = t;
    engineInterval_ = interval;
}

QImage PreviewPlayer::bitmapFor(const ProgramItem& item) const {
    const QString path = styleBitmapPath(item.dirstr, u"LD0");
    // A loader in the context replaces reading the bitmap from disk.
    if (context_.loadBitmap)
        return context_.loadBitmap(path);
    return QImage(path);
}

void PreviewPlayer::startAnimation(const QString& name, int intervalMs, int holdValue,
                                   const ProgramItem& item) {
    // A file that does not exist leaves the previous animation in the view.
    if (!name.isEmpty())
        movie_.load(name, context_.homeRoot);
    // Loading comes first, since the stepper is given the frame count of the movie now in the
    // view.
    movie_.rewind();
    stepper_.start(stepperItem(item), movie_.totalFrames(), holdValue, engine_.autoplay());
    // Kept because onTimer() restarts the frame timer with it after a hold.
    animInterval_ = qMax(1, intervalMs);
    host_.startTimer(TimerId::Anim, animInterval_);
}

void PreviewPlayer::showItem(int index) {
    // An index outside the list is ignored before anything is stopped, so a running item plays on.
    if (index < 0 || index >= int(items_.size()))
        return;
    // This also resets the recorded engine timer to None, so the sync at the end starts a fresh
    // period even when the new item wants the same timer and interval.
    stopAll();
    current_ = index;
    if (onSelect)
        onSelect(index);
    const ProgramItem& item = items_[size_t(index)];
    movie_.rewind();
    view_ = View::Animation;
    clipsShown_ = item.crossOption();
    clipsInverted_ = item.inverse();
    // crossClipName() depends on clipsInverted_, set just above. The name is recorded only after a
    // successful load, so a failed one is tried again with the next item that shows the clips.
    if (clipsShown_ && clipName_ != crossClipName() && clip_.load(crossClipName(), context_.homeRoot))
        clipName_ = crossClipName();
    // Set before anything is drawn, because the band's background and the fade read it.
    cross_.inverse = item.inverse();
    cross_.crossOption = item.crossOption();

    const int code = item.nameint;
    if (kind::isAnimation(code)) {
        // Codes count from 1: code 1 takes catalogue[0]. A code past the end gives 0 and an empty
        // name, which keeps the loaded movie.
        const int number = code <= int(context_.catalogue.size()) ? context_.catalogue[size_t(code - 1)] : 0;
        const QString name = number > 0 ? preview_paths::animation(number, item.Check_BB == 0,
                                                                   context_.language, context_.languageAni)
                                        : QString();
        // Speed 3 gives (3 + 1) * 15 = 60 ms per frame.
        startAnimation(name, (item.inspeed + 1) * 15, 0, item);
        return;
    }
    if (code == kind::Temperature) {
        // The large size gets no hold value.
        const int hold = item.showlab_1 == 0x40 ? 0 : item.stoptime;
        startAnimation(preview_paths::temperature(item.showlab_1, item.inmodeint, true, item.inverse()),
                       item.inspeed * 5 + 10, hold, item);
        return;
    }

    // The kinds drawn on the simulated cross.
    view_ = View::Cross;
    cross_.DrawArms(item.crossOption());
    // One clock reading serves both the item's own hold and holdStill() below.
    const qint64 now = host_.tickCount();
    switch (code) {
        case kind::Date:
            engine_.ShowDateItem(item.Check_BB != 0, item.showlab_1, item.inspeed, host_.localNow().date());
            break;
        case kind::Heure:
            engine_.ShowTimeItem(item.inmodeint, item.showlab_1, item.inspeed, item.stoptime,
                                 host_.localNow().time(), now);
            break;
        case kind::Texte:
            if (item.inmodeint == 1 || item.inmodeint == 2) {
                engine_.ShowBandBitmap(item.inmodeint, item.showlab_1, item.inspeed, item.stoptime,
                                       bitmapFor(item), now);
            } else if (item.inmodeint == 3 || item.inmodeint == 4) {
                // StartTextScroll() does not clear the cross itself, unlike ShowDigits(). Modes 3
                // and 4 become directions 0 and 1.
                cross_.ClearPreview();
                engine_.StartTextScroll(item.inmodeint - 3, LoadBandSource(bitmapFor(item), 16),
                                        item.inspeed);
            } else {
                cross_.ClearPreview();  // no moving preview for the other effects
            }
            break;
        case kind::Text2:
            cross_.ClearPreview();
            engine_.ShowBandBitmap(item.inmodeint, item.showlab_1, item.inspeed, item.stoptime,
                                   bitmapFor(item), now);
            break;
        default:
            cross_.ClearPreview();
            break;
    }
    // Without this a program preview would stop for good at such an item.
    if (engine_.autoplay() && engine_.timer() == PreviewEngine::Timer::None)
        engine_.holdStill(item.stoptime, now);
    // The Show calls merely record a timer in the engine; the host starts it here. Animations and
    // temperatures return earlier, as they run on the frame timer alone.
    syncEngineTimers();
}

// Unlike showItem(), this takes an item that need not be in the list, and leaves current_ and the
// engine as they are. Kinds without a clip, such as texts, just have the two animation timers
// stopped.
void PreviewPlayer::statics(const ProgramItem& item, int checkbbs) {
    if (checkbbs != 0 && checkbbs != 1)
        return;
    const bool moving = checkbbs == 0;
    const int code = item.nameint;
    host_.stopTimer(TimerId::Anim);
    host_.stopTimer(TimerId::FlashPlay);
    // Speed 3 gives 3 * 5 + 10 = 25 ms per frame.
    const int dateTimeInterval = item.inspeed * 5 + 10;
    if (kind::isAnimation(code)) {
        const int number = code <= int(context_.catalogue.size()) ? context_.catalogue[size_t(code - 1)] : 0;
        view_ = View::Animation;
        startAnimation(number > 0
                           ? preview_paths::animation(number, moving, context_.language, context_.languageAni)
                           : QString(),
                       item.inspeed * 15 + 15, 0, item);
    } else if (code == kind::Date) {
        // A moving date gets hold value 0; a still one is given the item's stop time.
        startAnimation(preview_paths::date(item.showlab_1, moving), dateTimeInterval,
                       moving ? 0 : item.stoptime, item);
    } else if (code == kind::Heure) {
        // A still clip takes the stop time in the large size too; the moving large one gets 0.
        const int hold = moving && item.showlab_1 == 0x40 ? 0 : item.stoptime;
        startAnimation(preview_paths::time(item.showlab_1, item.inmodeint, moving), dateTimeInterval, hold,
                       item);
    } else if (code == kind::Temperature) {
        const int hold = moving && item.showlab_1 == 0x40 ? 0 : item.stoptime;
        view_ = View::Animation;
        startAnimation(preview_paths::temperature(item.showlab_1, item.inmodeint, moving, item.inverse()),
                       dateTimeInterval, hold, item);
    }
}

void PreviewPlayer::startProgram() {
    if (items_.empty())
        return;
    stopAll();
    // Set before showItem(), which hands the flag to the stepper and uses it to decide on
    // holdStill().
    engine_.setAutoplay(true);
    cross_.ClearPreview();
    showItem(0);
}

void PreviewPlayer::stopProgram() {
    // Cleared first, so the first item is shown again as a single item that does not hand over.
    engine_.setAutoplay(false);
    showItem(0);
}

void PreviewPlayer::ProView() {
    if (items_.empty())
        return;
    // In a list of one item this shows index 0 again, which restarts it.
    showItem(current_ + 1 >= int(items_.size()) ? 0 : current_ + 1);
}

void PreviewPlayer::onTimer(TimerId id) {
    switch (id) {
        case TimerId::Effect:
            engine_.tickEffect(host_.tickCount());
            break;
        case TimerId::TextScroll:
            engine_.tickTextScroll();
            break;
        case TimerId::Anim: {
            const AnimationStepper::Result r = stepper_.tick();
            switch (r.action) {
                case AnimationStepper::Action::Stepped:
                    movie_.forward();
                    // An interval of 0 means no change. The timer is restarted just for a
                    // different value, as a restart would begin the period anew.
                    if (r.newInterval > 0 && r.newInterval != animInterval_) {
                        animInterval_ = r.newInterval;
                        host_.startTimer(TimerId::Anim, animInterval_);
                    }
                    break;
                case AnimationStepper::Action::Hold:
                    // The hold swaps the frame timer for a single wait of holdMs; FlashPlay swaps
                    // it back.
                    host_.stopTimer(TimerId::Anim);
                    host_.startTimer(TimerId::FlashPlay, r.holdMs);
                    break;
                case AnimationStepper::Action::Stop:
                    host_.stopTimer(TimerId::Anim);
                    break;
                case AnimationStepper::Action::ProView:
                    host_.stopTimer(TimerId::Anim);
                    // Goes through the same flag as the engine, so both kinds of item hand over at
                    // the end of this method.
                    pendingProView_ = true;
                    break;
            }
            break;
        }
        case TimerId::FlashPlay:
            // Host timers repeat until stopped, so the wait has to be ended by hand.
            host_.stopTimer(TimerId::FlashPlay);
            stepper_.endHold();
            movie_.forward();
            host_.startTimer(TimerId::Anim, animInterval_);
            break;
    }
    syncEngineTimers();
    if (pendingProView_) {
        // Cleared before the call, so one request makes one hand-over.
        pendingProView_ = false;
        ProView();
    }
}

QString PreviewPlayer::crossClipName() const {
    return preview_paths::cross(clipsInverted_);
}

QImage PreviewPlayer::image() const {
    if (view_ == View::Cross)
        return cross_.image();
    QImage out(CrossPreview::kImageSize, CrossPreview::kImageSize, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    const QImage frame = movie_.currentImage();
    // Without a frame the view stays black, but the clips are still drawn.
    if (!frame.isNull())
        p.drawImage(out.rect(), frame);
    const QImage clip = clip_.currentImage();
    if (clipsShown_ && !clip.isNull()) {
        p.drawImage(QRect(64, 0, 64, 64), clip);
        p.drawImage(QRect(64, 128, 64, 64), clip);
    }
    return out;
}

}  // namespace lc
