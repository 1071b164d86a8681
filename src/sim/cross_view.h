// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/program_item.h"
#include "sim/virtual_cross.h"

#include <QDateTime>
#include <QTime>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace lc {

// What a virtual cross holds, in the terms an operator reads: its clock,
// brightness, week, special days and the program it plays.
struct CrossView {
    struct Period {
        int from = 0;  // minutes since midnight
        int to = 0;
    };
    struct SpecialPeriod {
        QDateTime from, to;
    };
    struct Item {
        int number = 0;      // 1.. normal program, 100.. on-duty program
        QString what;        // "text", "date", "time", "temperature", "animation 7"
        bool played = true;  // its time flag
        ProgramItem item;    // for the simulated cross
    };

    QString serial;
    QDateTime clock;       // invalid until set
    QDateTime clockSetAt;  // when it was set: the clock runs on from there
    // 0 automatic, 1 low, 2 normal, 3 strong; -1 not received.
    int brightnessNormal = -1;
    int brightnessOnDuty = -1;
    bool hasWeek = false;
    std::array<std::vector<Period>, 7> week;           // Monday first
    std::optional<std::pair<QTime, QTime>> switchOff;  // off at, back on at
    std::vector<SpecialPeriod> special;
    std::vector<Item> normal, onDuty;
    std::vector<int> catalogue;           // the animation numbers of the items, by position
    std::map<QString, Picture> pictures;  // the text pictures, by the items' LD0 bitmap path
    QString firmware;                     // the uploaded firmware's version, when complete
};

// Reads what the virtual cross received for one of its crosses.
CrossView viewOfCross(const VirtualCross& cross, const QByteArray& serial);
// The clock a cross was set to, from its 13 clock bytes; invalid when malformed.
QDateTime decodeClock(const QByteArray& clock);
// What the cross's clock reads at `now`: it runs on from the time it was set to.
QDateTime clockAt(const CrossView& view, const QDateTime& now);

}  // namespace lc
