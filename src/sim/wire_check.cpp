// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/wire_check.h"

namespace lc::wire_check {

// Checks and unpacks received bytes with plain functions that keep no state between calls.
uint8_t sum(const QByteArray& data) {
    unsigned total = 0;
    for (char c : data)
        total += uint8_t(c);
    return uint8_t(total % 256);
}

// Starts from zero and compares each data bit with the register's top bit, so no zero bits need
// appending to the data. The single byte 01 gives 1021.
quint16 crc(const QByteArray& data) {
    quint16 r = 0;
    for (char c : data) {
        for (int bit = 7; bit >= 0; --bit) {
            const bool in = (uint8_t(c) >> bit) & 1;
            const bool top = (r >> 15) & 1;
            r = quint16(r << 1);
            if (in != top)
                r ^= 0x1021;
        }
    }
    return r;
}

// On failure *plain keeps its old value.
bool unstuff(const QByteArray& stuffed, QByteArray* plain) {
    static const uint8_t meaning[] = {0x7D, 0x7E, 0x55, 0xFF, 0xF0, 0xA5, 0xA6};
    QByteArray out;
    for (qsizetype i = 0; i < stuffed.size(); ++i) {
        const uint8_t b = uint8_t(stuffed[i]);
        if (b != 0x7D) {
            out += char(b);
            continue;
        }
        // A 7D at the very end has no code byte after it.
        if (i + 1 >= stuffed.size())
            return false;
        const uint8_t code = uint8_t(stuffed[++i]);
        if (code < 0xE1 || code > 0xE7)
            return false;
        // 7D E2 takes entry 1, which is 7E.
        out += char(meaning[code - 0xE1]);
    }
    *plain = out;
    return true;
}

}  // namespace lc::wire_check
