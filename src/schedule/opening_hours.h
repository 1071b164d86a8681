// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "schedule/schedule_fields.h"

#include <QString>
#include <array>

namespace lc {

class IniFile;

// The weekly opening hours behind the normal program: for each day two
// periods (fields numbered 1 to 56) or a non-stop flag, and a switch-off
// rule. Values are two-digit texts as the dialog holds them.
//
// Field numbering: for day d (1 = Monday … 7 = Sunday) fields 4d-3 … 4d are
// period 1's start hour, start minute, end hour, end minute; fields 28+4d-3 …
// 28+4d the same for period 2. Odd fields are hours, even fields minutes.
struct WeeklySchedule {
    static constexpr int kFields = 56;
    static constexpr int kSnapshotLength = 128;

    std::array<QString, kFields> fields;  // index 0 is field 1
    std::array<bool, 7> nonStop{};
    bool switchOff = false;
    QString offHour = QStringLiteral("18");
    QString offMinute = QStringLiteral("00");
    QString onHour = QStringLiteral("09");
    QString onMinute = QStringLiteral("00");

    // The dialog's first-use values: 09:00–17:00 in both periods.
    WeeklySchedule();

    QString& field(int number) { return fields[size_t(number - 1)]; }
    const QString& field(int number) const { return fields[size_t(number - 1)]; }
    static int fieldNumber(int day, int period, int slot);  // slot 0..3: sh, sm, eh, em
    static QString settingsKey(int number);                 // "starth1.1" … "endm7.2"

    // Reads section [time] with the dialog's defaults; writes every field and flag.
    static WeeklySchedule fromSettings(const IniFile& ini);
    bool writeSettings(IniFile& ini) const;

    // The 128-character snapshot that program files and the history keep.
    QString snapshot() const;
    // Loads a snapshot; false (and nothing changed) when it is too short.
    bool loadSnapshot(const QString& snapshot);
    // Why the schedule cannot be sent or kept (a field that is not two
    // digits, named by its settings key); empty when it can.
    Said invalidField() const;

    // The payload sent to the cross: 112 digits day by day (a non-stop day
    // is "00002359" "23590000"), the switch-off and switch-on times or "2400".
    QString Timeness() const;
    QString TimeStop() const;
    QString TimeStart() const;

    // A value set in field `number`, however it came (picked from the list,
    // stepped with the arrow keys, typed): that field changes, and the day's
    // later times (period 1 end, period 2 start and end) are raised only as
    // far as needed for the day not to run backwards; a time is never set
    // below the one before it. Then the switch-off time is recomputed. False
    // (nothing changed) when the day's fields are not numbers.
    bool step(int number, int value);
    bool pick(int number, int value) { return step(number, value); }
    // The switch-off line pickers.
    void pickSwitchOffHour(int h);
    void pickSwitchOffMinute(int m);
    void pickSwitchOnHour(int h);
    void pickSwitchOnMinute(int m);
    // The switch-off time as if hour 0 then minute 0 had been picked: the
    // latest period-2 end of the week.
    void recomputeSwitchOff();
};

}  // namespace lc
