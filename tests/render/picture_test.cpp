// SPDX-License-Identifier: GPL-3.0-or-later
// The QtGui-free BMP reader is held to Qt's own BMP reader, file by file.

#include "render/picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QtEndian>

namespace lc {
namespace {

void put16(QByteArray& b, uint32_t v) {
    b.append(char(v & 0xFF));
    b.append(char((v >> 8) & 0xFF));
}
void put32(QByteArray& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"  // the table names only what each case changes

struct BmpCase {
    const char* name;
    int infoSize = 40;
    int width = 5;
    int height = 3;
    int bits = 24;
    uint32_t compression = 0;
    int colours = 0;              // biClrUsed
    std::vector<uint32_t> masks;  // written after a 40-byte header, or inside a larger one
    QByteArray pixels;            // empty: random rows of the right size
    int planes = 1;
    bool zeroOffset = false;  // a writer that leaves the pixel offset 0
    int truncateBy = 0;
};

// A BMP written from its parts, with the test's own idea of the layout.
QByteArray makeBmp(const BmpCase& s, QRandomGenerator& rng) {
    QByteArray info;
    if (s.infoSize == 12) {
        put32(info, 12);
        put16(info, uint32_t(s.width));
        put16(info, uint32_t(s.height) & 0xFFFF);
        put16(info, uint32_t(s.planes));
        put16(info, uint32_t(s.bits));
    } else {
        put32(info, uint32_t(s.infoSize));
        put32(info, uint32_t(s.width));
        put32(info, uint32_t(s.height));
        put16(info, uint32_t(s.planes));
        put16(info, uint32_t(s.bits));
        put32(info, s.compression);
        put32(info, 0);
        put32(info, 2835);
        put32(info, 2835);
        put32(info, uint32_t(s.colours));
        put32(info, 0);
        for (size_t i = 0; i < s.masks.size() && info.size() < s.infoSize; ++i)
            put32(info, s.masks[i]);
        while (info.size() < s.infoSize)
            info.append('\0');
        if (s.infoSize == 40)
            for (uint32_t m : s.masks)
                put32(info, m);
    }
    QByteArray palette;
    if (s.bits <= 8) {
        const int n = s.colours ? s.colours : 1 << s.bits;
        for (int i = 0; i < n; ++i) {
            const uint32_t c = rng.generate();
            palette.append(char(c & 0xFF)).append(char((c >> 8) & 0xFF)).append(char((c >> 16) & 0xFF));
            if (s.infoSize != 12)
                palette.append('\0');
        }
    }
    QByteArray pixels = s.pixels;
    if (pixels.isEmpty()) {
        const int stride = ((s.width * s.bits + 31) / 32) * 4;
        for (int i = 0; i < stride * std::abs(s.height); ++i)
            pixels.append(char(rng.bounded(256)));
    }
    const uint32_t offset = uint32_t(14 + info.size() + palette.size());
    QByteArray file("BM");
    put32(file, uint32_t(14 + info.size() + palette.size() + pixels.size()));
    put32(file, 0);
    put32(file, s.zeroOffset ? 0 : offset);
    file += info + palette + pixels;
    file.chop(s.truncateBy);
    return file;
}

QImage qtRead(const QByteArray& data) {
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    QImage img;
    if (!reader.read(&img))
        return {};
    return img.convertToFormat(QImage::Format_RGB32);
}

// Where the two readers part: "" when they agree.
std::string difference(const QByteArray& data) {
    const Picture ours = decodeBmp(data);
    const QImage qt = qtRead(data);
    if (ours.isNull() != qt.isNull())
        return ours.isNull() ? "only Qt reads it" : "only ours reads it";
    if (ours.isNull())
        return {};
    if (ours.width != qt.width() || ours.height != qt.height())
        return "sizes differ";
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x)
            if (ours.pixel(x, y) != qt.pixel(x, y))
                return QStringLiteral("pixel (%1,%2): ours %3, Qt %4")
                    .arg(x)
                    .arg(y)
                    .arg(ours.pixel(x, y), 8, 16)
                    .arg(qt.pixel(x, y), 8, 16)
                    .toStdString();
    return {};
}

QByteArray bytes(std::initializer_list<int> v) {
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

const std::vector<BmpCase>& bmpCases() {
    static const std::vector<BmpCase> table = {
        {.name = "1 bit", .width = 13, .bits = 1},
        {.name = "4 bits (what the program writes)", .width = 96, .height = 16, .bits = 4},
        {.name = "4 bits, odd width", .width = 7, .bits = 4},
        {.name = "4 bits, short palette", .width = 6, .bits = 4, .colours = 3},
        {.name = "8 bits", .width = 9, .bits = 8},
        {.name = "8 bits, 20 colours", .width = 9, .bits = 8, .colours = 20},
        {.name = "24 bits", .width = 7, .bits = 24},
        {.name = "24 bits, top-down", .width = 7, .height = -4, .bits = 24},
        {.name = "32 bits", .width = 4, .bits = 32},
        {.name = "16 bits, 5-5-5", .width = 5, .bits = 16},
        {.name = "16 bits, 5-6-5 fields",
         .width = 5,
         .bits = 16,
         .compression = 3,
         .masks = {0xF800, 0x07E0, 0x001F}},
        {.name = "32 bits, fields",
         .width = 3,
         .bits = 32,
         .compression = 3,
         .masks = {0xFF0000, 0xFF00, 0xFF}},
        {.name = "V4 header, 24 bits", .infoSize = 108, .width = 6, .bits = 24},
        {.name = "V5 header, 32-bit fields",
         .infoSize = 124,
         .width = 6,
         .bits = 32,
         .compression = 3,
         .masks = {0xFF0000, 0xFF00, 0xFF, 0}},
        {.name = "V5 header, 4 bits", .infoSize = 124, .width = 10, .bits = 4},
        {.name = "OS/2 header, 8 bits", .infoSize = 12, .width = 6, .bits = 8},
        {.name = "OS/2 header, 24 bits", .infoSize = 12, .width = 6, .bits = 24},
        {.name = "pixel offset left 0", .width = 6, .bits = 8, .zeroOffset = true},
        // Runs that fill every pixel (Qt leaves pixels a run skips undefined).
        {.name = "RLE8: runs, absolute, end of line, end",
         .width = 8,
         .height = 3,
         .bits = 8,
         .compression = 1,
         .pixels = bytes({3, 5, 0, 3, 7, 8, 9, 0, 2, 4, 0, 0, 8, 2, 0, 0, 0, 4, 1, 2, 3, 4, 4, 6, 0, 1})},
        {.name = "RLE8 ending inside an absolute run",
         .width = 8,
         .height = 2,
         .bits = 8,
         .compression = 1,
         .pixels = bytes({2, 5, 0, 6, 1, 2})},
        {.name = "RLE4: runs, absolute, end of line, end",
         .width = 8,
         .height = 3,
         .bits = 4,
         .compression = 2,
         .pixels = bytes({5, 0x3A, 3, 0x44, 0, 0, 0, 5, 0x12, 0x34, 0x50, 0, 3, 0x11, 0, 0, 8, 0xF1, 0, 1})},
        {.name = "two planes", .width = 8, .bits = 24, .planes = 2},
        {.name = "12 bits", .width = 8, .bits = 12},
        {.name = "RLE8 with 24 bits", .width = 8, .bits = 24, .compression = 1},
        {.name = "zero width", .width = 0, .bits = 24},
        {.name = "zero height", .height = 0, .bits = 24},
    };
    return table;
}

// Qt reads what it has of a file cut short; ours refuses it whole (a cross
// must not get a picture half black), and reads fields wider than 8 bits by
// their top 8 bits (Qt reads them as black).
TEST(Picture, ACutFileIsRefusedAndWideFieldsKeepTheirTopBits) {
    QRandomGenerator rng(5);
    const QByteArray whole = makeBmp({.name = "24 bits", .width = 8, .bits = 24}, rng);
    EXPECT_FALSE(decodeBmp(whole).isNull());
    EXPECT_TRUE(decodeBmp(whole.chopped(1)).isNull());
    EXPECT_FALSE(qtRead(whole.chopped(1)).isNull());

    // One pixel, red 0x3FF, green 0x200, blue 0x001 in 10-bit fields.
    const QByteArray wide = makeBmp({.name = "10-10-10",
                                     .width = 1,
                                     .height = 1,
                                     .bits = 32,
                                     .compression = 3,
                                     .masks = {0x3FF00000, 0x000FFC00, 0x000003FF},
                                     .pixels = bytes({0x01, 0x00, 0xF8, 0x3F})},
                                    rng);
    const Picture p = decodeBmp(wide);
    ASSERT_FALSE(p.isNull());
    EXPECT_EQ(p.pixel(0, 0), 0xFFFF8000u);
}

TEST(Picture, EveryKindOfBmpReadsAsQtReadsIt) {
    QRandomGenerator rng(7);
    for (const BmpCase& s : bmpCases())
        EXPECT_EQ(difference(makeBmp(s, rng)), "") << s.name;
}

// Damaged files: ours may refuse what Qt takes (a cut file), but it never
// reads what Qt refuses, what both read is the same picture, and nothing
// crashes or reads out of bounds (the sanitizer build runs this too).
TEST(Picture, DamagedFilesNeverReadDifferentlyFromQt) {
    QRandomGenerator rng(11);
    // Damaged sizes stay small for both readers.
    constexpr qint64 kPixels = 1 << 20;
    const int qtLimit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(16);
    int bothRead = 0;
    for (const BmpCase& s : bmpCases()) {
        const QByteArray good = makeBmp(s, rng);
        for (int n = 0; n < 1000; ++n) {
            QByteArray bad = good;
            for (int k = 0; k < 1 + int(rng.bounded(3)); ++k)
                bad[rng.bounded(int(bad.size()))] = char(rng.bounded(256));
            if (rng.bounded(4) == 0)
                bad.truncate(rng.bounded(int(bad.size())));
            const Picture ours = decodeBmp(bad, kPixels);
            const QImage qt = qtRead(bad);
            EXPECT_TRUE(ours.isNull() || !qt.isNull())
                << s.name << ", damaged copy " << n << ": only ours reads it";
            // A damaged run may skip pixels, which Qt leaves undefined; damaged
            // bit fields may be wider than 8 bits, which Qt reads as black.
            const uint32_t compression = qFromLittleEndian<quint32>(bad.constData() + 30);
            if (ours.isNull() || qt.isNull() || (s.infoSize != 12 && compression != 0))
                continue;
            ++bothRead;
            EXPECT_EQ(difference(bad), "") << s.name << ", damaged copy " << n;
        }
    }
    QImageReader::setAllocationLimit(qtLimit);
    EXPECT_GT(bothRead, 3000);
}

// What a run skips (a move, a line ended early, the end of the picture)
// keeps the first colour of the palette.
TEST(Picture, PixelsTheRunsSkipKeepTheFirstColour) {
    QRandomGenerator rng(2);
    // 8 × 3, bottom line first: 2 × index 5, end of line; move (1, 1), 1 × index 7; end.
    const QByteArray f = makeBmp({.name = "RLE8 with skips",
                                  .width = 8,
                                  .height = 3,
                                  .bits = 8,
                                  .compression = 1,
                                  .colours = 8,
                                  .pixels = bytes({2, 5, 0, 0, 0, 2, 1, 1, 1, 7, 0, 1})},
                                 rng);
    const Picture p = decodeBmp(f);
    ASSERT_FALSE(p.isNull());
    // The palette as the file holds it: 4 bytes an entry after the 54 bytes of headers.
    auto colour = [&](int i) {
        const int at = 54 + 4 * i;
        return 0xFF000000u | uint32_t(uchar(f[at + 2])) << 16 | uint32_t(uchar(f[at + 1])) << 8 |
               uchar(f[at]);
    };
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 8; ++x) {
            const int index = (y == 2 && x < 2) ? 5 : (y == 0 && x == 1) ? 7 : 0;
            EXPECT_EQ(p.pixel(x, y), colour(index)) << x << ',' << y;
        }
}

TEST(Picture, NotABmpOrTooLargeReadsAsNothing) {
    QRandomGenerator rng(3);
    const QByteArray bmp = makeBmp({.name = "24 bits", .width = 40, .height = 30, .bits = 24}, rng);
    EXPECT_FALSE(decodeBmp(bmp).isNull());
    EXPECT_TRUE(decodeBmp(bmp, 40 * 30 - 1).isNull());
    EXPECT_FALSE(decodeBmp(bmp, 40 * 30).isNull());
    EXPECT_TRUE(decodeBmp(QByteArray("\x89PNG\r\n\x1a\n", 8)).isNull());
    // A palette larger than the depth allows, or cut short by the end of the file.
    const QByteArray pal = makeBmp({.name = "4 bits", .width = 4, .height = 1, .bits = 4}, rng);
    QByteArray tooMany = pal;
    tooMany[46] = char(17);
    EXPECT_TRUE(decodeBmp(tooMany).isNull());
    EXPECT_TRUE(decodeBmp(pal.left(54 + 4 * 15)).isNull());
    EXPECT_TRUE(decodeBmp({}).isNull());
    EXPECT_TRUE(readBmpPicture(QStringLiteral("/nonexistent/picture.bmp")).isNull());
}

TEST(Picture, PngShowsEveryPixelAsABlockOfTheScale) {
    Picture p(3, 2, 0xFF000000);
    p.setPixel(0, 0, 0xFF00FF00);
    p.setPixel(2, 1, 0xFF123456);
    for (int scale : {1, 4}) {
        const QImage png = QImage::fromData(encodePng(p, scale), "PNG");
        ASSERT_EQ(png.size(), QSize(3 * scale, 2 * scale)) << scale;
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x)
                EXPECT_EQ(png.pixel(x, y), p.pixel(x / scale, y / scale))
                    << x << ',' << y << " scale " << scale;
    }
    EXPECT_TRUE(encodePng(Picture()).isEmpty());
}

}  // namespace
}  // namespace lc
