// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures without QtGui: what the device layer, the virtual cross and the
// command line's non-drawing commands need of a bitmap (read a BMP, test a
// pixel, write a PNG), so that they run without loading the GUI libraries.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace lc {

// 0xAARRGGBB, the layout of QRgb.
using Pixel = uint32_t;
inline constexpr int pixelRed(Pixel p) {
    return int((p >> 16) & 0xFF);
}

// Every reader of rendered bitmaps uses this test: lit when red ≥ 160.
inline constexpr bool isLit(Pixel pixel) {
    return pixelRed(pixel) >= 160;
}

// An opaque picture, row after row from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Pixel> pixels;

    Picture() = default;
    Picture(int w, int h, Pixel fill) : width(w), height(h), pixels(size_t(w) * size_t(h), fill) {}
    bool isNull() const { return width <= 0 || height <= 0; }
    Pixel pixel(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    void setPixel(int x, int y, Pixel p) { pixels[size_t(y) * size_t(width) + size_t(x)] = p; }
    const Pixel* row(int y) const { return pixels.data() + size_t(y) * size_t(width); }
    bool operator==(const Picture&) const = default;
};

inline constexpr qint64 kMaxBitmapPixels = 64LL * 1024 * 1024;

// Decodes a Windows BMP: 1, 4 and 8 bits with a palette (uncompressed or
// run-length encoded), 16, 24 and 32 bits (with or without bit fields),
// bottom-up or top-down, every header version. A null picture when the data
// is not a readable BMP or holds more than maxPixels pixels.
Picture decodeBmp(const QByteArray& data, qint64 maxPixels = kMaxBitmapPixels);
Picture readBmpPicture(const QString& path, qint64 maxPixels = kMaxBitmapPixels);

// The picture as a PNG file (8-bit RGB), each pixel drawn as a scale × scale block.
QByteArray encodePng(const Picture& picture, int scale = 1);

}  // namespace lc
