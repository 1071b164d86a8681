// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/preview_engine.h"
#include "render/animation_stepper.h"
#include "render/gif_movie.h"
#include "render/preview_paths.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace lc;

namespace {

// Drives an engine by hand on a simulated clock, so that holds of seconds pass without waiting.
// The cross must stay declared before the engine, which is constructed from it; the tests then
// read the LEDs the engine painted there.
struct Rig {
    CrossPreview cross;
    PreviewEngine engine{cross};
    int handovers = 0;
    qint64 now = 0;
    Rig() {
        // The handler captures this, so a Rig has to stay where it was built.
        engine.setProView([this] { ++handovers; });
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // Interval and timer are read afresh for each tick, because the engine may change
            // either between ticks. The clock moves before the effect is ticked, so the effect
            // sees the time at which its timer would have fired.
            now += engine.interval();
            if (engine.timer() == PreviewEngine::Timer::Effect)
                engine.tickEffect(now);
            else
                engine.tickTextScroll();
        }
    }
    // Which band columns show any lit LED.
    std::pair<int, int> litColumns() const {
        // Both ends stay -1 when the band is dark. The pair gives the outer limits only: unlit
        // columns between them go unnoticed.
        int lo = -1, hi = -1;
        for (int c = 0; c < 48; ++c)
            for (int r = 16; r < 32; ++r)
                if (cross.isLedLit(r, c)) {
                    if (lo < 0)
                        lo = c;
                    hi = c;
                }
        return {lo, hi};
    }
};

BandSource solid(int width) {
    BandSource s;
    s.rows = 16;
    s.width = width;
    // With every cell lit, the span from litColumns() equals the number of text columns in view.
    s.cells.assign(size_t(16 * width), 1);
    return s;
}

}  // namespace

TEST(PreviewEngine, TimeItemWithEffect3HoldsAt42AndEndsPast88) {
    Rig r;
    r.engine.setAutoplay(true);
    r.engine.ShowTimeItem(3, 0x20, 2, 1, QTime(12, 30), 0);
    EXPECT_EQ(r.engine.timer(), PreviewEngine::Timer::Effect);
    EXPECT_EQ(r.engine.interval(), 38);
    // Five characters of 8 columns each: 40.
    EXPECT_EQ(r.engine.frame().W, 40);
    // The position moves 2 columns a tick, so 20 ticks reach 40 and the hold has not begun.
    r.tick(20);
    EXPECT_EQ(r.engine.frame().phase, 0);
    r.tick();  // the 21st tick reaches p = 42
    EXPECT_EQ(r.cross.position, 42);
    EXPECT_EQ(r.engine.frame().phase, 1);
    const auto shown = r.litColumns();
    EXPECT_GE(shown.first, 0);
    // 2000 / 38 is 52, and 52 ticks make only 1976 ms; the 53rd brings the clock to 2014 ms, past
    // the hold.
    r.tick(2000 / 38 + 1);  // the 2 s hold
    EXPECT_EQ(r.engine.frame().phase, 2);
    int lastPosition = 0;
    // The position is noted before each tick, since the tick that ends the effect sets it back to
    // 0. The limit of 88 also stops the loop if no hand-over comes.
    while (r.handovers == 0 && r.cross.position <= 88) {
        lastPosition = r.cross.position;
        r.tick();
    }
    EXPECT_EQ(r.handovers, 1);  // ended past W + 48 = 88
    EXPECT_EQ(lastPosition, 88);
    EXPECT_EQ(r.cross.position, 0);
}

TEST(PreviewEngine, TextScrollHasNoHoldAndRestartsPastWidthPlus48) {
    Rig r;
    r.engine.setAutoplay(true);
    r.engine.StartTextScroll(0, solid(96), 1);
    EXPECT_EQ(r.engine.timer(), PreviewEngine::Timer::TextScroll);
    EXPECT_EQ(r.engine.interval(), 19);
    int ticks = 0;
    while (r.handovers == 0 && ticks < 1000) {
        r.tick();
        ++ticks;
        EXPECT_EQ(r.engine.frame().phase, 0);
    }
    // 72 ticks of 2 columns reach 144, which is still within the run; the 73rd goes past it and
    // ends the pass.
    EXPECT_EQ(ticks, (96 + 48) / 2 + 1);
    EXPECT_EQ(r.cross.position, 0);
    // Scrolled-in text is on the band while it passes.
    Rig s;
    s.engine.StartTextScroll(0, solid(96), 1);
    s.tick(30);
    EXPECT_EQ(s.litColumns(), std::make_pair(0, 45));
}

TEST(PreviewEngine, FadeInHoldFadeOutThenTheNextItem) {
    Rig r;
    r.engine.setAutoplay(true);
    r.engine.ShowTimeItem(16, 0x20, 1, 1, QTime(8, 5), 0);
    int painted = 0;
    int level = r.engine.frame().counter;
    // Fade in: 255 → 0 in 17 painted ticks.
    while (r.engine.frame().phase == 0) {
        r.tick();
        // The tick that enters the hold is left out: it already shows phase 1.
        if (r.engine.frame().counter != level && r.engine.frame().phase == 0)
            ++painted;
        level = r.engine.frame().counter;
    }
    EXPECT_EQ(painted, 17);
    EXPECT_EQ(r.engine.frame().counter, 15);  // the hold starts at level 15
    while (r.engine.frame().phase == 1)
        r.tick();
    // Fade out: 15 → 255 in 16 painted ticks, then one more, then the next item.
    int out = 0;
    // The loop above stopped on the tick that left the hold, so this count covers the fade out
    // alone: 16 + 1 = 17.
    while (r.handovers == 0 && out < 100) {
        r.tick();
        ++out;
    }
    EXPECT_EQ(out, 17);
    EXPECT_EQ(r.engine.frame().counter, 240);
}

TEST(PreviewEngine, ColumnBlocksFillFourToFortyThreeHoldAndLeave) {
    Rig r;
    r.engine.setAutoplay(true);
    r.engine.ShowTimeItem(13, 0x30, 1, 1, QTime(18, 8), 0);  // tall digits fill the rows
    EXPECT_EQ(r.engine.interval(), 5);
    // A block is 8 columns and takes 16 ticks, so 40 ticks are 2.5 blocks. The third block covers
    // columns 20 to 27, hence the limit 4 + 23.
    r.tick(40);
    EXPECT_LE(r.litColumns().second, 4 + 23);  // two and a half blocks so far
    r.tick(40);
    EXPECT_EQ(r.engine.frame().phase, 1);
    const auto full = r.litColumns();
    // Digits may leave the edge columns of their cells blank, so the limits are loose: nothing
    // outside 4–43, and something in the last block, 36–43.
    EXPECT_GE(full.first, 4);
    EXPECT_LE(full.second, 43);
    EXPECT_GE(full.second, 36);
    const int holdTicks = 2000 / 5;
    r.tick(holdTicks);
    EXPECT_EQ(r.engine.frame().phase, 2);
    EXPECT_TRUE(r.engine.frame().secondStage);
    // The blocks leave in the order they came: 16 ticks clear columns 4 to 11, and 64 more clear
    // the other four blocks.
    r.tick(16);  // the first block has left
    EXPECT_GE(r.litColumns().first, 12);
    r.tick(64);
    EXPECT_EQ(r.litColumns().first, -1);
    // The dark band is held for another 2 s before the hand-over; the extra tick carries the clock
    // past its end.
    r.tick(holdTicks + 1);
    EXPECT_EQ(r.handovers, 1);
}

TEST(PreviewEngine, FlashWithInverseAlternatesDarkTextOnLitBandAndALitBand) {
    Rig r;
    r.cross.inverse = true;
    QImage img(48, 16, QImage::Format_RGB32);
    img.fill(Qt::black);
    for (int x = 10; x < 20; ++x)
        img.setPixel(x, 5, qRgb(255, 0, 0));
    // Under the inverse flag a coloured pixel is a dark LED and a black one is lit. Column 12 lies
    // within the drawn run; row 6 just below it is background.
    r.engine.ShowBandBitmap(2, 0x60, 1, 1, img, 0);
    r.tick();
    EXPECT_FALSE(r.cross.isLedLit(16 + 5, 12));  // the text dark
    EXPECT_TRUE(r.cross.isLedLit(16 + 6, 12));   // the band lit
    r.tick();
    EXPECT_TRUE(r.cross.isLedLit(16 + 5, 12));  // fully lit
    EXPECT_TRUE(r.cross.isLedLit(16 + 0, 0));
    r.tick();
    EXPECT_FALSE(r.cross.isLedLit(16 + 5, 12));
}

TEST(PreviewEngine, LargeTimeScrollsWhateverItsEffectAndStaticDateIsTall) {
    for (int effect : {1, 2, 3, 13, 16}) {
        Rig r;
        r.engine.ShowTimeItem(effect, 0x40, 2, 1, QTime(9, 41), 0);
        EXPECT_EQ(r.engine.timer(), PreviewEngine::Timer::TextScroll) << effect;
        // Five large digits of 16 columns make 80, more than the band's 48, so even effect 1 has
        // to scroll.
        EXPECT_EQ(r.engine.frame().W, 80);
    }
    Rig d;
    d.engine.ShowDateItem(true, 0x40, 2, QDate(2024, 3, 5));
    // A static date is painted by the call itself, with no timer to tick. Its 40 columns are
    // centred: (48 - 40) / 2 = 4, so they span 4 to 43.
    EXPECT_EQ(d.engine.timer(), PreviewEngine::Timer::None);
    EXPECT_EQ(d.engine.frame().W, 40);
    const auto cols = d.litColumns();
    EXPECT_GE(cols.first, 4);
    EXPECT_LE(cols.second, 43);
    // The tall font: digits reach rows 1–15 of the band.
    bool highRow = false;
    // One lit LED in the row is enough, as a single column may fall in a gap between digits.
    for (int c = 4; c < 44; ++c)
        highRow = highRow || d.cross.isLedLit(16 + 14, c);
    EXPECT_TRUE(highRow);
    Rig moving;
    moving.engine.ShowDateItem(false, 0x40, 2, QDate(2024, 3, 5));
    // The moving date is ten characters of 16 columns.
    EXPECT_EQ(moving.engine.frame().W, 160);
    EXPECT_EQ(moving.engine.timer(), PreviewEngine::Timer::TextScroll);
}

TEST(PreviewEngine, EveryMovingEffectRunsToItsEndWithinBounds) {
    for (int effect : {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 18}) {
        Rig r;
        r.engine.setAutoplay(true);
        r.engine.ShowTimeItem(effect, 0x30, 1, 1, QTime(23, 59), 0);
        int ticks = 0;
        // The cap turns an effect that never ends into a failed check instead of a hang.
        while (r.handovers == 0 && ticks < 5000) {
            r.tick();
            ++ticks;
        }
        EXPECT_EQ(r.handovers, 1) << "effect " << effect;
    }
}

TEST(AnimationStepper, HoldsAtTheMiddleFrameAndCountsPasses) {
    AnimationStepper s;
    s.start({140, 3, 1, 1, 0}, 5, 1, false);  // five frames, a hold, no autoplay
    EXPECT_EQ(s.tick().action, AnimationStepper::Action::Stepped);
    EXPECT_EQ(s.currentFrame(), 1);
    s.tick();
    EXPECT_EQ(s.currentFrame(), 2);
    s.tick();
    // The tick that asks for the hold does not advance the frame; endHold() makes that step
    // itself, from 3 to 4. The next tick wraps to 0 and counts the pass.
    const AnimationStepper::Result hold = s.tick();  // frame 3 is the middle ((5 + 1) div 2)
    EXPECT_EQ(s.currentFrame(), 3);
    EXPECT_EQ(hold.action, AnimationStepper::Action::Hold);
    EXPECT_EQ(hold.holdMs, 2000);
    s.endHold();
    EXPECT_EQ(s.currentFrame(), 4);
    s.tick();
    EXPECT_EQ(s.currentFrame(), 0);
    EXPECT_EQ(s.passes(), 1);

    // Autoplay: an animation of 4 frames at speed 3 and pause 5 plays
    // 5 × 2000 div (4 × 4 × 15) + 1 = 42 passes, then hands over.
    AnimationStepper a;
    a.start({7, 3, 5, 0, 0}, 4, 0, true);
    int ticks = 0;
    AnimationStepper::Result r;
    // Anything but Stepped ends the loop, so an unexpected hold would fail the check below. 42
    // passes of 4 frames stay far under the cap.
    do {
        r = a.tick();
        ++ticks;
    } while (r.action == AnimationStepper::Action::Stepped && ticks < 10000);
    EXPECT_EQ(r.action, AnimationStepper::Action::ProView);
    EXPECT_EQ(a.passes(), 42);
}

TEST(PreviewPaths, FilesByLanguageFontAndEffect) {
    const QString ani = "14,15,16,17,19,20,21,23,24,25";
    EXPECT_EQ(preview_paths::animation(14, true, "ITALIANO", ani), "video/SAnimination/Italian/14.swf");
    // resolve() lowers the case of the whole path and turns .swf into .gif; a path already ending
    // in .gif keeps its case.
    EXPECT_EQ(GifMovie::resolve(preview_paths::animation(14, true, "ITALIANO", ani)),
              "video/sanimination/italian/14.gif");
    // The list decides which numbers have films by language. 14 is listed but has none for
    // Chinese, so the path is empty; 12 is not listed and uses the common film.
    EXPECT_EQ(preview_paths::animation(14, true, "Chinese", ani), "");
    EXPECT_EQ(preview_paths::animation(12, true, "Chinese", ani), "video/12.swf");
    EXPECT_EQ(preview_paths::animation(14, true, "FRANCAIS", ani), "video/14.swf");
    EXPECT_EQ(preview_paths::animation(5, false, "ENGLISH", ani), "video/Ani_Static/5.swf");
    EXPECT_EQ(preview_paths::animation(15, false, "NEDERLANDS", ani), "video/SAnimination/Belgium/S/15.swf");
    EXPECT_EQ(GifMovie::resolve("video/CROSS/CROSS.SWF"), "video/cross/cross.gif");
    EXPECT_EQ(GifMovie::resolve("video/Some.gif"), "video/Some.gif");
    EXPECT_EQ(preview_paths::date(0x40, true), "video/date/date-d.swf");
    EXPECT_EQ(preview_paths::date(0x40, false), "video/date/date-z-s.swf");
    EXPECT_EQ(preview_paths::time(0x20, 7, true), "video/time/time-x/time-x-7.swf");
    // With 0x40 the effect number drops out of the path, for the time as for the temperature.
    EXPECT_EQ(preview_paths::time(0x40, 7, true), "video/time/time-d/time-d.swf");
    EXPECT_EQ(preview_paths::temperature(0x30, 3, true, true), "video/temp2/temp-z/temp-z with c-3.swf");
    EXPECT_EQ(preview_paths::temperature(0x40, 3, false, false), "video/temp/Temp-z-c-s.swf");
}

TEST(PreviewEngine, StaticTextShowsTheBitmapsFirst48Columns) {
    // A 96-column bitmap with a diagonal: row r lit at column 3r.
    QImage bitmap(96, 16, QImage::Format_RGB32);
    bitmap.fill(Qt::black);
    // The last row's pixel is at column 45, so the whole diagonal lies within the 48 columns
    // shown.
    for (int r = 0; r < 16; ++r)
        bitmap.setPixel(3 * r, r, qRgb(255, 0, 0));
    Rig rig;
    rig.engine.ShowBandBitmap(1, 0x60, 1, 1, bitmap, 0);
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 48; ++c)
            EXPECT_EQ(rig.cross.isLedLit(16 + r, c), c == 3 * r) << r << "," << c;
}

// A scrolled text leaves the band dark behind it, both ways: once its last
// column has come in, no column of it is drawn again (no stripes after it).
TEST(PreviewEngine, AScrolledTextLeavesTheBandDarkBehindIt) {
    for (const int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        Rig r;
        r.engine.StartTextScroll(direction, solid(20), 1);
        // At 2 columns a tick, 10 ticks bring in all 20 columns, and 5 more leave them well inside
        // the band. A stripe left behind would widen the span beyond 20.
        r.tick(10);  // the 20 columns are in
        const auto whole = r.litColumns();
        EXPECT_EQ(whole.second - whole.first + 1, 20);
        r.tick(5);  // 10 columns further: still 20 lit, no more
        const auto later = r.litColumns();
        EXPECT_EQ(later.second - later.first + 1, 20) << later.first << ".." << later.second;
        // 25 ticks make 50 columns, past the band's 48, so part of the text has left and only an
        // upper limit holds.
        r.tick(10);  // out of sight on one side: only what is left of it
        const auto leaving = r.litColumns();
        EXPECT_LE(leaving.second - leaving.first + 1, 20);
    }
}
