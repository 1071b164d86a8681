// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/special_days.h"

#include "schedule/schedule_fields.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"

namespace lc {

// Holds three special periods as six entries, a start and an end per row, and moves them between
// the settings, snapshots, period lists and the digits sent to the cross. Entry i is the date at
// index i - 1 with the hour and minute at 2i - 2 and 2i - 1. An edit pushes later entries on so
// that they stay in order: stepTime() copies an earlier entry over one that falls behind it, while
// setDate() and holdDate() move whole days and keep the time of day. Both compare entries through
// orderKey().
SpecialDays::SpecialDays(QDate today) {
    dates.fill(today);
    for (int r = 0; r < 3; ++r) {
        times[size_t(4 * r)] = QStringLiteral("00");
        times[size_t(4 * r + 1)] = QStringLiteral("00");
        times[size_t(4 * r + 2)] = QStringLiteral("23");
        times[size_t(4 * r + 3)] = QStringLiteral("55");
    }
}

namespace {

QDate readDate(const QString& text) {
    return QDate::fromString(text.trimmed(), QLatin1String(SpecialDays::kDateFormat));
}

QString twoDigitNumber(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

}  // namespace

bool SpecialDays::loadSettings(const IniFile& ini, QDate today, QString* failure) {
    for (int i = 1; i <= 6; ++i) {
        const QDate d = readDate(
            ini.readString(keys::kTime, keys::specialDateKey(i), keys::kDialogSpecialDate.toString()));
        // Stopping here leaves the dates read so far in place and the times and flags unread, so a
        // caller that needs the former state must keep a copy.
        if (!d.isValid()) {
            if (failure)
                *failure = QLatin1String(kDateFormat);
            return false;
        }
        // A date already past is brought up to today; its time of day is not touched.
        dates[size_t(i - 1)] = d < today ? today : d;
    }
    for (int j = 1; j <= 12; ++j)
        times[size_t(j - 1)] =
            ini.readString(keys::kTime, keys::specialTimeKey(j), keys::kDialogSpecialTime.toString());
    for (int r = 1; r <= 3; ++r)
        unused[size_t(r - 1)] = ini.readString(keys::kTime, keys::specialCheckKey(r),
                                               keys::kDialogSpecialCheck.toString()) == u'1';
    return true;
}

bool SpecialDays::writeSettings(IniFile& ini) const {
    ini.beginUpdate();
    for (int i = 1; i <= 6; ++i)
        ini.writeString(keys::kTime, keys::specialDateKey(i),
                        dates[size_t(i - 1)].toString(QLatin1String(kDateFormat)));
    for (int j = 1; j <= 12; ++j)
        ini.writeString(keys::kTime, keys::specialTimeKey(j), times[size_t(j - 1)]);
    for (int r = 1; r <= 3; ++r)
        ini.writeString(keys::kTime, keys::specialCheckKey(r),
                        unused[size_t(r - 1)] ? QStringLiteral("1") : QStringLiteral("0"));
    return ini.endUpdate();
}

// Gives the rows in use, in row order. A row with an unreadable date or time, or one that does not
// end after it starts, is left out without a message.
std::vector<SpecialDays::Period> SpecialDays::periods() const {
    std::vector<Period> out;
    for (size_t r = 0; r < 3; ++r) {
        if (unused[r])
            continue;
        // QTime turns an hour or minute outside its range into an invalid time, which then drops
        // the row just as unreadable text does.
        const auto time = [this](size_t j) {
            bool hourOk = false, minuteOk = false;
            const int h = times[j].trimmed().toInt(&hourOk);
            const int m = times[j + 1].trimmed().toInt(&minuteOk);
            return hourOk && minuteOk ? QTime(h, m) : QTime();
        };
        const Period p{dates[2 * r], time(4 * r), dates[2 * r + 1], time(4 * r + 2)};
        if (!p.startDate.isValid() || !p.endDate.isValid() || !p.startTime.isValid() || !p.endTime.isValid())
            continue;
        if (QDateTime(p.startDate, p.startTime) < QDateTime(p.endDate, p.endTime))
            out.push_back(p);
    }
    return out;
}

// Takes the periods in the order given and ignores those after the third; they are not sorted
// here.
SpecialDays SpecialDays::fromPeriods(const std::vector<Period>& periods, QDate today) {
    SpecialDays d(today);
    QDate lastDate = today;
    QTime lastTime(0, 0);
    for (size_t r = 0; r < 3; ++r) {
        const bool used = r < periods.size();
        if (used) {
            const Period& p = periods[r];
            d.dates[2 * r] = p.startDate;
            d.dates[2 * r + 1] = p.endDate;
            d.times[4 * r] = twoDigitNumber(p.startTime.hour());
            d.times[4 * r + 1] = twoDigitNumber(p.startTime.minute());
            d.times[4 * r + 2] = twoDigitNumber(p.endTime.hour());
            d.times[4 * r + 3] = twoDigitNumber(p.endTime.minute());
            lastDate = p.endDate;
            lastTime = p.endTime;
        } else {
            // A spare row starts and ends where the last period ended, so the six entries stay in
            // order. With one period ending 19-12-2026 at 09:00, rows 2 and 3 hold that moment
            // twice; with no periods, all rows hold today at 00:00.
            d.dates[2 * r] = d.dates[2 * r + 1] = lastDate;
            d.times[4 * r] = d.times[4 * r + 2] = twoDigitNumber(lastTime.hour());
            d.times[4 * r + 1] = d.times[4 * r + 3] = twoDigitNumber(lastTime.minute());
        }
        d.unused[r] = !used;
    }
    return d;
}

// Six dates of ten characters (0 to 59), twelve times of two (60 to 83) and three flags (84 to
// 86): the positions loadSnapshot() cuts at.
QString SpecialDays::snapshot() const {
    QString out;
    for (const QDate& d : dates)
        out += d.toString(QLatin1String(kDateFormat));
    for (const QString& t : times)
        out += twoDigits(t);
    for (bool b : unused)
        out += b ? u'1' : u'0';
    return out;
}

bool SpecialDays::loadSnapshot(const QString& snap, QString* failure) {
    // This refusal leaves *failure as it was; only an unreadable date fills it in.
    if (!holdsDates(snap))
        return false;
    for (int i = 0; i < 6; ++i) {
        const QDate d = readDate(snap.mid(10 * i, 10));
        if (!d.isValid()) {
            if (failure)
                *failure = QStringLiteral("time:") + snap + u'\n' + QLatin1String(kDateFormat);
            return false;
        }
        // Unlike loadSettings(), this keeps past dates as they are.
        dates[size_t(i)] = d;
    }
    for (int j = 0; j < 12; ++j)
        times[size_t(j)] = snap.mid(60 + 2 * j, 2);
    // Only "1" marks a row unused; mid() past the end of the text gives an empty one, which counts
    // as in use.
    for (int r = 0; r < 3; ++r)
        unused[size_t(r)] = snap.mid(84 + r, 1) == u'1';
    return true;
}

QString SpecialDays::Timeness() const {
    QString out;
    for (int i = 1; i <= 6; ++i) {
        const int row = (i + 1) / 2;
        // The end of an unused row is sent as a copy of its start, so the row lasts no time
        // whatever end is stored. For row 2, i = 4 sends entry 3.
        const int entry = (i % 2 == 0 && unused[size_t(row - 1)]) ? i - 1 : i;
        out += dates[size_t(entry - 1)].toString(QStringLiteral("yyyyMMdd")) +
               twoDigits(times[size_t(2 * entry - 2)]) + twoDigits(times[size_t(2 * entry - 1)]);
    }
    return out;
}

// Fixed-width digits from year down to minute, so comparing texts compares moments: 19-12-2026
// 09:00 gives "2612190900". The padding matters, since a bare "9" would shift the digits after it.
QString SpecialDays::orderKey(int i) const {
    return dates[size_t(i - 1)].toString(QStringLiteral("yyMMdd")) + twoDigits(times[size_t(2 * i - 2)]) +
           twoDigits(times[size_t(2 * i - 1)]);
}

Said SpecialDays::invalidField() const {
    // The year limits keep "yyyyMMdd" at the eight digits Timeness() relies on.
    for (int i = 1; i <= 6; ++i)
        if (const QDate d = dates[size_t(i - 1)]; !d.isValid() || d.year() < 1000 || d.year() > 9999)
            return said(word::FieldNoDate, {keys::specialDateKey(i)});
    for (int j = 1; j <= 12; ++j) {
        const QString& t = times[size_t(j - 1)];
        if (!isTwoDigits(t))
            return notTwoDigits(keys::specialTimeKey(j), t);
        if (Said why = outOfRange(keys::specialTimeKey(j), t, j % 2 ? TimePart::Hour : TimePart::Minute);
            !why.isEmpty())
            return why;
    }
    return {};
}

// Copies both date and time, so an entry b that fell behind a becomes the same moment as a.
void SpecialDays::keepNoEarlier(int a, int b) {
    if (orderKey(a) > orderKey(b)) {
        dates[size_t(b - 1)] = dates[size_t(a - 1)];
        times[size_t(2 * b - 2)] = times[size_t(2 * a - 2)];
        times[size_t(2 * b - 1)] = times[size_t(2 * a - 1)];
    }
}

// Entry i + 1 is raised against i first, then i against i - 1; if that raises i, the next round
// compares i + 1 with it again. Entries before k never change: an end stepped to before its start
// takes the start's date and time.
void SpecialDays::reorderFrom(int k) {
    for (int i = k; i <= 6; ++i) {
        if (i < 6)
            keepNoEarlier(i, i + 1);
        if (i > 1)
            keepNoEarlier(i - 1, i);
    }
}

void SpecialDays::stepTime(int j, const QString& text) {
    if (j < 1 || j > 12)
        return;
    times[size_t(j - 1)] = text;
    // An hour and its minute lead to the same entry: j = 3 and j = 4 both give 2.
    reorderFrom((j + 1) / 2);
}

namespace {

// Entry b follows entry a by whole days: b keeps its time of day and takes
// the first date from a's on which it is no earlier than a (later, when
// `strictly`).
void followByDays(SpecialDays& d, int a, int b, bool strictly) {
    // Reads the entries anew at each call, so the second use below sees the changed date.
    const auto behind = [&] {
        const QString ka = d.orderKey(a), kb = d.orderKey(b);
        return kb < ka || (strictly && kb == ka);
    };
    if (!behind())
        return;
    QDate& date = d.dates[size_t(b - 1)];
    date = d.dates[size_t(a - 1)];
    // One day is enough, as both are now on the same date. Behind 18-12 at 19:00, an entry at
    // 09:00 first lands on 18-12, is still behind, and goes to 19-12.
    if (behind())
        date = date.addDays(1);
}

}  // namespace

void SpecialDays::setDate(int i, QDate date) {
    if (i < 1 || i > 6 || !date.isValid())
        return;
    // Which rows last some time: pushed on, they still do.
    std::array<bool, 3> lasting{};
    // Has to be noted before the new date is stored, because afterwards the row's old order is
    // lost.
    for (int r = 0; r < 3; ++r)
        lasting[size_t(r)] = orderKey(2 * r + 1) < orderKey(2 * r + 2);
    dates[size_t(i - 1)] = date;
    // Going upward, each entry is compared with one already settled. Only ends (even b) of lasting
    // rows must be strictly later: for a row from 18-12 to 19-12, both at 09:00, a start moved to
    // 20-12 puts the end on 21-12.
    for (int b = i + 1; b <= 6; ++b)
        followByDays(*this, b - 1, b, b % 2 == 0 && lasting[size_t(b / 2 - 1)]);
}

void SpecialDays::holdDate(int i) {
    if (i < 2 || i > 6)
        return;
    // setDate() looks only at later entries, so entry i is first brought up to the one before it,
    // and the call after this passes its date on. Entry 1 has none before it and is not accepted.
    followByDays(*this, i - 1, i, false);
    setDate(i, dates[size_t(i - 1)]);
}

}  // namespace lc
