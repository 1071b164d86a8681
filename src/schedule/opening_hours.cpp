// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/opening_hours.h"

#include <tuple>

#include "settings/ini_file.h"
#include "settings/settings_keys.h"

#include <optional>

namespace lc {

namespace {

// Keeps a week of opening hours as two-digit texts and moves them between the settings, a
// fixed-width snapshot and the digits sent to the cross. Texts become numbers only where times are
// compared: step() raises a day's later times and then has the switch-off time follow the latest
// second-period end, while the pickers hold switch-on no later than switch-off. Loading takes
// texts as they come, so invalidField() is the place to learn whether a schedule fits. The
// positions in snapshot() and Timeness() hold only when each field comes out as two characters.
std::optional<int> number(const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

constexpr const char* kKinds[4] = {"starth", "startm", "endh", "endm"};

}  // namespace

WeeklySchedule::WeeklySchedule() {
    for (int n = 1; n <= kFields; ++n) {
        const int slot = (n - 1) % 4;
        field(n) = slot == 0 ? QStringLiteral("09") : slot == 2 ? QStringLiteral("17") : QStringLiteral("00");
    }
}

// Day 3, period 2, slot 2 gives 28 + 8 + 2 + 1 = 39, the end hour of Wednesday's second period.
int WeeklySchedule::fieldNumber(int day, int period, int slot) {
    return (period - 1) * 28 + 4 * (day - 1) + slot + 1;
}

// The inverse of fieldNumber(): 39 is above 28, so period 2; (39 - 1) % 28 = 10 gives day 10 / 4 +
// 1 = 3 and kind 10 % 4 = 2, hence "endh3.2".
QString WeeklySchedule::settingsKey(int number) {
    const int period = number > 28 ? 2 : 1;
    const int within = (number - 1) % 28;
    const int day = within / 4 + 1;
    return QStringLiteral("%1%2.%3").arg(QLatin1String(kKinds[within % 4])).arg(day).arg(period);
}

WeeklySchedule WeeklySchedule::fromSettings(const IniFile& ini) {
    WeeklySchedule s;
    // The constructor has already filled s, so each field's own value serves as the default for
    // its key.
    for (int n = 1; n <= kFields; ++n)
        s.field(n) = ini.readString(keys::kTime, settingsKey(n), s.field(n));
    for (int d = 1; d <= 7; ++d)
        s.nonStop[size_t(d - 1)] = ini.readBool(keys::kTime, keys::nonStopKey(d), keys::kDialogNonStop);
    s.switchOff = ini.readBool(keys::NormalCheck.section, keys::NormalCheck.key, keys::NormalCheck.def);
    s.offHour =
        ini.readString(keys::kTime, keys::NormalClosethDialog.key, keys::NormalClosethDialog.def.toString());
    s.offMinute =
        ini.readString(keys::kTime, keys::NormalClosetmDialog.key, keys::NormalClosetmDialog.def.toString());
    s.onHour =
        ini.readString(keys::kTime, keys::NormalStartthDialog.key, keys::NormalStartthDialog.def.toString());
    s.onMinute =
        ini.readString(keys::kTime, keys::NormalStarttmDialog.key, keys::NormalStarttmDialog.def.toString());
    return s;
}

bool WeeklySchedule::writeSettings(IniFile& ini) const {
    // The writes are grouped as one update, and success is judged by endUpdate() alone.
    ini.beginUpdate();
    for (int n = 1; n <= kFields; ++n)
        ini.writeString(keys::kTime, settingsKey(n), field(n));
    for (int d = 1; d <= 7; ++d)
        ini.writeBool(keys::kTime, keys::nonStopKey(d), nonStop[size_t(d - 1)]);
    ini.writeBool(keys::kTime, keys::NormalCheck.key, switchOff);
    ini.writeString(keys::kTime, keys::NormalClosethDialog.key, offHour);
    ini.writeString(keys::kTime, keys::NormalClosetmDialog.key, offMinute);
    ini.writeString(keys::kTime, keys::NormalStartthDialog.key, onHour);
    ini.writeString(keys::kTime, keys::NormalStarttmDialog.key, onMinute);
    return ini.endUpdate();
}

// Layout: 56 fields of two characters (0 to 111), seven non-stop flags (112 to 118), the
// switch-off flag (119), then the four switch times (120 to 127). loadSnapshot() reads these same
// positions, so the two must change together.
QString WeeklySchedule::snapshot() const {
    QString out;
    out.reserve(kSnapshotLength);
    for (const QString& f : fields)
        out += twoDigits(f);
    for (bool b : nonStop)
        out += b ? u'1' : u'0';
    out += switchOff ? u'1' : u'0';
    out += twoDigits(offHour) + twoDigits(offMinute) + twoDigits(onHour) + twoDigits(onMinute);
    return out;
}

bool WeeklySchedule::loadSnapshot(const QString& snap) {
    // Tested before anything is assigned, so a refused snapshot leaves the schedule as it was.
    // Characters beyond the 128th are ignored.
    if (snap.size() < kSnapshotLength)
        return false;
    for (int n = 1; n <= kFields; ++n)
        field(n) = snap.mid(2 * (n - 1), 2);
    for (int d = 0; d < 7; ++d)
        nonStop[size_t(d)] = snap[112 + d] == u'1';
    switchOff = snap[119] == u'1';
    offHour = snap.mid(120, 2);
    offMinute = snap.mid(122, 2);
    onHour = snap.mid(124, 2);
    onMinute = snap.mid(126, 2);
    return true;
}

Said WeeklySchedule::invalidField() const {
    // Odd fields are hours, even ones minutes: a cross shown 99:99 keeps no hours.
    for (int n = 1; n <= kFields; ++n) {
        // This test comes first because outOfRange() reads a text that is no number as 0 and would
        // let it pass.
        if (!isTwoDigits(field(n)))
            return notTwoDigits(settingsKey(n), field(n));
        if (Said why = outOfRange(settingsKey(n), field(n), n % 2 ? TimePart::Hour : TimePart::Minute);
            !why.isEmpty())
            return why;
    }
    const std::tuple<QStringView, const QString*, TimePart> switchLine[] = {
        {keys::NormalClosethDialog.key, &offHour, TimePart::Hour},
        {keys::NormalClosetmDialog.key, &offMinute, TimePart::Minute},
        {keys::NormalStartthDialog.key, &onHour, TimePart::Hour},
        {keys::NormalStarttmDialog.key, &onMinute, TimePart::Minute},
    };
    // Checked even when switchOff is false, since snapshot() and writeSettings() store these four
    // texts either way.
    for (const auto& [key, value, part] : switchLine) {
        if (!isTwoDigits(*value))
            return notTwoDigits(key.toString(), *value);
        if (Said why = outOfRange(key.toString(), *value, part); !why.isEmpty())
            return why;
    }
    return {};
}

QString WeeklySchedule::Timeness() const {
    QString out;
    for (int d = 1; d <= 7; ++d) {
        // A non-stop day still fills sixteen digits, so the days after it keep their place. Its
        // own fields are passed over here but stay stored.
        if (nonStop[size_t(d - 1)]) {
            out += QStringLiteral("00002359") + QStringLiteral("23590000");
            continue;
        }
        for (int p = 1; p <= 2; ++p)
            for (int slot = 0; slot < 4; ++slot)
                out += twoDigits(field(fieldNumber(d, p, slot)));
    }
    return out;
}

QString WeeklySchedule::TimeStop() const {
    return switchOff ? twoDigits(offHour) + twoDigits(offMinute) : QStringLiteral("2400");
}

QString WeeklySchedule::TimeStart() const {
    return switchOff ? twoDigits(onHour) + twoDigits(onMinute) : QStringLiteral("2400");
}

bool WeeklySchedule::step(int fieldNo, int v) {
    if (fieldNo < 1 || fieldNo > kFields)
        return false;
    const int day = ((fieldNo - 1) % 28) / 4 + 1;
    // The day's four times in order: period 1 start and end, period 2 start and end.
    std::array<int, 4> hourField{}, minuteField{};
    std::array<int, 4> minutes{};
    // Times are numbered 0 to 3 through the day: k = 2 is period 2, slot 0 (its start), and k = 3
    // is period 2, slot 2 (its end). All four are read before any is written, so an unreadable
    // field leaves the day untouched.
    for (int k = 0; k < 4; ++k) {
        hourField[size_t(k)] = fieldNumber(day, k / 2 + 1, (k % 2) * 2);
        minuteField[size_t(k)] = hourField[size_t(k)] + 1;
        const auto h = number(field(hourField[size_t(k)])), m = number(field(minuteField[size_t(k)]));
        if (!h || !m)
            return false;
        minutes[size_t(k)] = *h * 60 + *m;
    }
    // Which of the four times the field belongs to: field 39 has (39 - 1) % 4 = 2, an end, and
    // lies above 28, so it is time 3.
    const int at = (fieldNo - 1) % 4 < 2 ? (fieldNo > 28 ? 2 : 0) : (fieldNo > 28 ? 3 : 1);
    const bool isHour = (fieldNo - 1) % 2 == 0;
    int& t = minutes[size_t(at)];
    // Only the edited part is replaced: setting hour 8 on 17:30 gives 08:30.
    t = isHour ? v * 60 + t % 60 : t - t % 60 + v;
    // Earlier times never give way; the edited one is raised instead. With a start of 09:00, an
    // end set to 08:30 becomes 09:00.
    if (at > 0)
        t = qMax(t, minutes[size_t(at - 1)]);
    // Each later time is raised to the one before it at most. In 09:00, 12:00, 14:00, 18:00,
    // setting the first end to 15:00 moves the second start to 15:00 and leaves 18:00 alone.
    for (int k = at + 1; k < 4; ++k)
        minutes[size_t(k)] = qMax(minutes[size_t(k)], minutes[size_t(k - 1)]);
    for (int k = 0; k < 4; ++k) {
        QString& h = field(hourField[size_t(k)]);
        QString& m = field(minuteField[size_t(k)]);
        // Only what moved is rewritten: the other fields keep their texts.
        if (number(h) != minutes[size_t(k)] / 60 || number(m) != minutes[size_t(k)] % 60) {
            h = twoDigits(minutes[size_t(k)] / 60);
            m = twoDigits(minutes[size_t(k)] % 60);
        }
    }
    // This starts again from 00:00, so a later switch-off time picked by hand is replaced after a
    // successful step.
    recomputeSwitchOff();
    return true;
}

void WeeklySchedule::recomputeSwitchOff() {
    pickSwitchOffHour(0);
}

// The picked hour is a lower limit: a later period-2 end hour on one of the seven days wins. Hours
// that are not numbers are skipped, and the non-stop flags are not consulted.
void WeeklySchedule::pickSwitchOffHour(int h) {
    int latest = h;
    for (int d = 1; d <= 7; ++d)
        if (const auto e = number(field(fieldNumber(d, 2, 2))))
            latest = qMax(latest, *e);
    offHour = twoDigits(latest);
    // Must follow the new offHour, which the minute is worked out against. Ends of 18:30, 19:05
    // and 19:15 give hour 19, then minute 15.
    pickSwitchOffMinute(0);
}

void WeeklySchedule::pickSwitchOffMinute(int m) {
    const int hour = number(offHour).value_or(0);
    int latest = m;
    for (int d = 1; d <= 7; ++d) {
        const auto eh = number(field(fieldNumber(d, 2, 2)));
        const auto em = number(field(fieldNumber(d, 2, 3)));
        // Only days ending in the switch-off hour itself can raise the minute. With hour 20 picked
        // and a latest end of 19:15, no day matches and the minute stays as asked.
        if (eh && em && *eh == hour)
            latest = qMax(latest, *em);
    }
    offMinute = twoDigits(latest);
    const int onH = number(onHour).value_or(0);
    const int onM = number(onMinute).value_or(0);
    // Switch-on is pulled back when it would come after switch-off: off at 08:00 with on at 09:00
    // makes both 08:00.
    if (hour < onH || (hour == onH && latest < onM)) {
        onHour = offHour;
        onMinute = offMinute;
    }
}

// With switch-off at 18, picking 20 gives 18. An unreadable switch-off hour sets no limit.
void WeeklySchedule::pickSwitchOnHour(int h) {
    onHour = twoDigits(qMin(h, number(offHour).value_or(h)));
    pickSwitchOnMinute(0);
}

// The switch-off minute is a limit only once the hours no longer keep the two apart: off at 18:15
// and on in hour 18, picking 30 gives 15.
void WeeklySchedule::pickSwitchOnMinute(int m) {
    const int onH = number(onHour).value_or(0);
    const int offH = number(offHour).value_or(0);
    if (onH < offH)
        onMinute = twoDigits(m);
    else
        onMinute = twoDigits(qMin(m, number(offMinute).value_or(m)));
}

}  // namespace lc
