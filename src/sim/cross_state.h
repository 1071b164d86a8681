// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "render/picture.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace lc {

// One item record as received.
struct ReceivedRecord {
    int number = 0;
    QByteArray tanswer;  // 15 bytes
    int ctimeflag = 0;
    int timeFlag = 0;
    int inEffect = 0, outEffect = 0, speed = 0, stoptime = 0, showlab = 0;
    int kind = 0;
    int header = 0;
    QByteArray data;

    bool operator==(const ReceivedRecord&) const = default;
};

// What one cross has received.
struct CrossState {
    QByteArray serial;
    QByteArray clock;             // the 13 clock bytes
    qint64 clockSetAtMs = 0;      // when it was set (ms since the epoch): the clock runs on from there
    QByteArray brightness;        // the last brightness command: code and level
    QByteArray brightnessNormal;  // the normal program's and the on-duty program's
    QByteArray brightnessOnDuty;
    QByteArray weeklyHours;
    QByteArray specialDays;
    QByteArray switchOff;
    QByteArray switchOn;
    QByteArray master;
    int outline = -1;
    int temperatureOffset = 0;
    bool temperatureOffsetSet = false;
    int hardStyle = -1;
    int allCrossesCommands = 0;
    std::map<int, std::vector<ReceivedRecord>> items;  // by item number, records in arrival order
    QByteArray firmware;
    bool firmwareComplete = false;
    std::map<int, QByteArray> animations;  // by animation number
    std::array<uint8_t, 4> version{0x15, 0x01, 0x01, 0x02};
};

// Every cross a transmitter reaches, by serial.
using Crosses = std::map<QByteArray, CrossState>;

// The largest firmware or animation a cross keeps.
inline constexpr qint64 kMaxStoredFile = 8 * 1024 * 1024;

// Bytes of one picture frame, and its rows, for a cross's model.
int frameBytesFor(const QByteArray& serial);
int rowsFor(const QByteArray& serial);

// The picture items a cross holds (their first record a picture frame that
// starts an item), by item number.
std::vector<int> pictureItems(const CrossState& c);
// The records of a picture item, with its F7 continuation stored under the
// next number.
std::vector<ReceivedRecord> pictureRecords(const CrossState& c, int number);
// Decodes the packed frames of an item into an image (lit = green).
Picture decodePicture(const std::vector<ReceivedRecord>& records, int frameBytes, int rows);
// The picture of one item of a cross as it shows it; null when it has none.
Picture itemPicture(const QByteArray& serial, const CrossState& c, int number);
// The file a picture item is kept under: LD010-0006_item3.png.
QString pictureFileName(const QByteArray& serial, int number);

}  // namespace lc
