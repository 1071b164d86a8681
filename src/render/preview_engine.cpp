// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/preview_engine.h"

namespace lc {

namespace {

// Drives the text band of the simulated cross, one item at a time. A Show or Start call fills the
// frame's source, picks an effect code and records a timer kind and interval; the caller then
// ticks the method matching that kind. A tick changes the shared band buffer or the LEDs, while
// phase, counter and hold start are carried in the frame to the next tick. When an item has run
// its course under autoplay, the callback is told, but the engine keeps its timer until another
// item is started or stop() is called.
QColor background(const EffectFrame& f) {
    return f.cross->inverse ? CrossPreview::kLit : QColor(Qt::black);
}

}  // namespace

void EffectFrame::paintBand(int offset) {
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 48; ++c) {
            // Columns left of the offset have no buffer column, so they get 0 instead of reading B
            // at a negative index.
            const int from = c - offset;
            cross->PaintBandCell(r, c, from >= 0 ? B(r, from) : 0);
        }
    }
}

// Overwrites the whole band buffer. A 40-column source gets a margin of 4 and lands in columns 4
// to 43; an 80-column one gets -16, which shows its columns 16 to 63.
void EffectFrame::paintCentred() {
    // The source into the band buffer, centred in C columns.
    const int margin = (48 - C) / 2;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 48; ++c) {
            const int sc = c - margin;
            B(r, c) = (sc >= 0 && sc < C) ? M(r, sc) : 0;
        }
    paintBand();
}

// Writes the LEDs directly and leaves the band buffer alone; the flash gets its text back from the
// next paintCentred().
void EffectFrame::paintAllBackground() {
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 48; ++c)
            cross->paintLed(16 + r, c, background(*this));
}

PreviewEngine::PreviewEngine(CrossPreview& cross) : cross_(cross) {
    frame_.cross = &cross;
}

// Leaves the effect objects and the frame as they are. A late tick does nothing, because both tick
// methods test timer_ first.
void PreviewEngine::stop() {
    timer_ = Timer::None;
    cross_.running = false;
}

void PreviewEngine::start(Timer t, int interval) {
    timer_ = t;
    // Speed 0 would give an interval of 0, so 1 ms is the floor.
    interval_ = qMax(1, interval);
    cross_.running = true;
}

void PreviewEngine::proView() {
    if (frame_.autoplay && proView_)
        proView_();
}

BandSource PreviewEngine::digitSource(const QString& text, int fontCode) {
    // 0x30 tall (its 16th glyph row dropped), 0x40 large, anything else small.
    DigitFont font = DigitFont::Small;
    // The defaults put small glyphs in band rows 4 to 11. Five characters make 40 columns in the
    // small and tall fonts and 80 in the large one.
    int width = 8, firstRow = 4, rows = 8;
    if (fontCode == 0x30) {
        font = DigitFont::Tall;
        firstRow = 1;
        rows = 15;
    } else if (fontCode == 0x40) {
        font = DigitFont::Large;
        width = 16;
        firstRow = 0;
        rows = 16;
    }
    BandSource s;
    s.rows = 16;
    s.width = width * int(text.size());
    s.cells.assign(size_t(s.rows) * size_t(s.width), 0);
    // Cells are stored row by row. The top left pixel of the second tall character in a 40-column
    // text goes to 1 * 40 + 8 = 48.
    for (int i = 0; i < text.size(); ++i)
        for (int gr = 0; gr < rows && firstRow + gr < 16; ++gr)
            for (int gc = 0; gc < width; ++gc)
                if (digitPixel(font, text[i], gr, gc))
                    s.cells[size_t(firstRow + gr) * size_t(s.width) + size_t(i * width + gc)] = 1;
    return s;
}

void PreviewEngine::ShowBandBitmap(int effect, int fontCode, int speed, int pause, const QImage& bitmap,
                                   qint64 now) {
    (void)fontCode;
    stop();
    frame_.secondStage = false;
    code_ = effect;
    // Drops a moving effect left by ShowDigits(), so that tickEffect() cannot step it over the
    // bitmap.
    effect_.reset();
    if (!bitmap.isNull())
        frame_.source = LoadBandSource(bitmap, 16);  // the band shows its first 48 columns
    // A pause of 3 holds for 6000 ms.
    frame_.hold = qint64(pause) * 2000;
    frame_.holdStart = now;
    if (effect == 1) {
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 48; ++c)
                frame_.B(r, c) = frame_.M(r, c);
        frame_.paintBand();
        start(Timer::Effect, speed * 19);
    } else if (effect == 2) {
        // ShowDigits() may have left another width here; 48 makes the margin in paintCentred()
        // zero.
        frame_.C = 48;
        frame_.flashToggle = false;
        start(Timer::Effect, speed * 19);
    } else {
        // The timer stays None after stop(), which is how a caller can tell that nothing will
        // move.
        code_ = 0;
    }
}

void PreviewEngine::StartTextScroll(int direction, const BandSource& source, int speed) {
    // ShowDigits() and ShowDateItem() pass frame_.source itself, so this can be a self-assignment.
    frame_.source = source;
    frame_.W = source.width;
    moveType_ = direction;
    scroll_ = makeScroll(direction);
    frame_.p() = 0;
    start(Timer::TextScroll, speed * 19);
}

void PreviewEngine::ShowTimeItem(int effect, int fontCode, int speed, int pause, QTime time, qint64 now) {
    stop();
    QString text = time.toString(QStringLiteral("HH:mm"));
    text.replace(u'-', u'/');
    ShowDigits(effect, fontCode, speed, pause, digitSource(text, fontCode), now);
}

void PreviewEngine::ShowDigits(int effect, int fontCode, int speed, int pause, const BandSource& source,
                               qint64 now) {
    stop();
    cross_.ClearPreview();
    frame_.source = source;
    frame_.W = frame_.C = frame_.source.width;
    code_ = effect;
    // Large time digits are 80 columns wide and do not fit the 48 of the band, so they scroll left
    // whatever effect was asked for.
    if (fontCode == 0x40) {
        code_ = 0;
        StartTextScroll(0, frame_.source, speed);
        return;
    }
    frame_.hold = qint64(pause) * 2000;
    frame_.phase = 0;
    frame_.counter = 0;
    frame_.secondStage = false;
    frame_.feed = true;
    effect_ = makeEffect(effect);
    int interval = speed * 19;
    switch (effect) {
        case 1:
            frame_.paintCentred();
            frame_.holdStart = now;
            break;
        case 2:
            frame_.flashToggle = false;
            frame_.holdStart = now;
            break;
        case 3:
        case 4:
            break;
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
        case 12:
            // Replaces the text width set above with the limit this effect works to; C keeps the
            // text width.
            frame_.W = 16;
            interval = speed * 10;
            break;
        case 13:
        case 14:
            // Code 13 starts with columns 0 to 7, code 14 with 32 to 39.
            frame_.blockFirst = effect == 13 ? 0 : 32;
            frame_.blockLast = frame_.blockFirst + 7;
            frame_.W = 16;
            interval = speed * 5;
            break;
        case 15:
            frame_.W = 8;
            break;
        case 16:
            // Level 255 is black, so the first tick begins a fade-in.
            frame_.counter = 255;
            frame_.W = 8;
            break;
        case 18:
            frame_.W = 48;
            interval = speed * 5;
            break;
        default:
            // Leaving before start() keeps the timer at None for an unknown effect.
            code_ = 0;
            return;
    }
    start(Timer::Effect, interval);
}

void PreviewEngine::ShowDateItem(bool staticFlag, int fontCode, int speed, QDate today) {
    timer_ = Timer::None;
    moveType_ = 0;
    cross_.position = 0;
    // The short form is five characters, 40 columns at 8 each, and fits the band; the long form is
    // ten, at least 80 columns, and has to scroll.
    QString text = today.toString(staticFlag ? QStringLiteral("dd/MM") : QStringLiteral("dd/MM/yyyy"));
    text.replace(u'-', u'/');
    cross_.ClearPreview();
    // The short form uses the tall font where the large one is asked for.
    frame_.source = digitSource(text, fontCode == 0x40 && staticFlag ? 0x30 : fontCode);
    frame_.W = frame_.C = frame_.source.width;
    code_ = 0;
    if (staticFlag) {
        frame_.paintCentred();
        return;
    }
    StartTextScroll(0, frame_.source, speed);
}

// Borrows code 1, whose tick tests the hold and paints nothing, so the picture on the cross stays.
// With ticks 100 ms apart, the hand-over comes at most about one tick after the hold ends.
void PreviewEngine::holdStill(int pause, qint64 now) {
    code_ = 1;
    frame_.hold = qint64(pause) * 2000;
    frame_.holdStart = now;
    start(Timer::Effect, 100);
}

void PreviewEngine::tickTextScroll() {
    if (timer_ != Timer::TextScroll || !scroll_)
        return;
    // Source columns are fed while the position is below W; the 48 beyond it let the text run out
    // of the band. With W = 40, positions 0 to 38 feed, and the 45th tick reaches 90, passes 88
    // and starts over.
    scroll_->move(frame_, frame_.p() < frame_.W);
    frame_.paintBand();
    frame_.p() += 2;
    if (frame_.p() > frame_.W + 48) {
        frame_.p() = 0;
        proView();
    }
}

void PreviewEngine::tickEffect(qint64 now) {
    if (timer_ != Timer::Effect)
        return;
    // Taken before the step, so a hold that begins in this tick is first tested in the next one.
    const bool holdOver = now - frame_.holdStart >= frame_.hold;
    switch (code_) {
        case 1:
            if (holdOver)
                proView();
            return;
        case 2:
            if (!frame_.flashToggle)
                frame_.paintCentred();
            else
                frame_.paintAllBackground();
            frame_.flashToggle = !frame_.flashToggle;
            if (holdOver)
                proView();
            return;
        case 16:
            tickFade(now, holdOver);
            return;
        default:
            break;
    }
    if (effect_)
        tickMoving(now, holdOver);
}

// Effect 16: the text fades in and out in green, held between the two.
void PreviewEngine::tickFade(qint64 now, bool holdOver) {
    if (frame_.phase == 1) {
        if (holdOver)
            frame_.phase = 2;
        return;
    }
    int& level = frame_.counter;
    // The level runs backwards: 0 is full green and 255 is black, in steps of 15, so one fade
    // takes 17 steps.
    if (level == 0)
        frame_.fadeUp = true;
    // Black is reached once per cycle. The first visit, at the start, sets secondStage; the next,
    // after the fade-out, clears it and so allows the hand-over below.
    if (level == 255) {
        frame_.fadeUp = false;
        frame_.secondStage = !frame_.secondStage;
    }
    if (level == 0) {
        frame_.phase = 1;
        // Moves off 0, or the first tick after the hold would start the hold again.
        level = 15;
        frame_.holdStart = now;
        return;
    }
    level += frame_.fadeUp ? 15 : -15;
    const QColor lit(0, 255 - level, 0);
    const int margin = (48 - frame_.C) / 2;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 48; ++c) {
            const int sc = c - margin;
            const bool on = sc >= 0 && sc < frame_.C && frame_.M(r, sc) != 0;
            // On an inverse cross the comparison swaps the roles: the surroundings fade and the
            // text stays black.
            cross_.paintLed(16 + r, c, on != cross_.inverse ? lit : QColor(Qt::black));
        }
    if (!frame_.secondStage)
        proView();
}

// An effect that moves the text band: one step, or the hold between its
// way in and its way out.
void PreviewEngine::tickMoving(qint64 now, bool holdOver) {
    if (frame_.phase == 1) {
        if (!holdOver)
            return;
        // The hold is over: blocks leave in a second stage, then the effect ends.
        if (code_ == 13 || code_ == 14) {
            // The first hold that runs out sets secondStage and lets the blocks go on; the second
            // one finds it set and finishes the effect.
            if (frame_.secondStage) {
                frame_.secondStage = false;
                frame_.phase = 0;
                proView();
                return;
            }
            frame_.secondStage = true;
        }
        frame_.phase = 2;
        return;
    }
    // The step uses the current position and after() advances it, so move and paint have to come
    // before after().
    effect_->move(frame_, effect_->feeds(frame_));
    frame_.paintBand(effect_->paintOffset());
    if (timer_ != Timer::Effect) {
        cross_.ClearPreview();
        return;
    }
    switch (effect_->after(frame_)) {
        case Effect::After::Hold:
            frame_.phase = 1;
            frame_.holdStart = now;
            break;
        case Effect::After::End:
            // Position and phase go back to the start, so without autoplay the effect repeats.
            frame_.p() = 0;
            frame_.phase = 0;
            proView();
            break;
        case Effect::After::Continue:
            break;
    }
}

}  // namespace lc
