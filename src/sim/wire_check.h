// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <cstdint>

namespace lc::wire_check {

// The virtual cross checks what it receives with its own small
// implementations of the line's checksums and byte stuffing, written from
// the protocol, so that a fault in the sender's own (shared by the two ends
// if the cross used them) cannot make a wrong frame look right.

// The 8-bit sum of the byte values.
uint8_t sum(const QByteArray& data);
// CRC-16/XMODEM, bit by bit.
quint16 crc(const QByteArray& data);
// Undoes the block protocol's stuffing (7D followed by E1…E7 stands for
// 7D 7E 55 FF F0 A5 A6); false for 7D followed by anything else.
bool unstuff(const QByteArray& stuffed, QByteArray* plain);

}  // namespace lc::wire_check
