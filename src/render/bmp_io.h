// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "render/picture.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>

namespace lc {

// The standard 16-colour palette of 4-bit bitmaps (black, maroon, green,
// olive, navy, purple, teal, silver, grey, red, lime, yellow, blue, fuchsia,
// aqua, white).
const std::array<QRgb, 16>& standardPalette();

// A Windows BMP, 4 bits per pixel with the standard palette; each pixel
// takes the nearest palette colour.
QByteArray encodeBmp4(const QImage& image);
bool writeBmp4(const QString& path, const QImage& image, QString* error = nullptr);

// A picture as a 32-bit image, and back.
QImage toImage(const Picture& picture);
Picture toPicture(const QImage& image);

// Reads a BMP (as decodeBmp) from a file or from memory as a 32-bit image;
// a null image when it is not a readable BMP or is larger than maxPixels.
QImage readBmp(const QString& path, qint64 maxPixels = kMaxBitmapPixels);
QImage readBmpData(const QByteArray& data, qint64 maxPixels = kMaxBitmapPixels);

}  // namespace lc
