/*
 * Turns the stored settings into the schedule texts a send carries. The settings are loaded first
 * and the snapshot, if given, second, so a special-days snapshot without dates leaves the
 * settings' values standing.
 */
#include "schedule/send_schedule.h"

#include "schedule/opening_hours.h"
#include "schedule/special_days.h"

namespace lc {

SendSchedule storedSchedule(ProgramKind kind, const IniFile& settings, const QString* snapshot) {
    SendSchedule s;
    if (kind == ProgramKind::Normal) {
        WeeklySchedule w = WeeklySchedule::fromSettings(settings);
        if (snapshot)
            w.loadSnapshot(*snapshot);
        s.Timeness = w.Timeness();
        s.TimeStop = w.TimeStop();
        s.TimeStart = w.TimeStart();
    } else {
        // TimeStop and TimeStart stay null on this branch.
        SpecialDays d;
        d.loadSettings(settings, QDate::currentDate());
        if (snapshot)
            d.loadSnapshot(*snapshot);
        s.Timeness = d.Timeness();
    }
    return s;
}

}  // namespace lc
