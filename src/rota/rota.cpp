// SPDX-License-Identifier: GPL-3.0-or-later
#include "rota/rota.h"

#include "settings/file_writes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <memory>

#include <libical/ical.h>

namespace lc::rota {

namespace {

// A rule is never expanded further than this many occurrences (a rule
// every second would otherwise run for a long time).
constexpr int kMaxOccurrences = 20000;
constexpr int kStepMinutes = 5;

struct Line {
    int number = 0;  // the physical line it starts on, from 1
    QByteArray text;
};

// Content lines with their folded continuations joined (RFC 5545 3.1),
// each with the line it starts on. Empty lines are left out.
std::vector<Line> unfold(const QByteArray& text) {
    std::vector<Line> lines;
    int number = 0;
    for (QByteArray physical : text.split('\n')) {
        ++number;
        if (physical.endsWith('\r'))
            physical.chop(1);
        if (!physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t') && !lines.empty()) {
            lines.back().text += physical.mid(1);
            continue;
        }
        if (!physical.trimmed().isEmpty())
            lines.push_back({number, physical});
    }
    return lines;
}

QString shown(const QByteArray& line) {
    QString s = QString::fromUtf8(line).simplified();
    return s.size() > 80 ? s.left(77) + QStringLiteral("...") : s;
}

struct ComponentDeleter {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Calendar = std::unique_ptr<icalcomponent, ComponentDeleter>;

// Parses the lines one by one, so that the first one libical cannot read
// is named. The lines on which events begin are kept for later messages.
Calendar parse(const std::vector<Line>& lines, std::vector<int>* eventLines, QString* error) {
    if (lines.empty() || lines.front().text.trimmed().toUpper() != "BEGIN:VCALENDAR") {
        *error = lines.empty() ? QStringLiteral("the file is empty, not a calendar")
                               : QStringLiteral("line %1: not a calendar (it does not begin with BEGIN:VCALENDAR)")
                                     .arg(lines.front().number);
        return {};
    }
    icalerror_set_errors_are_fatal(0);
    std::unique_ptr<icalparser, decltype(&icalparser_free)> parser(icalparser_new(), icalparser_free);
    Calendar root;
    int depth = 0;
    for (const Line& line : lines) {
        if (root) {
            *error = QStringLiteral("line %1: text after the end of the calendar: %2").arg(line.number).arg(shown(line.text));
            return {};
        }
        const QByteArray upper = line.text.trimmed().toUpper();
        if (upper.startsWith("BEGIN:")) {
            ++depth;
            if (depth == 2 && upper == "BEGIN:VEVENT")
                eventLines->push_back(line.number);
        } else if (upper.startsWith("END:")) {
            --depth;
        }
        QByteArray buffer = line.text;
        icalcomponent* done = icalparser_add_line(parser.get(), buffer.data());
        if (icalparser_get_state(parser.get()) == ICALPARSER_ERROR) {
            if (done)
                icalcomponent_free(done);
            *error = QStringLiteral("line %1 does not read as iCalendar: %2").arg(line.number).arg(shown(line.text));
            return {};
        }
        icalerror_clear_errno();
        if (done)
            root.reset(done);
    }
    if (!root) {
        *error = QStringLiteral("line %1: the calendar ends before its END:VCALENDAR").arg(lines.back().number);
        return {};
    }
    if (icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
        *error = QStringLiteral("line %1: not a calendar").arg(lines.front().number);
        return {};
    }
    return root;
}

// A wall-clock time of the cross, kept in a QDateTime with no time zone
// of its own (UTC), so that comparing and adding never meet a change of
// summer time.
QDateTime wall(QDate d, QTime t) { return QDateTime(d, t, QTimeZone::utc()); }

QDateTime wallOf(const icaltimetype& t, const QTimeZone& zone) {
    if (t.is_date)
        return wall(QDate(t.year, t.month, t.day), QTime(0, 0));
    if (!t.zone && !icaltime_is_utc(t))  // floating: the cross's own time
        return wall(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    const icaltimezone* from = t.zone ? t.zone : icaltimezone_get_utc_timezone();
    const time_t seconds = icaltime_as_timet_with_zone(t, from);
    const QDateTime there = QDateTime::fromSecsSinceEpoch(qint64(seconds), zone);
    return wall(there.date(), there.time());
}

struct Turn {
    QDateTime start, end;  // wall-clock, before rounding
    int line = 0;
    QString summary;
};

QString where(const Turn& t) {
    return t.summary.isEmpty() ? QStringLiteral("line %1").arg(t.line)
                               : QStringLiteral("line %1 (%2)").arg(t.line).arg(t.summary);
}

QString dateTimeText(const QDateTime& w) {
    return w.date().toString(QLatin1String(SpecialDays::kDateFormat)) + u' ' + w.time().toString(QStringLiteral("HH:mm"));
}

QDateTime roundedDown(const QDateTime& w) {
    const QTime t = w.time();
    return wall(w.date(), QTime(t.hour(), t.minute() - t.minute() % kStepMinutes));
}

QDateTime roundedUp(const QDateTime& w) {
    const QDateTime down = roundedDown(w);
    return down == w ? w : down.addSecs(kStepMinutes * 60);
}

bool sameInstant(const icaltimetype& a, const icaltimetype& b) {
    if (a.is_date || b.is_date)
        return a.year == b.year && a.month == b.month && a.day == b.day;
    return icaltime_compare(a, b) == 0;
}

bool hasUnknownZone(icalcomponent* event, icalproperty_kind kind, const icaltimetype& t, QString* tzid) {
    icalproperty* p = icalcomponent_get_first_property(event, kind);
    if (!p)
        return false;
    icalparameter* param = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (!param || t.zone)
        return false;
    *tzid = QString::fromUtf8(icalparameter_get_tzid(param));
    return true;
}

// Every turn of one event that starts before the horizon: its occurrences,
// without exceptions and without those a changed occurrence replaces.
bool expand(icalcomponent* event, int line, const QDateTime& horizon, const QTimeZone& zone,
            const std::vector<icaltimetype>& replaced, std::vector<Turn>* turns, QStringList* notes, QString* error) {
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start)) {
        *error = QStringLiteral("line %1: an event without a start (DTSTART)").arg(line);
        return false;
    }
    QString tzid;
    if (hasUnknownZone(event, ICAL_DTSTART_PROPERTY, start, &tzid) ||
        hasUnknownZone(event, ICAL_DTEND_PROPERTY, icalcomponent_get_dtend(event), &tzid)) {
        *error = QStringLiteral("line %1: the time zone %2 is neither in the file nor known to this computer")
                     .arg(line)
                     .arg(tzid);
        return false;
    }
    const bool hasEnd = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY) ||
                        icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY);
    icaldurationtype length = icaldurationtype_null_duration();
    if (hasEnd) {
        const icaltimetype end = icalcomponent_get_dtend(event);
        if (!icaltime_is_null_time(end) && icaltime_compare(end, start) < 0) {
            *error = QStringLiteral("line %1: an event that ends before it starts").arg(line);
            return false;
        }
        length = icalcomponent_get_duration(event);
    }
    if (start.is_date && icaldurationtype_as_int(length) <= 0)
        length = icaldurationtype_from_int(24 * 3600);  // a date alone: that day
    const char* summaryText = icalcomponent_get_summary(event);
    const QString summary = summaryText ? QString::fromUtf8(summaryText).simplified().left(40) : QString();
    if (icaldurationtype_as_int(length) <= 0) {
        notes->append(QStringLiteral("line %1: an event that lasts no time is left out").arg(line));
        return true;
    }

    std::vector<icaltimetype> occurrences;
    std::vector<icaltimetype> exceptions = replaced;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY))
        exceptions.push_back(icalproperty_get_exdate(p));
    const auto beyond = [&](const icaltimetype& t) { return wallOf(t, zone) > horizon; };
    icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (rule) {
        std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)> it(
            icalrecur_iterator_new(icalproperty_get_rrule(rule), start), icalrecur_iterator_free);
        if (!it) {
            *error = QStringLiteral("line %1: a recurrence rule that cannot be followed").arg(line);
            return false;
        }
        for (int n = 0;; ++n) {
            const icaltimetype o = icalrecur_iterator_next(it.get());
            if (icaltime_is_null_time(o) || beyond(o))
                break;
            if (n == kMaxOccurrences) {
                notes->append(QStringLiteral("line %1: the rule gives more than %2 turns; those from %3 on are not read")
                                  .arg(line)
                                  .arg(kMaxOccurrences)
                                  .arg(dateTimeText(wallOf(o, zone))));
                break;
            }
            occurrences.push_back(o);
        }
    } else {
        occurrences.push_back(start);
    }
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype extra = icalproperty_get_rdate(p);
        if (!icaltime_is_null_time(extra.time) && !beyond(extra.time))
            occurrences.push_back(extra.time);
    }
    for (const icaltimetype& o : occurrences) {
        if (std::any_of(exceptions.begin(), exceptions.end(), [&](const icaltimetype& e) { return sameInstant(o, e); }))
            continue;
        Turn t;
        t.line = line;
        t.summary = summary;
        t.start = wallOf(o, zone);
        if (o.is_date) {
            // All day: to 23:55 of the last day (the end date is the day after).
            const icaltimetype end = icaltime_add(o, length);
            t.end = wall(QDate(end.year, end.month, end.day).addDays(-1), QTime(23, 55));
        } else {
            t.end = wallOf(icaltime_add(o, length), zone);
        }
        turns->push_back(t);
    }
    return true;
}

// Windows has no zone data of its own: libical reads the copy installed
// with the program (<program folder>\..\share\libical\zoneinfo), or the
// folder TZDIR names.
void useShippedZoneData() {
#ifdef Q_OS_WIN
    static const bool set = [] {
        QString dir = qEnvironmentVariable("TZDIR");
        if (dir.isEmpty() || !QFileInfo(dir).isDir())
            dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/libical/zoneinfo");
        set_zone_directory(QFile::encodeName(QDir::toNativeSeparators(QDir::cleanPath(dir))).constData());
        return true;
    }();
    (void)set;
#endif
}

}  // namespace

QString periodText(const Period& p) {
    return dateTimeText(wall(p.startDate, p.startTime)) + QStringLiteral(" – ") + dateTimeText(wall(p.endDate, p.endTime));
}

bool readCalendar(const QByteArray& text, const QDateTime& now, const QTimeZone& zone, Reading* out,
                  QString* error) {
    useShippedZoneData();
    QString why;
    const std::vector<Line> lines = unfold(text);
    std::vector<int> eventLines;
    const Calendar calendar = parse(lines, &eventLines, &why);
    if (!calendar) {
        *error = why;
        return false;
    }
    const QDateTime nowThere = now.toTimeZone(zone);
    const QDateTime nowWall = wall(nowThere.date(), nowThere.time());
    const QDateTime horizon = nowWall.addDays(kHorizonDays);

    // Changed occurrences (RECURRENCE-ID) by the event they change.
    std::vector<icalcomponent*> events;
    QHash<QByteArray, std::vector<icaltimetype>> replaced;
    for (icalcomponent* e = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); e;
         e = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        events.push_back(e);
        if (icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY)) {
            const char* uid = icalcomponent_get_uid(e);
            replaced[QByteArray(uid ? uid : "")].push_back(icalcomponent_get_recurrenceid(e));
        }
    }
    Reading reading;
    std::vector<Turn> turns;
    for (size_t i = 0; i < events.size(); ++i) {
        icalcomponent* e = events[i];
        const int line = i < eventLines.size() ? eventLines[i] : 0;
        const bool isChange = icalcomponent_get_first_property(e, ICAL_RECURRENCEID_PROPERTY) != nullptr;
        if (icalcomponent_get_status(e) == ICAL_STATUS_CANCELLED)
            continue;
        const char* uid = icalcomponent_get_uid(e);
        static const std::vector<icaltimetype> none;
        // A changed occurrence is that one turn; the event it changes skips it.
        const std::vector<icaltimetype> changes = isChange ? none : replaced.value(QByteArray(uid ? uid : ""), none);
        if (!expand(e, line, horizon, zone, changes, &turns, &reading.notes, &why)) {
            *error = why;
            return false;
        }
    }

    // Onto the cross's five-minute steps, those not over, in order, joined.
    struct Kept {
        QDateTime start, end;
        QStringList notes;
    };
    std::vector<Kept> kept;
    for (const Turn& t : turns) {
        Kept k{roundedDown(t.start), roundedUp(t.end), {}};
        if (k.end <= nowWall)
            continue;
        if (k.start != t.start)
            k.notes << QStringLiteral("%1: the start %2 is rounded down to %3 (the cross counts in steps of 5 minutes)")
                           .arg(where(t), dateTimeText(t.start), k.start.time().toString(QStringLiteral("HH:mm")));
        if (k.end != t.end)
            k.notes << QStringLiteral("%1: the end %2 is rounded up to %3 (the cross counts in steps of 5 minutes)")
                           .arg(where(t), dateTimeText(t.end), k.end.time().toString(QStringLiteral("HH:mm")));
        kept.push_back(k);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.start < b.start; });
    std::vector<Kept> joined;
    for (const Kept& k : kept) {
        if (!joined.empty() && k.start <= joined.back().end.addSecs(kStepMinutes * 60)) {
            Kept& last = joined.back();
            if (k.end > last.end) {
                last.notes << QStringLiteral("the turns of %1 and %2 follow one another and are one period")
                                  .arg(dateTimeText(last.start), dateTimeText(k.start));
                last.end = k.end;
            }
            last.notes << k.notes;
            continue;
        }
        joined.push_back(k);
    }
    for (size_t i = 0; i < joined.size() && i < 3; ++i) {
        const Kept& k = joined[i];
        reading.next.push_back({k.start.date(), k.start.time(), k.end.date(), k.end.time()});
        reading.notes << k.notes;
    }
    if (joined.size() > 3)
        reading.notes << QStringLiteral("the cross holds three periods: the turns from %1 on are for a later send")
                             .arg(dateTimeText(joined[3].start));
    *out = reading;
    return true;
}

bool readCalendarFile(const QString& path, const QDateTime& now, const QTimeZone& zone, Reading* out,
                      QString* error) {
    QFile file;
    QString why;
    if (!openRegularForReading(file, path, &why)) {
        *error = QStringLiteral("cannot read the calendar %1: %2").arg(path, why);
        return false;
    }
    if (file.size() > kMaxFileSize) {
        *error = QStringLiteral("the calendar %1 is larger than %2 MiB; it is not read").arg(path).arg(kMaxFileSize >> 20);
        return false;
    }
    const QByteArray text = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError || text.size() > kMaxFileSize) {
        *error = QStringLiteral("cannot read the calendar %1: %2").arg(path, file.errorString());
        return false;
    }
    if (!readCalendar(text, now, zone, out, &why)) {
        *error = QStringLiteral("the calendar %1 is refused: %2").arg(path, why);
        return false;
    }
    return true;
}

}  // namespace lc::rota
