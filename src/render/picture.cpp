// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/picture.h"

#include "settings/crc32.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <bit>

namespace lc {

namespace {

constexpr int kFileHeaderSize = 14;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;

constexpr Pixel opaque(int r, int g, int b) {
    return 0xFF000000u | (uint32_t(r) << 16) | (uint32_t(g) << 8) | uint32_t(b);
}

// A little-endian reader that answers 0 past the end; callers check sizes first.
struct Bytes {
    const uchar* p;
    qsizetype size;
    uint32_t u8(qsizetype at) const { return at >= 0 && at < size ? p[at] : 0; }
    uint32_t u16(qsizetype at) const {
        return at >= 0 && at + 2 <= size ? qFromLittleEndian<quint16>(p + at) : 0;
    }
    uint32_t u32(qsizetype at) const {
        return at >= 0 && at + 4 <= size ? qFromLittleEndian<quint32>(p + at) : 0;
    }
};

// One colour channel of a bit-field pixel, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (mask == 0)
            return;
        shift = std::countr_zero(mask);
        max = mask >> shift;
        // Only the contiguous low bits of the field count.
        max = (max & (max + 1)) == 0 ? max : (1u << std::countr_one(max)) - 1;
    }
    int operator()(uint32_t v) const {
        if (max == 0)
            return 0;
        const uint32_t x = (v >> shift) & max;
        // Narrow fields widen as Windows does (5 bits: 31 → 248); wide ones keep their top 8 bits.
        const int bits = std::bit_width(max);
        return bits >= 8 ? int(x >> (bits - 8)) : int(x << (8 - bits));
    }
};

struct Header {
    int width = 0;
    int height = 0;
    bool topDown = false;
    int bits = 0;
    uint32_t compression = kRgb;
    uint32_t colours = 0;
    uint32_t masks[3] = {0, 0, 0};
    qsizetype paletteAt = 0;
    int paletteEntrySize = 4;
};

bool readHeader(const Bytes& b, Header* h) {
    if (b.size < kFileHeaderSize + 12 || b.u8(0) != 'B' || b.u8(1) != 'M')
        return false;
    const uint32_t infoSize = b.u32(14);
    constexpr qsizetype at = kFileHeaderSize;
    if (infoSize == 12) {
        h->width = int(b.u16(at + 4));
        h->height = int(int16_t(b.u16(at + 6)));
        if (b.u16(at + 8) != 1)
            return false;
        h->bits = int(b.u16(at + 10));
        h->paletteEntrySize = 3;
    } else if (infoSize == 40 || infoSize == 64 || infoSize == 108 || infoSize == 124) {
        if (b.size < at + qsizetype(infoSize))
            return false;
        h->width = int(int32_t(b.u32(at + 4)));
        const int32_t height = int32_t(b.u32(at + 8));
        if (height == INT32_MIN)
            return false;
        h->topDown = height < 0;
        h->height = h->topDown ? -height : height;
        if (b.u16(at + 12) != 1)
            return false;
        h->bits = int(b.u16(at + 14));
        h->compression = b.u32(at + 16);
        h->colours = b.u32(at + 32);
    } else {
        return false;
    }
    h->paletteAt = at + qsizetype(infoSize);
    if (h->compression == kBitfields) {
        // The masks sit inside the larger headers, after the plain one.
        const qsizetype masksAt = at + 40;
        if (infoSize == 40) {
            if (b.size < masksAt + 12)
                return false;
            h->paletteAt += 12;
        }
        for (int i = 0; i < 3; ++i)
            h->masks[i] = b.u32(masksAt + 4 * i);
    }
    const bool depthOk =
        h->bits == 1 || h->bits == 4 || h->bits == 8 || h->bits == 16 || h->bits == 24 || h->bits == 32;
    const bool compressionOk = h->compression == kRgb || (h->compression == kRle8 && h->bits == 8) ||
                               (h->compression == kRle4 && h->bits == 4) ||
                               (h->compression == kBitfields && (h->bits == 16 || h->bits == 32));
    // Run-length pictures are bottom-up only.
    return depthOk && compressionOk && h->width > 0 && h->height > 0 &&
           !(h->topDown && (h->compression == kRle8 || h->compression == kRle4));
}

// Entries the palette holds in the file: as many as the header says, else all.
uint32_t paletteCount(const Header& h) {
    if (h.bits > 8)
        return 0;
    return h.colours == 0 ? 1u << h.bits : h.colours;
}

// The palette, always full size (entries the file leaves out are black);
// empty when the file's palette is larger than its depth allows or cut short.
std::vector<Pixel> readPalette(const Bytes& b, const Header& h) {
    const uint32_t count = paletteCount(h);
    if (h.bits > 8 || count > (1u << h.bits) || h.paletteAt + qsizetype(count) * h.paletteEntrySize > b.size)
        return {};
    std::vector<Pixel> palette(size_t(1) << h.bits, opaque(0, 0, 0));
    for (uint32_t i = 0; i < count; ++i) {
        const qsizetype at = h.paletteAt + qsizetype(i) * h.paletteEntrySize;
        palette[i] = opaque(int(b.u8(at + 2)), int(b.u8(at + 1)), int(b.u8(at)));
    }
    return palette;
}

// Uncompressed rows, `stride` bytes each, all present.
void readRows(const Bytes& b, qsizetype dataAt, qsizetype stride, const Header& h,
              const std::vector<Pixel>& palette, Picture* out) {
    uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (h.bits == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    if (h.compression == kBitfields)
        std::copy(std::begin(h.masks), std::end(h.masks), masks);
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
    for (int row = 0; row < h.height; ++row) {
        const uchar* line = b.p + dataAt + stride * row;
        Pixel* dst = out->pixels.data() + size_t(h.topDown ? row : h.height - 1 - row) * size_t(h.width);
        for (int x = 0; x < h.width; ++x) {
            switch (h.bits) {
                case 1:
                    dst[x] = palette[(line[x >> 3] >> (7 - (x & 7))) & 1];
                    break;
                case 4:
                    dst[x] = palette[(line[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
                    break;
                case 8:
                    dst[x] = palette[line[x]];
                    break;
                case 24:
                    dst[x] = opaque(line[3 * x + 2], line[3 * x + 1], line[3 * x]);
                    break;
                default: {
                    const uint32_t v = h.bits == 16 ? qFromLittleEndian<quint16>(line + 2 * x)
                                                    : qFromLittleEndian<quint32>(line + 4 * x);
                    dst[x] = opaque(red(v), green(v), blue(v));
                }
            }
        }
    }
}

// Run-length encoded rows (8 or 4 bits), bottom-up; what the runs leave out
// keeps the first palette colour. False when the data ends before the
// picture does (inside a run, or before the end mark and the last line).
bool readRuns(const Bytes& b, qsizetype at, const Header& h, const std::vector<Pixel>& palette,
              Picture* out) {
    const bool four = h.compression == kRle4;
    int x = 0;
    int y = h.height - 1;
    // Pixels past the end of a line are dropped (x stops at the width).
    auto put = [&](uint32_t index) {
        if (x < h.width) {
            out->setPixel(x, y, palette[index]);
            ++x;
        }
    };
    while (at + 2 <= b.size && y >= 0) {
        const uint32_t count = b.u8(at);
        const uint32_t value = b.u8(at + 1);
        at += 2;
        if (count > 0) {
            for (uint32_t i = 0; i < count; ++i)
                put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            --y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (at + 2 > b.size)
                return false;
            x = std::min(x + int(b.u8(at)), h.width);
            y -= int(b.u8(at + 1));
            at += 2;
        } else {
            const qsizetype bytes = four ? (value + 1) / 2 : value;
            if (at + bytes > b.size)
                return false;
            for (uint32_t i = 0; i < value; ++i)
                put(four ? ((i & 1) ? b.u8(at + i / 2) & 0x0F : b.u8(at + i / 2) >> 4) : b.u8(at + i));
            at += bytes + (bytes & 1);
        }
    }
    return y < 0;
}

void appendBigEndian(QByteArray& out, uint32_t v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& body) {
    appendBigEndian(out, uint32_t(body.size()));
    const QByteArray typed = QByteArray(type, 4) + body;
    out += typed;
    appendBigEndian(out, crc32(typed));  // PNG chunks carry a CRC-32
}

}  // namespace

Picture decodeBmp(const QByteArray& data, qint64 maxPixels) {
    const Bytes b{reinterpret_cast<const uchar*>(data.constData()), data.size()};
    Header h;
    if (!readHeader(b, &h) || qint64(h.width) * h.height > maxPixels)
        return {};
    const std::vector<Pixel> palette = readPalette(b, h);
    if (h.bits <= 8 && palette.empty())
        return {};
    // The pixels start where the file header says, unless that points into
    // the headers or the palette (some writers leave it 0): then right after
    // the palette.
    const qsizetype paletteEnd = h.paletteAt + qsizetype(paletteCount(h)) * h.paletteEntrySize;
    const qsizetype dataAt = std::max(qsizetype(b.u32(10)), paletteEnd);
    const bool runs = h.compression == kRle8 || h.compression == kRle4;
    // Uncompressed rows must all be there before anything is allocated.
    const qsizetype stride = ((qsizetype(h.width) * h.bits + 31) / 32) * 4;
    if (!runs && stride * h.height > b.size - dataAt)
        return {};
    Picture out(h.width, h.height, palette.empty() ? opaque(0, 0, 0) : palette[0]);
    if (!runs)
        readRows(b, dataAt, stride, h, palette, &out);
    else if (!readRuns(b, dataAt, h, palette, &out))
        return {};
    return out;
}

Picture readBmpPicture(const QString& path, qint64 maxPixels) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decodeBmp(file.readAll(), maxPixels);
}

QByteArray encodePng(const Picture& picture, int scale) {
    if (picture.isNull() || scale < 1)
        return {};
    const int w = picture.width * scale;
    const int h = picture.height * scale;
    QByteArray raw;
    raw.reserve(qsizetype(h) * (1 + 3 * qsizetype(w)));
    for (int y = 0; y < picture.height; ++y) {
        QByteArray line(1 + 3 * qsizetype(w), '\0');  // filter 0, then R G B
        char* p = line.data() + 1;
        for (const Pixel* px = picture.row(y); px != picture.row(y) + picture.width; ++px)
            for (int i = 0; i < scale; ++i) {
                *p++ = char(pixelRed(*px));
                *p++ = char((*px >> 8) & 0xFF);
                *p++ = char(*px & 0xFF);
            }
        for (int i = 0; i < scale; ++i)
            raw += line;
    }
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    appendBigEndian(ihdr, uint32_t(w));
    appendBigEndian(ihdr, uint32_t(h));
    ihdr += QByteArray("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter choice, no interlace
    appendChunk(out, "IHDR", ihdr);
    // qCompress writes a zlib stream after a 4-byte length of its own.
    appendChunk(out, "IDAT", qCompress(raw).mid(4));
    appendChunk(out, "IEND", {});
    return out;
}

}  // namespace lc
