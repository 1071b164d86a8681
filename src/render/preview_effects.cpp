// SPDX-License-Identifier: GPL-3.0-or-later
// The moving effects of the preview, one unit per family. Each moves the
// band buffer one step (with or without feeding source data) and then says
// whether the effect holds, ends or goes on.

#include "render/preview_engine.h"

namespace lc {

namespace {

constexpr int kRows = CrossPreview::kBufferRows;     // 48
constexpr int kCols = CrossPreview::kBufferColumns;  // 64

// Codes 3 and 4 (and the continuous text scroll): two columns a step.
class ScrollEffect : public Effect {
public:
    ScrollEffect(int type, int holdAt) : type_(type), holdAt_(holdAt) {}

    bool feeds(EffectFrame& f) const override { return f.p() < f.W; }

    void move(EffectFrame& f, bool feed) override {
        const int p = f.p();
        if (type_ == 0) {
            for (int r = 0; r < kRows; ++r)
                for (int c = 0; c <= 43; ++c)
                    f.B(r, c) = f.B(r, c + 2);
            // Past the end of the source the columns that come in are dark:
            // the last ones shown are not drawn again as stripes.
            for (int r = 0; r < 16; ++r) {
                f.B(r, 44) = feed ? f.M(r, p) : 0;
                f.B(r, 45) = feed ? f.M(r, p + 1) : 0;
            }
        } else {
            for (int r = 0; r < kRows; ++r)
                for (int c = 47; c >= 2; --c)
                    f.B(r, c) = f.B(r, c - 2);
            for (int r = 0; r < 16; ++r) {
                f.B(r, 2) = feed ? f.M(r, f.W - p - 2) : 0;
                f.B(r, 3) = feed ? f.M(r, f.W - p - 1) : 0;
                f.B(r, 0) = f.B(r, 1) = 0;
            }
        }
    }

    After after(EffectFrame& f) override {
        f.p() += 2;
        if (f.p() == holdAt_)
            return After::Hold;
        return f.p() > f.W + 48 ? After::End : After::Continue;
    }

private:
    int type_;
    int holdAt_;
};

// The vertical and diagonal moves hold once the source's 16 rows are in and
// end when they have left.
Effect::After afterRowShift(EffectFrame& f) {
    f.p() += 1;
    if (f.p() == 16)
        return Effect::After::Hold;
    return f.p() > f.W + 16 ? Effect::After::End : Effect::After::Continue;
}

// Codes 5 and 6: one row down or up a step.
class VerticalEffect : public Effect {
public:
    explicit VerticalEffect(int type) : type_(type) {}

    bool feeds(EffectFrame& f) const override { return f.p() < f.W; }

    void move(EffectFrame& f, bool feed) override {
        const int p = f.p();
        if (type_ == 2) {
            for (int r = kRows - 1; r >= 1; --r)
                for (int c = 0; c < 48; ++c)
                    f.B(r, c) = f.B(r - 1, c);
            if (feed)
                for (int c = 4; c <= 43; ++c)
                    f.B(0, c) = f.M(f.W - 1 - p, c - 4);
        } else {
            for (int r = 0; r <= 14; ++r)
                for (int c = 0; c < 48; ++c)
                    f.B(r, c) = f.B(r + 1, c);
            if (feed)
                for (int c = 4; c <= 43; ++c)
                    f.B(15, c) = f.M(p, c - 4);
        }
    }

    After after(EffectFrame& f) override { return afterRowShift(f); }

private:
    int type_;
};

// Codes 7 and 8: both halves move toward the middle, or out from it.
class CurtainEffect : public Effect {
public:
    explicit CurtainEffect(int type) : type_(type) {}

    bool feeds(EffectFrame& f) const override { return f.p() < (type_ == 4 ? 24 : 20); }

    void move(EffectFrame& f, bool feed) override {
        const int p = f.p();
        for (int r = 0; r < kRows; ++r) {
            if (type_ == 4) {
                for (int c = 23; c >= 1; --c)
                    f.B(r, c) = f.B(r, c - 1);
                for (int c = 24; c <= 46; ++c)
                    f.B(r, c) = f.B(r, c + 1);
                if (feed)
                    f.B(r, 0) = 0;
            } else if (feed) {
                for (int c = 4; c <= 22; ++c)
                    f.B(r, c) = f.B(r, c + 1);
                for (int c = 43; c >= 25; --c)
                    f.B(r, c) = f.B(r, c - 1);
            } else {
                for (int c = 0; c <= 22; ++c)
                    f.B(r, c) = f.B(r, c + 1);
                for (int c = 47; c >= 25; --c)
                    f.B(r, c) = f.B(r, c - 1);
                f.B(r, 23) = f.B(r, 24) = 0;
            }
        }
        if (!feed)
            return;
        for (int r = 0; r < 16; ++r) {
            if (type_ == 4 && p <= 19) {
                f.B(r, 0) = f.M(r, 19 - p);
                f.B(r, 47) = f.M(r, 20 + p);
            } else if (type_ == 5) {
                f.B(r, 23) = f.M(r, p);
                f.B(r, 24) = f.M(r, 39 - p);
            }
        }
    }

    After after(EffectFrame& f) override {
        f.p() += 1;
        if (f.p() == (type_ == 4 ? 24 : 20))
            return After::Hold;
        return f.p() >= 48 ? After::End : After::Continue;
    }

private:
    int type_;
};

// Codes 9 to 12: every row takes its neighbour row one column aside.
class DiagonalEffect : public Effect {
public:
    explicit DiagonalEffect(int type) : type_(type) {}

    bool feeds(EffectFrame& f) const override { return f.p() < f.W; }

    void move(EffectFrame& f, bool feed) override {
        const bool down = type_ == 6 || type_ == 8;
        const int dc = (type_ == 6 || type_ == 7) ? 1 : -1;  // the source cell one column right or left
        auto cell = [&](int r, int c) -> uint8_t {
            return (r >= 0 && r < kRows && c >= 0 && c < kCols) ? f.B(r, c) : 0;
        };
        if (down) {
            for (int r = kRows - 1; r >= 1; --r)
                for (int c = dc > 0 ? 0 : kCols - 1; dc > 0 ? c < kCols : c >= 0; c += dc)
                    f.B(r, c) = cell(r - 1, c + dc);
        } else {
            for (int r = 0; r < kRows - 1; ++r)
                for (int c = dc > 0 ? 0 : kCols - 1; dc > 0 ? c < kCols : c >= 0; c += dc)
                    f.B(r, c) = cell(r + 1, c + dc);
        }
        const int row = down ? 0 : 15;
        if (!down)
            for (int c = 0; c < kCols; ++c)
                f.B(kRows - 1, c) = 0;
        else
            for (int c = 0; c < kCols; ++c)
                f.B(0, c) = 0;
        if (!feed)
            return;
        const int p = f.p();
        const int sourceRow = down ? f.W - 1 - p : p;
        const int at = dc > 0 ? 19 - p : p;
        for (int k = 0; k < 40; ++k)
            if (at + k >= 0 && at + k < kCols)
                f.B(row, at + k) = f.M(sourceRow, k);
    }

    After after(EffectFrame& f) override { return afterRowShift(f); }

private:
    int type_;
};

// Codes 13 and 14: five blocks of eight columns fill one after the other,
// hold, then leave block by block.
class ColumnBlockEffect : public Effect {
public:
    explicit ColumnBlockEffect(int type) : type_(type) {}

    int paintOffset() const override { return 4; }
    bool feeds(EffectFrame& f) const override { return f.feed; }

    void move(EffectFrame& f, bool feed) override {
        const int p = f.p();
        for (int c = f.blockFirst; c <= f.blockLast; ++c) {
            if (type_ == 11) {
                for (int r = kRows - 1; r >= 1; --r)
                    f.B(r, c) = f.B(r - 1, c);
                f.B(0, c) = feed ? f.M(f.W - 1 - p, c) : 0;
            } else {
                for (int r = 0; r < kRows - 1; ++r)
                    f.B(r, c) = f.B(r + 1, c);
                f.B(kRows - 1, c) = 0;
                f.B(15, c) = feed ? f.M(p, c) : 0;
            }
        }
    }

    After after(EffectFrame& f) override {
        f.p() += 1;
        f.counter += 1;
        if (f.p() < f.W)
            return After::Continue;
        f.p() = 0;
        if (f.counter % 16 == 0 && f.counter == 80) {
            // All five blocks done: back to the first block, then hold.
            setBlock(f, type_ == 11 ? 0 : 32);
            f.counter = 0;
            f.feed = !f.feed;
            return After::Hold;
        }
        setBlock(f, f.blockFirst + (type_ == 11 ? 8 : -8));
        return After::Continue;
    }

    static void setBlock(EffectFrame& f, int first) {
        f.blockFirst = first;
        f.blockLast = first + 7;
    }

private:
    int type_;
};

// Code 15: the source revealed one column per 8-column group a step, right
// to left; after the hold one step clears the band.
class BlindsEffect : public Effect {
public:
    int paintOffset() const override { return 4; }
    bool feeds(EffectFrame& f) const override { return f.feed; }

    void move(EffectFrame& f, bool feed) override {
        if (!feed) {
            for (auto& row : f.cross->band)
                row.fill(0);
            return;
        }
        const int p = f.p();
        for (int k = 0; k < 6; ++k) {
            const int c = 8 * k + 7 - p;
            if (c >= 0 && c < kCols)
                for (int r = 0; r < 16; ++r)
                    f.B(r, c) = f.M(r, c);
        }
    }

    After after(EffectFrame& f) override {
        if (f.phase == 2) {
            // The clearing step after the hold ends the effect.
            f.feed = true;
            return After::End;
        }
        f.p() += 1;
        if (f.p() == f.W) {
            f.feed = false;
            return After::Hold;
        }
        return After::Continue;
    }
};

// Code 18: the source wiped in from the right, column by column.
class WipeEffect : public Effect {
public:
    int paintOffset() const override { return 4; }
    bool feeds(EffectFrame& f) const override { return f.p() < f.W; }

    void move(EffectFrame& f, bool feed) override {
        const int p = f.p();
        for (int r = 0; r < 16; ++r) {
            if (feed && 47 - p >= 0)
                f.B(r, 47 - p) = f.M(r, 47 - p);
            else if (!feed && p - 48 >= 0 && p - 48 < kCols)
                f.B(r, p - 48) = 0;
        }
    }

    After after(EffectFrame& f) override {
        f.p() += 1;
        if (f.p() == 48)
            return After::Hold;
        return f.p() > f.W + 48 ? After::End : After::Continue;
    }
};

}  // namespace

std::unique_ptr<Effect> makeScroll(int type) {
    return std::make_unique<ScrollEffect>(type, -1);
}

std::unique_ptr<Effect> makeEffect(int code) {
    switch (code) {
        case 3:
            return std::make_unique<ScrollEffect>(0, 42);
        case 4:
            return std::make_unique<ScrollEffect>(1, 44);
        case 5:
            return std::make_unique<VerticalEffect>(2);
        case 6:
            return std::make_unique<VerticalEffect>(3);
        case 7:
            return std::make_unique<CurtainEffect>(4);
        case 8:
            return std::make_unique<CurtainEffect>(5);
        case 9:
            return std::make_unique<DiagonalEffect>(6);
        case 10:
            return std::make_unique<DiagonalEffect>(7);
        case 11:
            return std::make_unique<DiagonalEffect>(8);
        case 12:
            return std::make_unique<DiagonalEffect>(9);
        case 13:
            return std::make_unique<ColumnBlockEffect>(11);
        case 14:
            return std::make_unique<ColumnBlockEffect>(12);
        case 15:
            return std::make_unique<BlindsEffect>();
        case 18:
            return std::make_unique<WipeEffect>();
        default:
            return nullptr;
    }
}

}  // namespace lc
