// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace lc {

// The two framings of the serial line.
namespace frames {

// Command protocol: opener, body start, terminators.
inline const QByteArray kOpener = QByteArray::fromHex("55FF55");
inline const QByteArray kBodyStart = QByteArray::fromHex("FF00");
inline const QByteArray kEnd = QByteArray::fromHex("FF28");
inline const QByteArray kItemEnd = QByteArray::fromHex("FF27");
inline constexpr uint8_t kAck = 0xAA;
inline constexpr uint8_t kPacedByte = 0xF0;  // preceded by a 5 ms pause on the wire

// Special serials.
inline const QByteArray kNoMaster = QByteArrayLiteral("00000-0000");
inline const QByteArray kEveryCross = QByteArrayLiteral("FFFFFFFFFF");

// Command codes.
enum Code : uint8_t {
    Master = 0xA0,
    HardStyle = 0xA3,
    AllCrosses = 0xA4,
    SwitchOff = 0xA5,
    SwitchOn = 0xA6,
    Clock = 0xDA,
    WeeklyHours = 0xDB,
    BrightnessNormal = 0xDC,
    SpecialDays = 0xDD,
    BrightnessOnDuty = 0xDE,
    Outline = 0xE0,
    TemperatureOffset = 0xE1,
};

// Block protocol.
inline constexpr uint8_t kFlag = 0x7E;
inline constexpr uint8_t kEscape = 0x7D;
enum BlockCode : uint8_t {
    FirmwareStart = 0xE1,
    FirmwareBlock = 0xE2,
    FirmwareEnd = 0xE3,
    VersionQuery = 0xE4,
    AnimationBlock = 0xE7,
};
inline constexpr int kBlockAnswerLength = 19;
inline constexpr int kVersionAnswerLength = 20;
inline constexpr int kBlockStatusByte = 15;

// 8-bit sum of the byte values.
uint8_t DataSum(const QByteArray& data);
// CRC-16/XMODEM (poly 0x1021, init 0, no reflection, no final XOR).
quint16 Crc16(const QByteArray& data);
// Byte stuffing of the block protocol: 7D 7E 55 FF F0 A5 A6 become 7D E1…E7.
QByteArray EscapeBlock(const QByteArray& data);
// The reverse; false when an escape is followed by an unknown code or nothing.
bool UnescapeBlock(const QByteArray& data, QByteArray* out);

// FF 00, the 10-character serial, the code, the parameters.
QByteArray commandBody(const QByteArray& serial, uint8_t code, const QByteArray& parameters = {});
// A data command: the data followed by its data sum.
QByteArray dataParameters(const QByteArray& data);
// 7E, escaped(01 serial code fields CRC-high CRC-low), 7E.
QByteArray blockFrame(const QByteArray& serial, uint8_t code, const QByteArray& fields = {});

}  // namespace frames
}  // namespace lc
