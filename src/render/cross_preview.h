// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <array>
#include <cstdint>

namespace lc {

// The simulated cross of the preview: an LD0 cross of 48 × 48 LEDs (the four
// 16 × 16 corners have none) painted at a pitch of 4 pixels into a 192 × 192
// image, and the band buffer behind its text band (rows 16–31).
class CrossPreview {
public:
    static constexpr int kGrid = 48;
    static constexpr int kPitch = 4;
    static constexpr int kImageSize = kGrid * kPitch;
    static constexpr int kBufferRows = 48;
    static constexpr int kBufferColumns = 64;
    static inline const QColor kLit{0, 255, 0};

    CrossPreview();

    const QImage& image() const { return image_; }

    // Band buffer: rows 0–15 and columns 0–47 are shown; the rest is room
    // for the moving effects. 0 = off, anything else on.
    std::array<std::array<uint8_t, kBufferColumns>, kBufferRows> band{};
    // Effect position and running flag, reset by ClearPreview.
    int position = 0;
    bool running = false;
    // Inverse display (bit 4 of the item's fontbold) and the cross option.
    bool inverse = false;
    bool crossOption = false;

    static bool isLed(int row, int column);

    // Resets the band buffer and the effect state, paints the corners white
    // and every LED dark, then the arms for the cross option.
    void ClearPreview();
    // Paints the top and bottom arms from the 16 × 16 arm pattern: the
    // built-in cross when the option is on, all ones when it is off; a cell
    // is lit when (cell = 1) equals the inverse flag.
    void DrawArms(bool optionOn);
    // Paints one band LED (band row 0–15 is grid row 16–31): lit when
    // (value ≠ 0) differs from the inverse flag.
    void PaintBandCell(int bandRow, int column, int value);
    // Paints one LED in any colour (fade effects use dimmed greens).
    void paintLed(int row, int column, QColor colour);
    // Whether the LED at (row, column) is painted green (lit).
    bool isLedLit(int row, int column) const;

    // The built-in arm pattern as stored: bytes 0–15 columns 0–7 of rows
    // 0–15, bytes 16–31 columns 8–15, most significant bit leftmost.
    static const std::array<uint8_t, 32>& builtInArmPattern();
    static int armCell(int row, int column, bool optionOn);

private:
    QImage image_;
};

}  // namespace lc
