// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/crc32.h"

#include <array>

namespace lc {

// Checksums the data a byte at a time through a 256-entry table built on the first call.
uint32_t crc32(QByteArrayView data, uint32_t crc) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // Undoes the final inversion of an earlier result so its run continues; the default 0 becomes
    // all ones.
    crc = ~crc;
    for (const char ch : data)
        crc = table[(crc ^ uint8_t(ch)) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace lc
