// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the default preview tree of a data home (video/…): small animated
// GIFs of 48 × 48 LEDs, one pixel per LED, green on black in the plus shape
// of a cross, for every animation of the shipped catalogue (moving and still,
// and the language versions), every date, time and temperature clip the
// preview loads, and the two cross-option clips.
//
// Usage: previewgen SEED_DIR

#include "program/program_item.h"
#include "render/cross_preview.h"
#include "render/gif_writer.h"
#include "render/glyph_fonts.h"
#include "render/preview_engine.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <array>
#include <cmath>
#include <functional>
#include <set>

using namespace lc;

namespace {

// Rows and columns run from 0 to 47. The drawings below also hold the layout as plain numbers (16
// for the first row of the middle band, 24 for the centre, 32 for the lower arm, 47 for the last
// row), so a new size here means going through them too.
constexpr int N = 48;
constexpr double kPi = 3.14159265358979323846;
// The centre lies between LEDs 23 and 24, so offsets from it run from -23.5 to 23.5 in steps of 1
// and are never 0. This keeps shapes symmetrical.
constexpr double kMid = 23.5;

// One picture of the cross: 0 dark LED, 1 half lit, 2 lit.
struct Grid {
    std::array<std::array<uint8_t, N>, N> cell{};
    // Cells outside the grid are dropped silently. Drawings rely on this: sparks, wide words and
    // similar may run over the edge without checks of their own. A later call overwrites an
    // earlier one, even with a lower level.
    void set(int r, int c, int level = 2) {
        if (r >= 0 && r < N && c >= 0 && c < N)
            cell[size_t(r)][size_t(c)] = uint8_t(level);
    }
    // Unlike set(), this has no range check: both r and c must be within 0 to 47.
    int at(int r, int c) const { return cell[size_t(r)][size_t(c)]; }
    bool operator==(const Grid& o) const { return cell == o.cell; }
};
using Frames = std::vector<Grid>;

// Cells that are not LEDs come out black whatever the grid holds, so a drawing may fill the whole
// square and leave it to this step to cut out the cross.
QImage toImage(const Grid& g) {
    static const QRgb colours[] = {qRgb(0, 34, 0), qRgb(0, 130, 0), qRgb(0, 255, 0)};
    QImage img(N, N, QImage::Format_RGB32);
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            img.setPixel(c, r, CrossPreview::isLed(r, c) ? colours[qBound(0, g.at(r, c), 2)] : qRgb(0, 0, 0));
    return img;
}

// Counts the clips that could not be written. One failure does not stop the run; main() turns a
// count above 0 into the exit status.
int failures = 0;

// Writes the frames as one GIF, creating its folder first. The delay is the same for the whole
// clip, so a picture is held longer by repeating its frame.
void writeGif(const QString& path, const Frames& frames, int delayMs = 100) {
    QDir().mkpath(QFileInfo(path).path());
    GifWriter gif;
    QString error;
    bool ok = gif.open(path, N, N, &error);
    for (size_t i = 0; ok && i < frames.size(); ++i)
        ok = gif.addFrame(toImage(frames[i]), delayMs, &error);
    // close() stands first so that it is called even after a failed frame; with the operands
    // swapped, a failure would skip it.
    ok = gif.close(&error) && ok;
    if (!ok) {
        QTextStream(stderr) << "previewgen: " << error << '\n';
        ++failures;
    }
}

// Every cell where f(row, col) gives a level above 0.
Grid shape(const std::function<int(double y, double x)>& f) {
    Grid g;
    // The function gets offsets from the centre, row first, with y growing downwards: the cell at
    // row 0, column 47 asks for f(-23.5, 23.5).
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            g.set(r, c, f(r - kMid, c - kMid));
    return g;
}

// A picture drawn with QPainter (no anti-aliasing): white is lit, grey half.
Grid painted(const std::function<void(QPainter&)>& draw) {
    QImage img(N, N, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        // The painter must be gone before the pixels are read below, hence the inner block.
        QPainter p(&img);
        draw(p);
    }
    Grid g;
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) {
            // White (255) and the light grey 230 give level 2, the grey 128 gives level 1 and
            // black gives 0. A new grey has to fall on the intended side of 60 and 170.
            const int v = qGray(img.pixel(c, r));
            g.set(r, c, v > 170 ? 2 : v > 60 ? 1 : 0);
        }
    return g;
}

// `count` frames, frame t drawn by `frame(t)`.
Frames animate(int count, const std::function<Grid(int t)>& frame) {
    Frames f;
    for (int t = 0; t < count; ++t)
        f.push_back(frame(t));
    return f;
}

// Takes y first, as shape() passes it. The result lies between -π and π, and as rows grow
// downwards, a growing angle turns clockwise on the screen.
double angleOf(double y, double x) {
    return std::atan2(y, x);
}
// Adds or takes away whole turns until the angle is within -π to π, so that differences of angles
// can be compared with small limits. For example -8.89 becomes -2.61.
double wrapAngle(double a) {
    while (a > kPi)
        a -= 2 * kPi;
    while (a < -kPi)
        a += 2 * kPi;
    return a;
}

// Text drawn with the bold 8 × 8 glyphs, each row doubled: 16 rows high.
struct Banner {
    // One entry for each column, from left to right. A scroll then only has to pick another
    // starting column.
    std::vector<std::array<bool, 16>> columns;  // column-major, rows 0–15
};
Banner banner(const QString& text) {
    Banner b;
    const GlyphSet& font = glyphSet(GlyphFont::Font8x8Bold);
    for (QChar ch : text) {
        const int index = glyphIndex(ch);
        for (int x = 0; x < font.width; ++x) {
            std::array<bool, 16> col{};
            // A character the font lacks keeps its dark columns, so it leaves a gap of one
            // letter's width. The limit y < 8 keeps the doubled row 2 * y + 1 within the 16 rows.
            if (index >= 0)
                for (int y = 0; y < font.height && y < 8; ++y)
                    col[size_t(2 * y)] = col[size_t(2 * y + 1)] =
                        font.glyphs[size_t(index)][size_t(y * font.width + x)] != 0;
            b.columns.push_back(col);
        }
        // The last letter gets this column too, so a text of n letters is n * (font.width + 1)
        // columns wide: 45 for the five letters of MERCI.
        b.columns.push_back({});  // a dark column between letters
    }
    return b;
}

// A small plus in an arm, lit or half lit.
void armPlus(Grid& g, int top, int level) {
    // `top` is the first row of the arm: 0 for the upper one, 32 for the lower one. Both bars are
    // two LEDs thick, and the upright one covers rows top + 3 to top + 12.
    for (int i = 3; i < 13; ++i) {
        g.set(top + i, 23, level);
        g.set(top + i, 24, level);
        g.set(top + 7, 16 + i - 3 + 4, level);
        g.set(top + 8, 16 + i - 3 + 4, level);
    }
}

// A message scrolling through the band, a plus beating in each arm.
Frames textScroll(const QString& text) {
    const Banner b = banner(text);
    Frames frames;
    const int width = int(b.columns.size());
    // At shift 0 the text is still wholly beyond the right edge, and at the last shift it has left
    // on the left, so the clip repeats from an empty band to an empty band. MERCI, 45 columns
    // wide, takes shifts 0 to 92, which is 47 frames.
    for (int shift = 0; shift <= width + N; shift += 2) {
        Grid g;
        for (int c = 0; c < N; ++c) {
            // The text column shown at grid column c. At shift 2, column 46 shows text column 0
            // and column 47 shows text column 1; negative values mean the text has not come that
            // far.
            const int src = c + shift - N;
            if (src < 0 || src >= width)
                continue;
            for (int r = 0; r < 16; ++r)
                if (b.columns[size_t(src)][size_t(r)])
                    g.set(16 + r, c);
        }
        // The level changes each time the shift has grown by 8, which is every four frames.
        const int level = (shift / 8) % 2 == 0 ? 2 : 1;
        armPlus(g, 0, level);
        armPlus(g, 32, level);
        frames.push_back(g);
    }
    return frames;
}

// The still version of a message: its first six letters, centred.
Frames textStill(const QString& text) {
    // Trimming comes after the cut, as the cut can end on a space: BONNE JOURNEE gives "BONNE "
    // and then BONNE, which would otherwise be centred with an empty sixth letter.
    const Banner b = banner(text.left(6).trimmed());
    Grid g;
    // The dark column after the last letter is left out, as it would push the text off centre.
    const int width = int(b.columns.size()) - 1;
    // Negative for six letters: 53 columns give (48 - 53) / 2 = -2, and set() drops what hangs
    // over on both sides. Five letters are 44 columns wide and start at column 2.
    const int left = (N - width) / 2;
    for (int c = 0; c < width; ++c)
        for (int r = 0; r < 16; ++r)
            if (b.columns[size_t(c)][size_t(r)])
                g.set(16 + r, left + c);
    armPlus(g, 0, 2);
    armPlus(g, 32, 2);
    return {g};
}

// ---- the animations -------------------------------------------------------

Frames pulsingCross() {
    Frames f;
    for (int t = 0; t < 12; ++t) {
        // One full cosine period over 12 frames: w is 3 at t = 0, 5.5 at t = 3 and 8 at t = 6.
        // Frame 12 would equal frame 0 and is left out, so the loop has no double picture.
        const double w = 3 + 5 * (1 - std::cos(t * 2 * kPi / 12)) / 2;  // arm half-width 3–8
        f.push_back(shape([&](double y, double x) {
            // The distance to the nearer of the two axes; all points within w of either axis
            // together form a cross.
            const double d = std::min(std::fabs(x), std::fabs(y));
            return d < w ? 2 : d < w + 2 ? 1 : 0;
        }));
    }
    return f;
}

// Turns by a quarter in 12 steps of 7.5°. A cross looks the same after 90°, so the last frame runs
// smoothly into the first.
Frames rotatingCross() {
    Frames f;
    for (int t = 0; t < 12; ++t) {
        const double a = t * (kPi / 2) / 12;
        f.push_back(shape([&](double y, double x) {
            // Each point is turned into the axes of the rotated cross; u and v are its distances
            // from those two axes.
            const double u = std::fabs(x * std::cos(a) + y * std::sin(a));
            const double v = std::fabs(-x * std::sin(a) + y * std::cos(a));
            const double d = std::min(u, v);
            return d < 3.5 ? 2 : d < 5 ? 1 : 0;
        }));
    }
    return f;
}

// The arms grow by two LEDs a frame from the centre at their full width of 16 LEDs: offsets below
// 8 are ±0.5 to ±7.5. From a length of 24 on they reach the edge.
Frames growingCross() {
    Frames f;
    for (int t = 0; t <= 12; ++t) {
        const double len = 2 + t * 2;
        f.push_back(shape([&](double y, double x) {
            const bool arm =
                (std::fabs(x) < 8 && std::fabs(y) < len) || (std::fabs(y) < 8 && std::fabs(x) < len);
            return arm ? 2 : 0;
        }));
    }
    // Holds the full cross for one more frame, then a dark frame marks the restart.
    f.push_back(f.back());
    f.push_back(Grid{});
    return f;
}

Frames heart() {
    Frames f;
    // The beat: two steps up, two steps down, then a rest at the smallest size before the loop
    // begins again.
    for (double scale : {8.0, 9.0, 10.0, 9.0, 8.0, 8.0}) {
        f.push_back(shape([&](double y, double x) {
            // Y is turned over because rows grow downwards while the heart curve (X² + Y² - 1)³ -
            // X²Y³ = 0 has its point at negative Y. The + 1 lifts the heart by one row.
            const double X = x / scale, Y = -(y + 1) / scale;
            const double v = std::pow(X * X + Y * Y - 1, 3) - X * X * Y * Y * Y;
            return v <= 0 ? 2 : v < 0.08 ? 1 : 0;
        }));
    }
    return f;
}

Frames star() {
    Frames f;
    for (int t = 0; t < 10; ++t) {
        f.push_back(painted([&](QPainter& p) {
            QPolygonF poly;
            for (int k = 0; k < 10; ++k) {
                // Starts with a tip pointing up. Ten frames turn the star by 72°, the angle
                // between two tips, so the loop closes without a jump.
                const double a = -kPi / 2 + k * kPi / 5 + t * (2 * kPi / 5) / 10;
                // Even corners are the tips at radius 21, odd ones the notches between them at
                // radius 9.
                const double rad = k % 2 == 0 ? 21 : 9;
                poly << QPointF(24 + rad * std::cos(a), 24 + rad * std::sin(a));
            }
            p.setPen(Qt::NoPen);
            p.setBrush(t % 2 == 0 ? Qt::white : QColor(230, 230, 230));
            p.drawPolygon(poly);
        }));
    }
    return f;
}

Frames rain() {
    Frames f;
    // Column and starting position of each drop, the latter in steps of three rows.
    static const int drops[][2] = {{2, 0},  {7, 9},   {12, 4}, {17, 13}, {21, 2}, {25, 10},
                                   {29, 6}, {33, 15}, {38, 1}, {42, 11}, {45, 5}, {19, 7}};
    for (int t = 0; t < 16; ++t) {
        Grid g;
        for (const auto& d : drops)
            for (int k = 0; k < 3; ++k) {
                // A drop falls three rows a frame, so 16 frames bring it round the 48 rows to its
                // start. The drop {7, 9} covers rows 27 to 29 at first and 24 to 26 in the last
                // frame. The lowest of the three cells is the bright one, the others its tail.
                const int row = (d[1] * 3 + t * 3 + k) % N;
                g.set(row, d[0], k == 2 ? 2 : 1);
            }
        f.push_back(g);
    }
    return f;
}

Frames waves() {
    Frames f;
    for (int t = 0; t < 16; ++t) {
        Grid g;
        for (int c = 0; c < N; ++c)
            for (int k = 0; k < 3; ++k) {
                // Two periods fit across the 48 columns, and 16 frames move the phase by one whole
                // period, so the loop is seamless. The heights of 8, 15 and 22 keep the curves
                // within the grid.
                const double y = kMid + (8 + k * 7) * std::sin(c * 2 * kPi / 24 + t * 2 * kPi / 16 + k);
                g.set(int(std::lround(y)), c, k == 0 ? 2 : 1);
            }
        f.push_back(g);
    }
    return f;
}

Frames spiral() {
    return animate(12, [](int t) {
        return shape([&](double y, double x) {
            const double rad = std::hypot(x, y);
            // The radius term bends three straight arms into a spiral. In 12 frames the pattern
            // turns by 2π/3, the distance from one arm to the next, so it meets its own start.
            const double a = angleOf(y, x) + rad / 7 - t * (2 * kPi / 3) / 12;
            // fmod keeps the sign of its first argument, so a period is added and the remainder
            // taken again to get a value from 0 up to 2π/3. An angle of -1 gives -1, then about
            // 1.09, which is dark.
            const double phase = std::fmod(std::fmod(a, 2 * kPi / 3) + 2 * kPi / 3, 2 * kPi / 3);
            return phase < 0.7 ? 2 : phase < 1.0 ? 1 : 0;
        });
    });
}

// Squares of six LEDs slide diagonally by two LEDs a frame. The t / 2 term swaps lit and dark in
// the last two frames: the cell at 0, 0 is lit at t = 0 and 1 and dark at t = 2 and 3.
Frames chequerboard() {
    Frames f;
    for (int t = 0; t < 4; ++t) {
        Grid g;
        for (int r = 0; r < N; ++r)
            for (int c = 0; c < N; ++c)
                g.set(r, c, ((r + t * 2) / 6 + (c + t * 2) / 6 + (t / 2)) % 2 == 0 ? 2 : 0);
        f.push_back(g);
    }
    return f;
}

Frames diamond() {
    return animate(5, [](int t) {
        return shape([&](double y, double x) {
            // Rings of equal |x| + |y| are diamonds. They move outwards by 2 a frame and repeat
            // every 10, so five frames make a full loop.
            const double d = std::fabs(x) + std::fabs(y) - t * 2;
            // The distance is negative near the centre in later frames, hence the second fmod: at
            // x = y = 0.5 and t = 4, d is -7 and m is 3, which is half lit.
            const double m = std::fmod(std::fmod(d, 10) + 10, 10);
            return m < 3 ? 2 : m < 4 ? 1 : 0;
        });
    });
}

Frames snowflake() {
    return animate(6, [](int t) {
        return painted([&](QPainter& p) {
            p.setPen(QPen(Qt::white, 2));
            for (int k = 0; k < 6; ++k) {
                // Six frames of 10° each add up to the 60° between two spokes, after which the
                // flake looks the same.
                const double a = k * kPi / 3 + t * (kPi / 3) / 6;
                const QPointF c(24, 24), tip(24 + 22 * std::cos(a), 24 + 22 * std::sin(a));
                p.drawLine(c, tip);
                const QPointF mid(24 + 13 * std::cos(a), 24 + 13 * std::sin(a));
                for (double side : {-1.0, 1.0}) {
                    // Two side branches leave each spoke at 45°, 13 of its 22 LEDs out from the
                    // centre.
                    const double b = a + side * kPi / 4;
                    p.drawLine(mid, QPointF(mid.x() + 7 * std::cos(b), mid.y() + 7 * std::sin(b)));
                }
            }
        });
    });
}

Frames fireworks() {
    Frames f;
    // The centres of the two bursts, played one after the other with eight frames each.
    const struct { double y, x; } bursts[] = {{18, 24}, {30, 24}};
    for (const auto& b : bursts) {
        for (int t = 0; t < 8; ++t) {
            Grid g;
            // The rocket climbs, then the sparks fly out and fade.
            if (t < 3) {
                // Climbs from the bottom row to the centre of the burst in three frames: rows 37,
                // 27 and 18 for the first rocket.
                g.set(int(47 - (47 - b.y) * (t + 1) / 3), int(b.x));
            } else {
                // The radius grows from 4 at t = 3 to 20 at t = 7. Sparks that pass the edge by
                // then are dropped by set().
                const double rad = (t - 2) * 4;
                for (int k = 0; k < 12; ++k) {
                    // Twelve sparks 30° apart; the second burst is turned by 15° so that it does
                    // not repeat the first one's pattern.
                    const double a = k * kPi / 6 + (b.y < 24 ? 0 : kPi / 12);
                    g.set(int(std::lround(b.y + rad * std::sin(a))),
                          int(std::lround(b.x + rad * std::cos(a))), t < 6 ? 2 : 1);
                    g.set(int(std::lround(b.y + (rad - 2) * std::sin(a))),
                          int(std::lround(b.x + (rad - 2) * std::cos(a))), 1);
                }
            }
            f.push_back(g);
        }
    }
    return f;
}

Frames hygieia() {
    return animate(8, [](int t) {
        return painted([&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            // Qt counts these angles in sixteenths of a degree, anticlockwise from three o'clock,
            // so this is the lower half of the circle.
            p.drawChord(QRectF(12, 6, 24, 24), 180 * 16, 180 * 16);  // the bowl
            p.drawRect(QRectF(22, 18, 4, 18));                       // its stem
            p.drawRect(QRectF(16, 36, 16, 4));                       // its foot
            // The snake winds up the stem.
            p.setPen(QPen(QColor(128, 128, 128), 2));
            // One point for each row makes a smooth line. It is drawn after the bowl and stem, so
            // the half-lit snake passes in front of them.
            QPainterPath snake;
            for (int y = 40; y >= 8; --y) {
                const double x = 24 + 7 * std::sin((y + t) * 2 * kPi / 12);
                if (y == 40)
                    snake.moveTo(x, y);
                else
                    snake.lineTo(x, y);
            }
            p.setBrush(Qt::NoBrush);
            p.drawPath(snake);
        });
    });
}

Frames crossOutline() {
    // The border is worked out once, before the frames: LEDs on the edge of the grid and LEDs with
    // a non-LED among their eight neighbours.
    Grid border;
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c) {
            if (!CrossPreview::isLed(r, c))
                continue;
            // Cells on the grid's edge are settled here and skip the loop below, which therefore
            // asks isLed() for positions inside the grid only.
            bool edge = r == 0 || c == 0 || r == N - 1 || c == N - 1;
            for (int dr = -1; dr <= 1 && !edge; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    if (!CrossPreview::isLed(r + dr, c + dc))
                        edge = true;
            if (edge)
                border.set(r, c);
        }
    Frames f;
    for (int t = 1; t <= 16; ++t)
        f.push_back(shape([&](double y, double x) {
            // shape() took kMid away from the whole row and column numbers; adding it again gives
            // them back exactly, within the range at() needs.
            const int r = int(y + kMid), c = int(x + kMid);
            if (!border.at(r, c))
                return 0;
            // The sweep begins at the middle of the left side and runs clockwise over the top: at
            // t = 4 it has reached the top, at t = 16 it is closed.
            const double a = angleOf(y, x) + kPi;  // 0 … 2π
            return a <= t * 2 * kPi / 16 ? 2 : 0;
        }));
    f.push_back(f.back());
    f.push_back(Grid{});
    return f;
}

Frames sun() {
    return animate(8, [](int t) {
        return shape([&](double y, double x) {
            const double rad = std::hypot(x, y);
            if (rad < 9)
                return 2;
            const double a = wrapAngle(angleOf(y, x) - t * (kPi / 4) / 8);
            // std::remainder rounds to the nearest multiple, so this is the distance to the
            // closest of the eight rays on either side. An angle of 0.8 is about 0.015 from the
            // ray at π/4 and is lit.
            const double ray = std::fabs(std::remainder(a, kPi / 4));
            if (rad > 11 && rad < 22 && ray < 0.12)
                return 2;
            return rad > 11 && rad < 22 && ray < 0.22 ? 1 : 0;
        });
    });
}

Frames christmasTree() {
    Frames f;
    for (int t = 0; t < 4; ++t) {
        Grid g = painted([&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(128, 128, 128));
            for (int tier = 0; tier < 3; ++tier) {
                // Tiers are 14 rows high but only 10 apart, so each overlaps the one above; their
                // half-widths are 8, 13 and 18.
                const double top = 4 + tier * 10, half = 8 + tier * 5;
                p.drawPolygon(
                    QPolygonF{QPointF(24, top), QPointF(24 - half, top + 14), QPointF(24 + half, top + 14)});
            }
            p.setBrush(Qt::white);
            p.drawRect(QRectF(21, 38, 6, 8));
        });
        // Lights blink two by two.
        static const int lights[][2] = {{12, 22}, {17, 27}, {22, 18}, {26, 29},
                                        {30, 21}, {33, 14}, {34, 33}, {28, 24}};
        // Set after the painting so that a light that is off shows as a dark spot in the half-lit
        // tree.
        for (int k = 0; k < 8; ++k)
            g.set(lights[k][0], lights[k][1], (k + t) % 2 == 0 ? 2 : 0);
        g.set(3, 24, 2);  // the star on top
        f.push_back(g);
    }
    return f;
}

Frames snowman() {
    Frames f;
    for (int t = 0; t < 8; ++t) {
        Grid g = painted([&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(24, 36), 10, 10);
            p.drawEllipse(QPointF(24, 20), 7, 7);
            p.setBrush(QColor(128, 128, 128));
            p.drawRect(QRectF(19, 7, 11, 6));  // the hat
        });
        // The eyes are cut out of the white head, so they must come after painted().
        g.set(18, 22, 0);
        g.set(18, 26, 0);  // eyes
        // A flake keeps its column and falls two rows a frame. Snow is set last, so a flake in
        // front of the body shows half lit.
        for (int k = 0; k < 10; ++k)
            g.set((k * 7 + t * 2) % N, (k * 13 + 3) % N, 1);  // snow
        f.push_back(g);
    }
    return f;
}

Frames easterEgg() {
    return animate(8, [](int t) {
        return shape([&](double y, double x) {
            // The upper half is taller (19) than the lower one (16), which makes the egg pointed.
            // They change over where Y is 0, so both halves have the same width at the join.
            const double X = x / 13, Y = (y + 1) / (y < -1 ? 19.0 : 16.0);
            if (X * X + Y * Y > 1)
                return 0;
            // Zig-zag stripes running round the egg.
            const double zig = std::fabs(std::fmod(x + 48 + t, 8) - 4);
            // The 48 keeps the value positive for all rows, so one fmod is enough. The zig-zag has
            // a period of 8 columns, and eight frames shift it by exactly that.
            const double s = std::fmod(y + 48 - zig, 10);
            return s < 3 ? 1 : 2;
        });
    });
}

Frames clover() {
    Frames f;
    for (double grow : {0.8, 0.9, 1.0, 1.0, 0.9, 0.8}) {
        f.push_back(shape([&](double y, double x) {
            // Leaf centres, row offset first. Distance and radius grow by the same factor, so the
            // leaves overlap alike at each size.
            for (const auto& leaf : {std::pair{-7.0, -7.0}, {-7.0, 7.0}, {7.0, -7.0}, {7.0, 7.0}}) {
                const double d = std::hypot(y - leaf.first * grow, x - leaf.second * grow);
                if (d < 7.5 * grow)
                    return 2;
            }
            // Leans right by 0.4 columns a row: at y = 15 its middle is at x = 4. Leaves are
            // tested first and so cover the stem.
            if (y > 5 && y < 22 && std::fabs(x - (y - 5) * 0.4) < 1.2)
                return 1;  // the stem
            return 0;
        }));
    }
    return f;
}

Frames smiley() {
    return animate(6, [](int t) {
        return shape([&](double y, double x) {
            const double rad = std::hypot(x, y);
            if (rad > 19 && rad < 22)
                return 2;
            const bool wink = t == 4;
            if (std::hypot(y + 6, x + 7) < 3)
                return 2;
            // In frame 4 the right eye becomes a flat line, six LEDs wide.
            if (wink ? (std::fabs(y + 6) < 1 && std::fabs(x - 7) < 3) : std::hypot(y + 6, x - 7) < 3)
                return 2;
            if (rad > 9 && rad < 12 && y > 3)
                return 2;  // the smile
            return 0;
        });
    });
}

Frames flashingCross() {
    Grid full = shape([](double, double) { return 2; });
    Grid half = shape([](double, double) { return 1; });
    return {full, full, half, Grid{}};
}

Frames beacon() {
    return animate(16, [](int t) {
        return shape([&](double y, double x) {
            if (std::hypot(x, y) < 4)
                return 2;
            // The angle from the front of the beam, negative behind it. The bright beam is
            // followed by a half-lit tail, and 16 frames make one whole turn.
            const double d = wrapAngle(angleOf(y, x) - t * 2 * kPi / 16);
            return d > -0.35 && d < 0.05 ? 2 : d > -0.8 && d <= -0.35 ? 1 : 0;
        });
    });
}

// The message animations, in the generic (French) version and per language.
struct Message {
    // Becomes the file name, in the same folder as the pictures listed in main(). The two tables
    // must not share a number, or the later clip would replace the earlier one.
    int number;
    const char* generic;
    const char* english;
    const char* dutch;
    const char* italian;
};
const Message kMessages[] = {
    {14, "PHARMACIE", "PHARMACY", "APOTHEEK", "FARMACIA"},
    {15, "OUVERT", "OPEN", "OPEN", "APERTO"},
    {16, "FERME", "CLOSED", "GESLOTEN", "CHIUSO"},
    {17, "DE GARDE", "ON DUTY", "WACHTDIENST", "DI TURNO"},
    {19, "BIENVENUE", "WELCOME", "WELKOM", "BENVENUTI"},
    {20, "BONNE JOURNEE", "HAVE A NICE DAY", "PRETTIGE DAG", "BUONA GIORNATA"},
    {21, "MERCI", "THANK YOU", "DANK U", "GRAZIE"},
    {23, "BONNE ANNEE", "HAPPY NEW YEAR", "GELUKKIG NIEUWJAAR", "BUON ANNO"},
    {24, "JOYEUX NOEL", "MERRY CHRISTMAS", "VROLIJK KERSTFEEST", "BUON NATALE"},
    {25, "JOYEUSES PAQUES", "HAPPY EASTER", "VROLIJK PASEN", "BUONA PASQUA"},
};

// The frame a still version shows: the fullest one.
Grid fullest(const Frames& frames) {
    size_t best = 0;
    // Starts below 0 so that even a wholly dark first frame counts as a candidate.
    int bestLit = -1;
    for (size_t i = 0; i < frames.size(); ++i) {
        int lit = 0;
        for (const auto& row : frames[i].cell)
            for (uint8_t v : row)
                lit += v;
        // Half-lit cells count 1 and lit ones 2. The first of equally full frames wins:
        // growingCross() fills the cross in frames 11 to 13, and 11 is taken.
        if (lit > bestLit) {
            bestLit = lit;
            best = i;
        }
    }
    return frames.empty() ? Grid{} : frames[best];
}

void writeAnimation(const QString& video, int number, const Frames& moving) {
    writeGif(QStringLiteral("%1/%2.gif").arg(video).arg(number), moving);
    writeGif(QStringLiteral("%1/ani_static/%2.gif").arg(video).arg(number), {fullest(moving)});
}

// ---- date, time and temperature clips --------------------------------------

// The LEDs of the simulated cross as a grid (lit or dark).
Grid gridOf(const CrossPreview& cross) {
    Grid g;
    for (int r = 0; r < N; ++r)
        for (int c = 0; c < N; ++c)
            if (CrossPreview::isLed(r, c)) {
                // One pixel stands for each LED, taken one pixel in from the corner of its square
                // in the enlarged preview picture.
                const QRgb px =
                    cross.image().pixel(c * CrossPreview::kPitch + 1, r * CrossPreview::kPitch + 1);
                const int green = qGreen(px);
                g.set(r, c, green > 170 ? 2 : green > 60 ? 1 : 0);
            }
    return g;
}

// Plays one item through the preview engine until it hands over, keeping
// each changed picture.
Frames playEngine(bool inverted, const std::function<void(PreviewEngine&)>& show) {
    CrossPreview cross;
    cross.inverse = inverted;
    cross.crossOption = false;
    // The engine draws into `cross`, which is declared first and so outlives it; the frames are
    // read back from there.
    PreviewEngine engine(cross);
    bool done = false;
    engine.setAutoplay(true);
    // The engine's hand-over ends the loop below. The callback is in place before show(), so a
    // hand-over during that call would be noticed too.
    engine.setProView([&] { done = true; });
    show(engine);
    // The picture before the first tick is kept, so the result has at least one frame and back()
    // below is valid.
    Frames frames{gridOf(cross)};
    qint64 now = 0;
    // Stops at the hand-over, when no timer is left running, or after 2000 ticks, which bounds an
    // effect that would go on for ever.
    for (int tick = 0; tick < 2000 && !done && engine.timer() != PreviewEngine::Timer::None; ++tick) {
        // The clock is simulated: it jumps ahead by the engine's interval, so nothing waits and
        // the clips do not depend on the machine's speed.
        now += engine.interval();
        if (engine.timer() == PreviewEngine::Timer::Effect)
            engine.tickEffect(now);
        else
            engine.tickTextScroll();
        Grid g = gridOf(cross);
        // Ticks without a visible change add no frame, so a pause in the effect lasts just one
        // frame in the GIF.
        if (!(g == frames.back()))
            frames.push_back(std::move(g));
    }
    return frames;
}

// Fixed values rather than the clock's, so that each run shows the same time and date.
const QTime kSampleTime(12, 30);
const QDate kSampleDate(2026, 12, 24);

// "21°C" in the digit font of a font code: the digits, a degree ring and a C.
BandSource temperatureSource(int fontCode) {
    BandSource digits = PreviewEngine::digitSource(QStringLiteral("21"), fontCode);
    const bool large = fontCode == 0x40;
    // The rows the digits' size takes up: from row 4 for 8 high, row 1 for 15 high and row 0 for
    // 16 high. The degree ring and the C line up with these.
    const int top = fontCode == 0x30 ? 1 : large ? 0 : 4;
    const int height = large ? 16 : fontCode == 0x30 ? 15 : 8;
    // Columns added for ring and C. With 12, the ring takes columns 1 to 3 after the digits, the C
    // takes 5 to 10 and the last one stays dark.
    const int extra = large ? 20 : 12;
    BandSource s;
    s.rows = 16;
    s.width = digits.width + extra;
    s.cells.assign(size_t(s.rows * s.width), 0);
    auto set = [&](int r, int c) {
        if (r >= 0 && r < 16 && c >= 0 && c < s.width)
            s.cells[size_t(r * s.width + c)] = 1;
    };
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < digits.width; ++c)
            if (digits.at(r, c))
                set(r, c);
    const int x = digits.width;
    // Degree ring, 3 × 3.
    for (int k = 0; k < 3; ++k) {
        set(top, x + 1 + k);
        set(top + 2, x + 1 + k);
        set(top + k, x + 1);
        set(top + k, x + 3);
    }
    // The C, one or two LEDs thick.
    const int left = x + 5, right = x + extra - 2, bottom = top + height - 1;
    // The second pass thickens the C inwards. Both bars start one column in and the upright skips
    // the end rows, so its outer left corners stay dark and look rounded.
    for (int t = 0; t < (large ? 2 : 1); ++t) {
        for (int c = left + 1; c <= right; ++c) {
            set(top + t, c);
            set(bottom - t, c);
        }
        for (int r = top + 1; r < bottom; ++r)
            set(r, left + t);
    }
    return s;
}

// The effect codes the editor can give a date, time or temperature item.
std::set<int> effectCodes() {
    // A set, so entries that share a code would still give one clip per code, and the files are
    // written in the order of their codes.
    std::set<int> codes;
    for (int entry = 0; entry < 17; ++entry)
        codes.insert(effectCodeForEntry(entry));
    return codes;
}

void writeDateTimeTemperature(const QString& video) {
    const struct {
        int fontCode;
        QChar letter;
    } sizes[] = {{0x20, u'x'}, {0x30, u'z'}, {0x40, u'd'}};
    for (const auto& s : sizes) {
        // Dates: the moving version scrolls the whole date, the still one the short form.
        writeGif(
            QStringLiteral("%1/date/date-%2.gif").arg(video).arg(s.letter),
            playEngine(false, [&](PreviewEngine& e) { e.ShowDateItem(false, s.fontCode, 2, kSampleDate); }),
            40);
        // Still clips are made for the two smaller sizes only, at writeGif's default delay.
        if (s.fontCode != 0x40) {
            writeGif(QStringLiteral("%1/date/date-%2-s.gif").arg(video).arg(s.letter),
                     playEngine(false,
                                [&](PreviewEngine& e) { e.ShowDateItem(true, s.fontCode, 2, kSampleDate); }));
            writeGif(QStringLiteral("%1/time/time-%2-s.gif").arg(video).arg(s.letter),
                     playEngine(false, [&](PreviewEngine& e) {
                         e.ShowTimeItem(1, s.fontCode, 2, 0, kSampleTime, 0);
                     }));
        }
        // The plain and the inverted temperature clips have the same names and differ by folder,
        // temp or temp2.
        for (bool inverted : {false, true}) {
            const QString folder = video + (inverted ? QStringLiteral("/temp2") : QStringLiteral("/temp"));
            if (s.fontCode != 0x40)
                writeGif(QStringLiteral("%1/temp-%2-c-s.gif").arg(folder).arg(s.letter),
                         playEngine(inverted, [&](PreviewEngine& e) {
                             e.ShowDigits(1, s.fontCode, 2, 0, temperatureSource(s.fontCode), 0);
                         }));
        }
        if (s.fontCode == 0x40) {
            // The large size always scrolls.
            writeGif(
                QStringLiteral("%1/time/time-d/time-d.gif").arg(video),
                playEngine(false, [&](PreviewEngine& e) { e.ShowTimeItem(3, 0x40, 2, 0, kSampleTime, 0); }),
                40);
            for (bool inverted : {false, true})
                writeGif(QStringLiteral("%1/%2/temp-d/time-d with c.gif")
                             .arg(video, inverted ? QStringLiteral("temp2") : QStringLiteral("temp")),
                         playEngine(inverted,
                                    [&](PreviewEngine& e) {
                                        e.ShowDigits(3, 0x40, 2, 0, temperatureSource(0x40), 0);
                                    }),
                         40);
            // The largest size has just its scrolling clip, so the effects below are left out for
            // it.
            continue;
        }
        // Three clips for each effect and size: the time, the temperature and the inverted
        // temperature.
        for (int code : effectCodes()) {
            const int delay = 40;
            writeGif(
                QStringLiteral("%1/time/time-%2/time-%2-%3.gif").arg(video).arg(s.letter).arg(code),
                playEngine(false,
                           [&](PreviewEngine& e) { e.ShowTimeItem(code, s.fontCode, 2, 0, kSampleTime, 0); }),
                delay);
            for (bool inverted : {false, true})
                writeGif(QStringLiteral("%1/%2/temp-%3/temp-%3 with c-%4.gif")
                             .arg(video, inverted ? QStringLiteral("temp2") : QStringLiteral("temp"))
                             .arg(s.letter)
                             .arg(code),
                         playEngine(inverted,
                                    [&](PreviewEngine& e) {
                                        e.ShowDigits(code, s.fontCode, 2, 0, temperatureSource(s.fontCode),
                                                     0);
                                    }),
                         delay);
        }
    }
}

// The cross-option clips: the top arm (16 × 16 LEDs) with the built-in cross,
// drawn at the preview's pitch; the second one inverted.
void writeCrossClips(const QString& video) {
    for (bool inverted : {false, true}) {
        // 16 LEDs at 4 pixels each. writeGif() takes grids of one pixel per LED, so this clip is
        // written by hand.
        QImage img(64, 64, QImage::Format_RGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c) {
                // The comparison swaps lit and dark when `inverted` is true.
                const bool lit = (CrossPreview::armCell(r, c, true) == 1) != inverted;
                p.fillRect(c * 4, r * 4, 3, 3, lit ? QColor(0, 255, 0) : QColor(0, 34, 0));
            }
        // Ends the painting before the image goes to the writer, as the painter itself lives on
        // until the end of the loop body.
        p.end();
        const QString path =
            video + (inverted ? QStringLiteral("/cross/cross2.gif") : QStringLiteral("/cross/cross.gif"));
        QDir().mkpath(QFileInfo(path).path());
        GifWriter gif;
        QString error;
        // The first step that fails skips the ones after it, and the clip counts as one failure.
        if (!gif.open(path, 64, 64, &error) || !gif.addFrame(img, 100, &error) || !gif.close(&error)) {
            QTextStream(stderr) << "previewgen: " << error << '\n';
            ++failures;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        QTextStream(stderr) << "usage: previewgen SEED_DIR\n";
        return 2;
    }
    // The argument comes in the system's file name encoding, which decodeName() turns into a
    // QString.
    const QString video = QFile::decodeName(argv[1]) + QStringLiteral("/video");

    const std::pair<int, Frames (*)()> pictures[] = {
        {1, pulsingCross},   {2, rotatingCross}, {3, growingCross}, {4, heart},         {5, star},
        {6, rain},           {7, waves},         {8, spiral},       {9, chequerboard},  {10, diamond},
        {11, snowflake},     {12, fireworks},    {13, hygieia},     {18, crossOutline}, {22, sun},
        {26, christmasTree}, {27, snowman},      {28, easterEgg},   {29, clover},       {30, smiley},
        {41, flashingCross}, {42, beacon},
    };
    for (const auto& [number, make] : pictures)
        writeAnimation(video, number, make());

    const struct {
        const char* folder;
        // A pointer to the member with this language's text, so the loop below can treat all
        // languages alike.
        const char* Message::*text;
    } languages[] = {
        {"english", &Message::english}, {"belgium", &Message::dutch}, {"italian", &Message::italian}};
    for (const Message& m : kMessages) {
        const QString generic = QString::fromLatin1(m.generic);
        writeGif(QStringLiteral("%1/%2.gif").arg(video).arg(m.number), textScroll(generic), 60);
        // Message clips do not go through writeAnimation(): the fullest frame of a scroll could
        // cut the text anywhere, so the still version is drawn on its own.
        writeGif(QStringLiteral("%1/ani_static/%2.gif").arg(video).arg(m.number), textStill(generic));
        for (const auto& l : languages) {
            const QString text = QString::fromLatin1(m.*(l.text));
            const QString folder = video + QStringLiteral("/sanimination/") + QLatin1String(l.folder);
            writeGif(QStringLiteral("%1/%2.gif").arg(folder).arg(m.number), textScroll(text), 60);
            writeGif(QStringLiteral("%1/s/%2.gif").arg(folder).arg(m.number), textStill(text));
        }
    }
    writeDateTimeTemperature(video);
    writeCrossClips(video);
    // The status is 1 if any clip failed, but the others have been tried all the same; a wrong
    // call ends with 2 before anything is written.
    return failures == 0 ? 0 : 1;
}
