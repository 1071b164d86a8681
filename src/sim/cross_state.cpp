// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/cross_state.h"

namespace lc {

// Derives a cross's frame size from its serial and turns received picture records into an image.
// itemPicture gathers an item's records, with any F7 continuation, and decodes them using the byte
// and row counts of that serial.
int frameBytesFor(const QByteArray& serial) {
    if (serial.startsWith("HD"))
        return 216;
    if (serial.startsWith("LD5"))
        return 384;
    return 96;
}

int rowsFor(const QByteArray& serial) {
    return frameBytesFor(serial) == 216 ? 24 : frameBytesFor(serial) == 384 ? 32 : 16;
}

std::vector<int> pictureItems(const CrossState& c) {
    std::vector<int> out;
    for (const auto& [number, records] : c.items)
        if (!records.empty() && records.front().kind >= 0xF5 && records.front().kind != 0xF7)
            out.push_back(number);
    return out;
}

std::vector<ReceivedRecord> pictureRecords(const CrossState& c, int number) {
    std::vector<ReceivedRecord> out;
    const auto it = c.items.find(number);
    if (it == c.items.end())
        return out;
    out = it->second;
    if (!out.empty() && out.front().kind == 0xF6) {
        const auto next = c.items.find(number + 1);
        if (next != c.items.end())
            for (const ReceivedRecord& r : next->second)
                if (r.kind == 0xF7)
                    out.push_back(r);
    }
    return out;
}

Picture decodePicture(const std::vector<ReceivedRecord>& records, int frameBytes, int rows) {
    std::map<int, QByteArray> frames;  // frame index → bytes
    // The header's low four bits place a frame, so arrival order does not matter, except that a
    // repeated index replaces the earlier frame.
    for (const ReceivedRecord& r : records)
        if (r.kind >= 0xF5 && r.kind <= 0xF7)
            frames[r.header & 0x0F] = r.data;
    if (frames.empty() || rows <= 0)
        return {};
    // With only frames 0 and 2 the count is 3: frame 1 is filled with zeros, so that frame 2 keeps
    // its place.
    const int count = frames.rbegin()->first + 1;
    QByteArray packed;
    for (int j = 0; j < count; ++j)
        packed +=
            frames.count(j) ? frames[j].leftJustified(frameBytes, '\0', true) : QByteArray(frameBytes, '\0');
    const int width = (packed.size() / rows) * 8;
    Picture img(width, rows, 0xFF000000);
    for (int strip = 0; strip < width / 8; ++strip)
        for (int r = 0; r < rows; ++r) {
            // Bytes run down one 8-pixel strip, then the next: with 16 rows, byte 17 is strip 1,
            // row 1, and its bit 0x80 is the pixel at x = 8.
            const uint8_t byte = uint8_t(packed[strip * rows + r]);
            for (int bit = 0; bit < 8; ++bit)
                if (byte & (0x80 >> bit))
                    img.setPixel(strip * 8 + bit, r, 0xFF00FF00);
        }
    return img;
}

Picture itemPicture(const QByteArray& serial, const CrossState& c, int number) {
    return decodePicture(pictureRecords(c, number), frameBytesFor(serial), rowsFor(serial));
}

QString pictureFileName(const QByteArray& serial, int number) {
    return QStringLiteral("%1_item%2.png").arg(QString::fromLatin1(serial)).arg(number);
}

}  // namespace lc
