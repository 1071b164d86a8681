#pragma once

#include "program/program_item.h"

#include <QString>

namespace lc {

class IniFile;

// What a send carries of a program's schedule: the opening hours with the
// switch-off and switch-on times for the normal program, the special days
// (Timeness only) for the on-duty one.
struct SendSchedule {
    QString Timeness;
    QString TimeStop;
    QString TimeStart;
};

// The schedule stored in the settings, with a program file's snapshot laid
// over it when `snapshot` is given.
SendSchedule storedSchedule(ProgramKind kind, const IniFile& settings, const QString* snapshot = nullptr);

}  // namespace lc
