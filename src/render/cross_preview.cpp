// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/cross_preview.h"

#include <QPainter>

namespace lc {

namespace {

// Simulates the cross by painting LEDs straight into one image, which is also the record of what
// is lit: isLedLit reads the colour back from it. LED painting goes through paintLed, while
// ClearPreview lays down the background first and the arms last. The band buffer is separate:
// changing it paints nothing, and PaintBandCell does not store the value it is given. A change to
// inverse or crossOption shows only when the cells concerned are painted again.
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kWhite = 0xFFFFFFFF;

// The arm pattern drawn as rows: '#' holds 1, '.' holds 0.
constexpr const char* kArmRows[16] = {
    "####........####", "####........####", "####..####..####", "####..####..####",
    "......####......", "......####......", "..############..", "..############..",
    "..############..", "..############..", "......####......", "......####......",
    "####..####..####", "####..####..####", "####........####", "####........####",
};

}  // namespace

// Packs the drawn rows into bits once, on first use. Row 2, "####..####..####", becomes 0xF3 in
// byte 2 and 0xCF in byte 18.
const std::array<uint8_t, 32>& CrossPreview::builtInArmPattern() {
    static const std::array<uint8_t, 32> bytes = [] {
        std::array<uint8_t, 32> b{};
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < 16; ++c)
                if (kArmRows[r][c] == '#')
                    b[size_t((c / 8) * 16 + r)] |= uint8_t(0x80 >> (c % 8));
        return b;
    }();
    return bytes;
}

// Row and column must be 0–15, as neither is checked here.
int CrossPreview::armCell(int row, int column, bool optionOn) {
    if (!optionOn)
        return 1;
    const uint8_t byte = builtInArmPattern()[size_t((column / 8) * 16 + row)];
    return (byte & (0x80 >> (column % 8))) ? 1 : 0;
}

CrossPreview::CrossPreview() : image_(kImageSize, kImageSize, QImage::Format_RGB32) {
    ClearPreview();
}

bool CrossPreview::isLed(int row, int column) {
    return (row >= 16 && row <= 31) || (column >= 16 && column <= 31);
}

void CrossPreview::paintLed(int row, int column, QColor colour) {
    if (row < 0 || row >= kGrid || column < 0 || column >= kGrid)
        return;
    const QRgb rgb = colour.rgb();
    // An LED fills 3 × 3 pixels of its 4 × 4 cell, leaving the left column and the bottom row as
    // the gap.
    for (int y = 4 * row; y < 4 * row + 3; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image_.scanLine(y));
        for (int x = 4 * column + 1; x < 4 * column + 4; ++x)
            line[x] = rgb;
    }
}

bool CrossPreview::isLedLit(int row, int column) const {
    // Samples the middle pixel of the LED. Only the exact kLit colour counts, so a dimmed green
    // reads as unlit.
    return image_.pixel(4 * column + 2, 4 * row + 1) == kLit.rgb();
}

void CrossPreview::ClearPreview() {
    for (auto& r : band)
        r.fill(0);
    position = 0;
    running = false;
    image_.fill(kBlack);
    {
        // The block ends the painter before paintLed writes to the scan lines directly.
        QPainter p(&image_);
        for (const QRect& corner :
             {QRect(0, 0, 64, 64), QRect(128, 0, 64, 64), QRect(0, 128, 64, 64), QRect(128, 128, 64, 64)})
            p.fillRect(corner, Qt::white);
    }
    for (int r = 0; r < kGrid; ++r)
        for (int c = 0; c < kGrid; ++c)
            paintLed(r, c, isLed(r, c) ? QColor::fromRgb(kBlack) : QColor::fromRgb(kWhite));
    DrawArms(crossOption);
}

void CrossPreview::DrawArms(bool optionOn) {
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 16; ++j) {
            // Without inverse the 0 cells light up, so the option turned off, with its cells of 1,
            // leaves the arms dark.
            const bool lit = (armCell(i, j, optionOn) == 1) == inverse;
            const QColor colour = lit ? kLit : QColor(Qt::black);
            paintLed(i, 16 + j, colour);
            paintLed(32 + i, 16 + j, colour);
        }
    }
}

void CrossPreview::PaintBandCell(int bandRow, int column, int value) {
    const bool lit = (value != 0) != inverse;
    paintLed(16 + bandRow, column, lit ? kLit : QColor(Qt::black));
}

}  // namespace lc
