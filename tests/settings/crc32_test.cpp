// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/crc32.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QRandomGenerator>
#ifdef LEDCROSS_TEST_ZLIB
#include <zlib.h>
#endif

using lc::crc32;

// Checks crc32 against fixed pairs of text and checksum, then by cutting one input in two and
// continuing from the first part's result, and, when LEDCROSS_TEST_ZLIB is defined, against zlib's
// own function.
TEST(Crc32, KnownCheckValues) {
    // The catalogue's check value and a few published ones.
    struct Case {
        const char* text;
        uint32_t crc;
    };
    for (const Case& c : {Case{"", 0x00000000u}, Case{"a", 0xE8B7BE43u}, Case{"123456789", 0xCBF43926u},
                          Case{"The quick brown fox jumps over the lazy dog", 0x414FA339u}})
        EXPECT_EQ(crc32(QByteArray(c.text)), c.crc) << c.text;
    // Bytes above 0x7F count as unsigned.
    EXPECT_EQ(crc32(QByteArray::fromHex("FF")), 0xFF000000u);
}

TEST(Crc32, ContinuesAnEarlierResult) {
    const QByteArray whole = "123456789";
    // The cut runs from 0 to 9 inclusive, so both an empty first part and an empty second part are
    // tried; the latter must return the earlier result unchanged.
    for (int cut = 0; cut <= whole.size(); ++cut)
        EXPECT_EQ(crc32(whole.mid(cut), crc32(whole.left(cut))), 0xCBF43926u) << cut;
}

#ifdef LEDCROSS_TEST_ZLIB
TEST(Crc32, AgreesWithZlibOnRandomData) {
    // The fixed seed gives the same bytes on each run, so a mismatch can be reproduced.
    QRandomGenerator random(48);
    for (int size : {1, 2, 255, 256, 4096, 100003}) {
        QByteArray data(size, Qt::Uninitialized);
        for (char& b : data)
            b = char(random.bounded(256));
        const uLong expected =
            ::crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
        EXPECT_EQ(crc32(data), uint32_t(expected)) << size;
    }
}
#endif
