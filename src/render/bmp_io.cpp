// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/bmp_io.h"

#include "settings/file_writes.h"

#include <QFile>
#include <QtEndian>

namespace lc {

// Encodes images as 4-bit BMP files and moves pixels between Picture and QImage. For writing,
// writeBmp4 passes the bytes built by encodeBmp4 to writeFileReplacing, and the encoder turns each
// pixel into a palette index with nearestIndex. For reading, the BMP is decoded to a Picture first
// and toImage makes the QImage from it. The order of the palette entries matters: the file's
// colour table is written from it and nearestIndex returns positions in it.
const std::array<QRgb, 16>& standardPalette() {
    static const std::array<QRgb, 16> palette = {
        qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
        qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
        qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
        qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
    };
    return palette;
}

namespace {

int nearestIndex(QRgb c) {
    // Rendered bitmaps are almost all black and pure red: answer those first.
    const QRgb rgb = c & 0xFFFFFF;
    // The two shortcuts return fixed positions, so black must stay entry 0 and pure red entry 9 of
    // the palette. Alpha is masked off before the test.
    if (rgb == 0)
        return 0;
    if (rgb == 0xFF0000)
        return 9;
    int best = 0;
    int bestDist = INT_MAX;
    const auto& pal = standardPalette();
    for (int i = 0; i < 16; ++i) {
        const int dr = qRed(c) - qRed(pal[i]);
        const int dg = qGreen(c) - qGreen(pal[i]);
        const int db = qBlue(c) - qBlue(pal[i]);
        const int d = dr * dr + dg * dg + db * db;
        // The strict comparison lets the lower index win a tie: (64, 64, 64) is 12288 away from
        // both black and grey (128, 128, 128), and becomes 0.
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

// BMP fields are little-endian whatever the host's byte order.
void put16(char* p, quint16 v) {
    qToLittleEndian(v, p);
}
void put32(char* p, quint32 v) {
    qToLittleEndian(v, p);
}

}  // namespace

QByteArray encodeBmp4(const QImage& source) {
    // The loop below reads scan lines as QRgb, so other formats are converted to 32 bits a pixel
    // first.
    const QImage image = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    // Two pixels share a byte and rows are padded to a multiple of 4 bytes: 50 pixels need 25
    // bytes and take 28.
    const int rowBytes = ((w + 1) / 2 + 3) & ~3;
    const quint32 headerSize = 14 + 40 + 16 * 4;
    const quint32 fileSize = headerSize + quint32(rowBytes) * quint32(h);
    // The zero fill supplies the reserved header field and the row padding, and the OR that packs
    // the pixels depends on it.
    QByteArray out(static_cast<qsizetype>(fileSize), '\0');
    char* d = out.data();
    d[0] = 'B';
    d[1] = 'M';
    put32(d + 2, fileSize);
    put32(d + 10, headerSize);
    put32(d + 14, 40);
    put32(d + 18, quint32(w));
    // A positive height declares the rows bottom-up, matching the order written below.
    put32(d + 22, quint32(h));
    put16(d + 26, 1);
    put16(d + 28, 4);
    put32(d + 30, 0);  // no compression
    put32(d + 34, quint32(rowBytes) * quint32(h));
    put32(d + 38, 3780);  // 96 dpi
    put32(d + 42, 3780);
    put32(d + 46, 16);
    put32(d + 50, 16);
    const auto& pal = standardPalette();
    for (int i = 0; i < 16; ++i) {
        char* e = d + 54 + 4 * i;
        // Colour table entries are stored blue, green, red, then a zero byte.
        e[0] = char(qBlue(pal[i]));
        e[1] = char(qGreen(pal[i]));
        e[2] = char(qRed(pal[i]));
        e[3] = 0;
    }
    for (int y = 0; y < h; ++y) {
        // Rows are stored bottom-up, two pixels a byte, the left one high.
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* row = reinterpret_cast<unsigned char*>(d + headerSize + quint32(rowBytes) * quint32(h - 1 - y));
        for (int x = 0; x < w; ++x) {
            const int idx = nearestIndex(line[x]);
            // Pixel 4 goes to the high half of byte 2, pixel 5 to its low half.
            row[x / 2] |= (x % 2 == 0) ? (idx << 4) : idx;
        }
    }
    return out;
}

bool writeBmp4(const QString& path, const QImage& image, QString* error) {
    // Replaced whole or not at all; a working bitmap need not wait for the disk.
    QString why;
    if (!writeFileReplacing(path, encodeBmp4(image), &why, Durability::Flushed)) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(why);
        return false;
    }
    return true;
}

QImage toImage(const Picture& picture) {
    if (picture.isNull())
        return {};
    QImage img(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y)
        std::copy_n(picture.row(y), picture.width, reinterpret_cast<QRgb*>(img.scanLine(y)));
    return img;
}

Picture toPicture(const QImage& image) {
    if (image.isNull())
        return {};
    // The conversion gives one QRgb per pixel, so rows can be copied straight into the Picture,
    // where row y starts at y × width without padding.
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    Picture out(img.width(), img.height(), 0);
    for (int y = 0; y < img.height(); ++y)
        std::copy_n(reinterpret_cast<const QRgb*>(img.constScanLine(y)), img.width(),
                    out.pixels.data() + size_t(y) * size_t(img.width()));
    return out;
}

QImage readBmp(const QString& path, qint64 maxPixels) {
    return toImage(readBmpPicture(path, maxPixels));
}

QImage readBmpData(const QByteArray& data, qint64 maxPixels) {
    return toImage(decodeBmp(data, maxPixels));
}

}  // namespace lc
