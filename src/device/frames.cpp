// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/frames.h"

namespace lc::frames {

namespace {

// Builds and decodes the bytes of the two framings, with no state of its own. A command body is
// the serial, code and parameters laid end to end, while a block frame adds a CRC, escapes the
// result and encloses it in flags. The order of this table is part of the wire format: the byte at
// index i travels as 7D followed by E1 + i, and both directions use it.
constexpr uint8_t kEscaped[7] = {0x7D, 0x7E, 0x55, 0xFF, 0xF0, 0xA5, 0xA6};

}  // namespace

// The sum wraps at 256: FF and 02 give 01. Empty data gives 0.
uint8_t DataSum(const QByteArray& data) {
    unsigned sum = 0;
    for (char c : data)
        sum += uint8_t(c);
    return uint8_t(sum & 0xFF);
}

quint16 Crc16(const QByteArray& data) {
    quint16 crc = 0;
    for (char c : data) {
        // Each byte enters at the top and is shifted out bit by bit, highest first. For the single
        // byte 01 the set bit leaves on the eighth shift, giving 0x1021.
        crc ^= quint16(uint8_t(c)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QByteArray EscapeBlock(const QByteArray& data) {
    QByteArray out;
    out.reserve(data.size() + data.size() / 8 + 2);
    for (char c : data) {
        bool escaped = false;
        for (int i = 0; i < 7; ++i) {
            // The escape byte is itself in the table, so a 7D in the data becomes 7D E1 and cannot
            // be mistaken for an escape.
            if (uint8_t(c) == kEscaped[i]) {
                out.append(char(kEscape));
                out.append(char(0xE1 + i));
                escaped = true;
                break;
            }
        }
        if (!escaped)
            out.append(c);
    }
    return out;
}

// On failure `out` holds what was decoded up to the bad escape.
bool UnescapeBlock(const QByteArray& data, QByteArray* out) {
    out->clear();
    for (qsizetype i = 0; i < data.size(); ++i) {
        const uint8_t b = uint8_t(data[i]);
        if (b != kEscape) {
            out->append(char(b));
            continue;
        }
        if (i + 1 >= data.size())
            return false;
        const uint8_t code = uint8_t(data[++i]);
        if (code < 0xE1 || code > 0xE7)
            return false;
        out->append(char(kEscaped[code - 0xE1]));
    }
    return true;
}

QByteArray commandBody(const QByteArray& serial, uint8_t code, const QByteArray& parameters) {
    QByteArray body = kBodyStart;
    // Cutting or padding to 10 characters keeps the code at index 12 whatever the serial's length.
    body += serial.left(10).leftJustified(10, ' ');
    body += char(code);
    body += parameters;
    return body;
}

QByteArray dataParameters(const QByteArray& data) {
    return data + char(DataSum(data));
}

QByteArray blockFrame(const QByteArray& serial, uint8_t code, const QByteArray& fields) {
    QByteArray body;
    body += char(0x01);
    body += serial.left(10).leftJustified(10, ' ');
    body += char(code);
    body += fields;
    // The CRC covers the unescaped body from the 01 on and is then escaped with it; the flags are
    // added last so that they stay bare.
    const quint16 crc = Crc16(body);
    body += char(crc >> 8);
    body += char(crc & 0xFF);
    QByteArray frame;
    frame += char(kFlag);
    frame += EscapeBlock(body);
    frame += char(kFlag);
    return frame;
}

}  // namespace lc::frames
