#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>

namespace lc {

// Every reader of rendered bitmaps uses this test: lit when red ≥ 160.
inline bool isLit(QRgb pixel) { return qRed(pixel) >= 160; }

// The standard 16-colour palette of 4-bit bitmaps (black, maroon, green,
// olive, navy, purple, teal, silver, grey, red, lime, yellow, blue, fuchsia,
// aqua, white).
const std::array<QRgb, 16>& standardPalette();

// A Windows BMP, 4 bits per pixel with the standard palette; each pixel
// takes the nearest palette colour.
QByteArray encodeBmp4(const QImage& image);
bool writeBmp4(const QString& path, const QImage& image, QString* error = nullptr);

// Reads a BMP (any depth Qt reads) from a file or from memory, converted
// to 32-bit; a null image when it is not a readable BMP or is larger than
// maxPixels.
inline constexpr qint64 kMaxBitmapPixels = 64LL * 1024 * 1024;
QImage readBmp(const QString& path, qint64 maxPixels = kMaxBitmapPixels);
QImage readBmpData(const QByteArray& data, qint64 maxPixels = kMaxBitmapPixels);

}  // namespace lc
