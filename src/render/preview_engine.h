// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "render/cross_preview.h"
#include "render/glyph_fonts.h"
#include "render/rasterizer.h"

#include <QDate>
#include <QTime>
#include <functional>
#include <memory>

namespace lc {

// The shared state every preview effect works on: the band buffer (in the
// simulated cross), the source being shown and the effect's position.
struct EffectFrame {
    CrossPreview* cross = nullptr;
    BandSource source;
    int W = 0;        // the source's size limit for the effect (width, or rows)
    int C = 48;       // width the static, flash and fade effects centre
    int phase = 0;    // 0 entering, 1 holding, 2 leaving
    qint64 hold = 0;  // ms
    qint64 holdStart = 0;
    bool feed = true;
    int counter = 0;  // fade level, or the column blocks' tick count
    bool secondStage = false;
    int blockFirst = 0, blockLast = 7;
    bool flashToggle = false;
    bool fadeUp = false;
    bool autoplay = false;

    int& p() { return cross->position; }
    uint8_t& B(int r, int c) { return cross->band[size_t(r)][size_t(c)]; }
    uint8_t M(int r, int c) const { return source.at(r, c); }
    // Paints band rows 0–15, columns 0–47 from the buffer; `offset` shifts the
    // buffer four columns right (columns 0–3 then show background).
    void paintBand(int offset = 0);
    // The source centred in C columns; the columns outside it show background.
    void paintCentred();
    void paintAllBackground();
};

// One family of moving effects. move() is one step of the band; after()
// advances the position and tests the hold and the end.
class Effect {
public:
    enum class After { Continue, Hold, End };
    virtual ~Effect() = default;
    virtual void move(EffectFrame& f, bool feed) = 0;
    // Whether this step feeds source data.
    virtual bool feeds(EffectFrame& f) const = 0;
    virtual After after(EffectFrame& f) = 0;
    // Buffer shown four columns to the right (codes 13, 14, 15, 18).
    virtual int paintOffset() const { return 0; }
};

// The effect for a code (3–15, 18) and its move type; nullptr for the codes
// handled by the frame itself (1 static, 2 flash, 16 fade) and unknown codes.
std::unique_ptr<Effect> makeEffect(int code);
// The continuous text scroll's move: type 0 left, 1 right.
std::unique_ptr<Effect> makeScroll(int type);

// The preview's effect engine: the view of one item on the simulated cross.
// It has no timer of its own: the window (or a virtual-time player) calls
// tickEffect() every effectInterval() ms while the effect timer runs, and
// tickTextScroll() every textScrollInterval() ms while the text scroll runs.
class PreviewEngine {
public:
    enum class Timer { None, Effect, TextScroll };

    explicit PreviewEngine(CrossPreview& cross);

    // Hands the program preview on to the next item (autoplay).
    void setProView(std::function<void()> proView) { proView_ = std::move(proView); }
    void setAutoplay(bool on) { frame_.autoplay = on; }
    bool autoplay() const { return frame_.autoplay; }

    // The views of an item (times in ms for the holds).
    void ShowBandBitmap(int effect, int fontCode, int speed, int pause, const QImage& bitmap, qint64 now);
    void StartTextScroll(int direction, const BandSource& source, int speed);
    void ShowTimeItem(int effect, int fontCode, int speed, int pause, QTime time, qint64 now);
    // What ShowTimeItem does with the time's digits, for any 16-row source
    // drawn in a digit font (the preview tree's temperatures use it).
    void ShowDigits(int effect, int fontCode, int speed, int pause, const BandSource& source, qint64 now);
    void ShowDateItem(bool staticFlag, int fontCode, int speed, QDate today);

    // A program preview holds an item that shows nothing moving (a still
    // date, a text whose effect the preview does not play) for its pause,
    // then hands over, as the static effect does.
    void holdStill(int pause, qint64 now);

    void tickEffect(qint64 now);
    void tickTextScroll();
    void stop();

    Timer timer() const { return timer_; }
    int interval() const { return interval_; }
    int effectCode() const { return code_; }
    const EffectFrame& frame() const { return frame_; }
    EffectFrame& frame() { return frame_; }

    // The digits of a time or date text in the digit font of a font code,
    // placed in band rows 0–15.
    static BandSource digitSource(const QString& text, int fontCode);

private:
    void start(Timer t, int interval);
    void proView();
    void tickFade(qint64 now, bool holdOver);
    void tickMoving(qint64 now, bool holdOver);

    CrossPreview& cross_;
    EffectFrame frame_;
    std::unique_ptr<Effect> effect_;
    std::unique_ptr<Effect> scroll_;
    int code_ = 0;
    int moveType_ = -1;
    Timer timer_ = Timer::None;
    int interval_ = 0;
    std::function<void()> proView_;
};

}  // namespace lc
