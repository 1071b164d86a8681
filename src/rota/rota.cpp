// SPDX-License-Identifier: GPL-3.0-or-later
#include "rota/rota.h"

#include "i18n/words.h"
#include "settings/file_writes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QThread>
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include <libical/ical.h>

namespace lc::rota {

namespace {

constexpr int kStepMinutes = 5;
constexpr qint64 kDay = 24 * 3600;

// Joined and blank lines make the position in the vector differ from the line in the file, so the
// number is kept for messages.
struct Line {
    int number = 0;  // the physical line it starts on, from 1
    QByteArray text;
};

// The text as UTF-8: a byte order mark dropped, UTF-16 decoded.
QByteArray asUtf8(const QByteArray& text) {
    if (text.startsWith("\xEF\xBB\xBF"))
        return text.mid(3);
    std::optional<QStringConverter::Encoding> utf16;
    if (text.startsWith("\xFF\xFE") || (text.size() > 1 && text[0] != 0 && text[1] == 0))
        utf16 = QStringConverter::Utf16LE;
    else if (text.startsWith("\xFE\xFF") || (text.size() > 1 && text[0] == 0 && text[1] != 0))
        utf16 = QStringConverter::Utf16BE;
    if (!utf16)
        return text;
    QStringDecoder decode(*utf16);
    QString s = decode(text);
    if (s.startsWith(QChar(0xFEFF)))
        s.remove(0, 1);
    return s.toUtf8();
}

// Content lines with their folded continuations joined (RFC 5545 3.1),
// each with the line it starts on. Empty lines are left out.
std::vector<Line> unfold(const QByteArray& text) {
    std::vector<Line> lines;
    int number = 0;
    for (QByteArray physical : text.split('\n')) {
        ++number;
        if (physical.endsWith('\r'))
            physical.chop(1);
        // Only the one leading blank is removed, as folding may split a value anywhere:
        // "DTSTART:2024" followed by " 0101" becomes "DTSTART:20240101". A blank at the start of
        // the very first line has nothing to join.
        if (!physical.isEmpty() && (physical[0] == ' ' || physical[0] == '\t') && !lines.empty()) {
            lines.back().text += physical.mid(1);
            continue;
        }
        if (!physical.trimmed().isEmpty())
            lines.push_back({number, physical});
    }
    return lines;
}

// Keeps a quoted line within 80 characters, 77 of the text and three dots, and on one row.
QString shown(const QByteArray& line) {
    QString s = QString::fromUtf8(line).simplified();
    return s.size() > 80 ? s.left(77) + QStringLiteral("...") : s;
}

// The property name of a content line, in capitals.
QByteArray propertyName(const QByteArray& line) {
    qsizetype end = 0;
    while (end < line.size() && line[end] != ';' && line[end] != ':')
        ++end;
    return line.left(end).trimmed().toUpper();
}

// Whether the value of a content line (after the first colon outside
// quotes) is empty: allowed for a text, and nothing the turns need.
bool hasEmptyValue(const QByteArray& line) {
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return line.mid(i + 1).trimmed().isEmpty();
    }
    return false;
}

// The words of a code with its arguments, in the language in use.
QString words(Code code, QStringList args) {
    return lc::words(said(code, std::move(args)));
}
QString lineText(int line) {
    return words(word::RotaLine, {QString::number(line)});
}

// Freeing the root frees the whole tree. The event pointers readCalendar collects are borrowed
// from it and are valid only while the Calendar lives.
struct ComponentDeleter {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Calendar = std::unique_ptr<icalcomponent, ComponentDeleter>;

// A line libical could not read, and where it stands.
struct Problem {
    int line = 0;
    QByteArray text;
    int event = -1;        // the event (VEVENT of a calendar) it belongs to, in file order
    bool ofEvent = false;  // a property of that event itself, not of an alarm within it
    QByteArray property;
};

struct Parsed {
    std::vector<Calendar> calendars;
    std::vector<int> eventLines;  // the line each event begins on, in file order
    std::vector<Problem> problems;
};

// The properties a turn is made of: an event with one of them unread cannot
// be trusted.
bool shapesTurns(const QByteArray& property) {
    static const QByteArray kinds[] = {"DTSTART", "DTEND",  "DURATION",      "RRULE",
                                       "RDATE",   "EXDATE", "RECURRENCE-ID", "STATUS"};
    return std::find(std::begin(kinds), std::end(kinds), property) != std::end(kinds);
}

// Parses the lines one by one, so that each line libical cannot read is
// named; such a line is passed over, and what it means for the turns is
// judged with its event. Time zones whose rules would change more often
// than yearly are refused here, before libical would expand them.
bool parse(const std::vector<Line>& lines, Parsed* out, QString* error) {
    if (lines.empty() || lines.front().text.trimmed().toUpper() != "BEGIN:VCALENDAR") {
        *error = lines.empty() ? words(word::RotaEmpty)
                               : words(word::RotaNotCalendar, {QString::number(lines.front().number)});
        return false;
    }
    icalerror_set_errors_are_fatal(0);
    std::unique_ptr<icalparser, decltype(&icalparser_free)> parser(icalparser_new(), icalparser_free);
    std::vector<QByteArray> stack;  // the components the line stands in
    int event = -1;
    for (const Line& line : lines) {
        const QByteArray trimmed = line.text.trimmed();
        const QByteArray upper = trimmed.toUpper();
        const QByteArray property = propertyName(trimmed);
        if (stack.empty() && upper != "BEGIN:VCALENDAR") {
            out->problems.push_back({line.number, line.text, -1, false, property});
            continue;
        }
        if (property == "BEGIN") {
            stack.push_back(upper.mid(6).trimmed());
            if (stack.size() == 2 && stack[1] == "VEVENT") {
                event = int(out->eventLines.size());
                out->eventLines.push_back(line.number);
            }
        } else if (property == "END") {
            if (!stack.empty())
                stack.pop_back();
        } else if (property == "RRULE" && stack.size() >= 2 && stack[stack.size() - 2] == "VTIMEZONE") {
            const QByteArray rule = upper.mid(upper.indexOf(':') + 1);
            if (!rule.contains("FREQ=YEARLY") && !rule.contains("FREQ=MONTHLY")) {
                *error = words(word::RotaZoneRule, {QString::number(line.number), shown(line.text)});
                return false;
            }
        }
        QByteArray buffer = line.text;
        icalcomponent* done = icalparser_add_line(parser.get(), buffer.data());
        if (icalparser_get_state(parser.get()) == ICALPARSER_ERROR && !hasEmptyValue(trimmed)) {
            const bool inEvent = stack.size() >= 2 && stack[1] == "VEVENT";
            out->problems.push_back(
                {line.number, line.text, inEvent ? event : -1, inEvent && stack.size() == 2, property});
        }
        icalerror_clear_errno();
        if (done) {
            if (icalcomponent_isa(done) == ICAL_VCALENDAR_COMPONENT)
                out->calendars.emplace_back(done);
            else
                icalcomponent_free(done);
        }
    }
    if (!stack.empty()) {
        *error = words(word::RotaUnfinished, {QString::number(lines.back().number)});
        return false;
    }
    if (out->calendars.empty()) {
        *error = words(word::RotaNotCalendar, {QString::number(lines.front().number)});
        return false;
    }
    return true;
}

// A wall-clock time of the cross, kept in a QDateTime with no time zone
// of its own (UTC), so that comparing and adding never meet a change of
// summer time.
QDateTime wall(QDate d, QTime t) {
    return QDateTime(d, t, QTimeZone::utc());
}
QDateTime wallFromSecs(qint64 s) {
    return QDateTime::fromSecsSinceEpoch(s, QTimeZone::utc());
}

// The fields of a libical time as seconds, read as if they were UTC.
qint64 fieldSecs(const icaltimetype& t) {
    const QDate d(t.year, t.month, t.day);
    const int seconds = t.is_date ? 0
                                  : std::clamp(t.hour, 0, 23) * 3600 + std::clamp(t.minute, 0, 59) * 60 +
                                        std::clamp(t.second, 0, 59);
    return QDateTime(d, QTime(0, 0), QTimeZone::utc()).toSecsSinceEpoch() + seconds;
}

icaltimetype floatingFromSecs(qint64 s, bool isDate) {
    const QDateTime w = wallFromSecs(s);
    icaltimetype t = icaltime_null_time();
    t.year = w.date().year();
    t.month = w.date().month();
    t.day = w.date().day();
    if (isDate) {
        t.is_date = 1;
    } else {
        t.hour = w.time().hour();
        t.minute = w.time().minute();
        t.second = w.time().second();
    }
    return t;
}

bool readable(const icaltimetype& t) {
    return !icaltime_is_null_time(t) && QDate::isValid(t.year, t.month, t.day) && t.year >= 1 &&
           t.year <= 9999;
}

// This computer's zone of a TZID: its own name, a Windows name, or the
// name at the end of a path-like TZID ("/mozilla.org/20050126_1/Europe/Paris").
QTimeZone systemZoneNamed(const QByteArray& tzid) {
    static QMutex guard;
    static QHash<QByteArray, QTimeZone> known;
    const QMutexLocker lock(&guard);
    if (const auto it = known.constFind(tzid); it != known.constEnd())
        return *it;
    QTimeZone found;
    QByteArray id = tzid.trimmed();
    if (id.startsWith('"') && id.endsWith('"') && id.size() > 1)
        id = id.mid(1, id.size() - 2);
    const QList<QByteArray> parts = id.split('/');
    std::vector<QByteArray> tries{id, QTimeZone::windowsIdToDefaultIanaId(id)};
    for (qsizetype n = 2; n <= 3 && n < parts.size(); ++n)
        tries.push_back(parts.mid(parts.size() - n).join('/'));
    for (const QByteArray& t : tries) {
        if (t.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(t))
            continue;
        found = QTimeZone(t);
        if (found.isValid())
            break;
    }
    known.insert(tzid, found);
    return found;
}

// A time zone the file names: its own definition (VTIMEZONE) where that
// reaches, else this computer's zone of that name.
struct Zone {
    enum class Kind { Floating, Utc, Named } kind = Kind::Floating;
    QByteArray name;
    icaltimezone* file = nullptr;  // the file's definition, owned by its calendar
    QTimeZone system;
    qint64 reachFrom = LLONG_MIN, reachTo = LLONG_MAX;  // what the file's definition covers, UTC
    bool fellBack = false;  // this computer's zone was used where the file's did not reach
    qint64 firstFallBack = 0;
};

// The span a VTIMEZONE's rules cover: from its first change; to its last,
// unless a rule goes on for ever.
void findReach(Zone* z) {
    icalcomponent* c = icaltimezone_get_component(z->file);
    if (!c)
        return;
    qint64 first = LLONG_MAX, last = LLONG_MIN;
    bool endless = false;
    for (icalcomponent* o = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT); o;
         o = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(o);
        if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT)
            continue;
        const icaltimetype start = icalcomponent_get_dtstart(o);
        if (!readable(start))
            continue;
        icalproperty* from = icalcomponent_get_first_property(o, ICAL_TZOFFSETFROM_PROPERTY);
        const qint64 onset = fieldSecs(start) - (from ? icalproperty_get_tzoffsetfrom(from) : 0);
        first = std::min(first, onset);
        last = std::max(last, onset);
        for (icalproperty* p = icalcomponent_get_first_property(o, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(o, ICAL_RDATE_PROPERTY)) {
            const icaltimetype t = icalproperty_get_rdate(p).time;
            if (readable(t))
                last = std::max(last, fieldSecs(t));
        }
        for (icalproperty* p = icalcomponent_get_first_property(o, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(o, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype r = icalproperty_get_rrule(p);
            if (readable(r.until))
                last = std::max(last, fieldSecs(r.until));
            else if (r.count > 0)  // yearly or monthly: its years are few
                last = std::max(last, onset + qint64(r.count) * std::max<int>(1, r.interval) * 366 * kDay);
            else
                endless = true;
        }
    }
    if (first == LLONG_MAX)
        return;
    z->reachFrom = first;
    z->reachTo = endless ? LLONG_MAX : last;
}

class Zones {
public:
    explicit Zones(const QTimeZone& cross) : cross_(cross) {
        floating_.kind = Zone::Kind::Floating;
        utc_.kind = Zone::Kind::Utc;
    }

    // The zone of a time value of property p (in calendar root), nullptr
    // when it names a zone neither the file nor this computer knows.
    Zone* of(icalcomponent* root, icalproperty* p, const icaltimetype& t, QByteArray* unknown) {
        if (icaltime_is_utc(t))
            return &utc_;
        icalparameter* param = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
        const char* tzid = param ? icalparameter_get_tzid(param) : nullptr;
        if (t.is_date)
            return &floating_;
        if (!tzid) {
            // Google's calendars name the zone of their times without one as
            // X-WR-TIMEZONE; else they are the cross's own.
            const QByteArray& calendarZone = calendarZoneOf(root);
            if (calendarZone.isEmpty() || !systemZoneNamed(calendarZone).isValid())
                return &floating_;
            tzid = calendarZone.constData();
        }
        const auto key = std::make_pair(root, QByteArray(tzid));
        auto it = named_.find(key);
        if (it == named_.end()) {
            Zone z;
            z.kind = Zone::Kind::Named;
            z.name = tzid;
            z.file = icalcomponent_get_timezone(root, tzid);
            z.system = systemZoneNamed(z.name);
            if (z.file)
                findReach(&z);
            it = named_.emplace(key, z).first;
        }
        if (!it->second.file && !it->second.system.isValid()) {
            // Neither the file nor this computer knows it: the cross's own time.
            *unknown = tzid;
            return &floating_;
        }
        return &it->second;
    }
    Zone* floating() { return &floating_; }

    const QByteArray& calendarZoneOf(icalcomponent* root) {
        auto it = calendarZones_.find(root);
        if (it == calendarZones_.end()) {
            QByteArray name;
            for (icalproperty* p = icalcomponent_get_first_property(root, ICAL_X_PROPERTY); p;
                 p = icalcomponent_get_next_property(root, ICAL_X_PROPERTY))
                if (qstricmp(icalproperty_get_x_name(p), "X-WR-TIMEZONE") == 0 && icalproperty_get_x(p))
                    name = QByteArray(icalproperty_get_x(p)).trimmed();
            it = calendarZones_.emplace(root, name).first;
        }
        return it->second;
    }

    // Seconds east of UTC at the instant `utc`.
    int offsetAt(Zone* z, qint64 utc) {
        switch (z->kind) {
            case Zone::Kind::Utc:
                return 0;
            case Zone::Kind::Floating:
                return cross_.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, QTimeZone::utc()));
            case Zone::Kind::Named:
                break;
        }
        const bool reaches = utc >= z->reachFrom && utc <= z->reachTo;
        if (z->file && (reaches || !z->system.isValid())) {
            icaltimetype t = icaltime_from_timet_with_zone(time_t(utc), 0, icaltimezone_get_utc_timezone());
            return icaltimezone_get_utc_offset_of_utc_time(z->file, &t, nullptr);
        }
        if (z->file && !z->fellBack) {
            z->fellBack = true;
            z->firstFallBack = utc;
        }
        return z->system.offsetFromUtc(QDateTime::fromSecsSinceEpoch(utc, QTimeZone::utc()));
    }

    // The instant of a local time in zone z. A time that comes twice (summer
    // time ending) is the first; one that a change skips is read with the
    // offset before the change.
    qint64 instant(Zone* z, qint64 local) {
        if (z->kind == Zone::Kind::Utc)
            return local;
        const int before = offsetAt(z, local - 2 * kDay);
        const int after = offsetAt(z, local + 2 * kDay);
        if (before == after && offsetAt(z, local - before) == before)
            return local - before;
        const bool earlyFits = offsetAt(z, local - before) == before;
        const bool lateFits = offsetAt(z, local - after) == after;
        if (earlyFits && lateFits)
            return std::min(local - before, local - after);
        if (lateFits)
            return local - after;
        return local - before;  // fits, or falls in the gap
    }

    // The local time of an instant in zone z.
    qint64 local(Zone* z, qint64 utc) { return utc + offsetAt(z, utc); }

    // The cross's wall-clock time of an instant.
    QDateTime crossWall(qint64 utc) const {
        const QDateTime there = QDateTime::fromSecsSinceEpoch(utc, cross_);
        return wall(there.date(), there.time());
    }

    // The zones that gave way to this computer's, for the notes.
    std::vector<const Zone*> fellBack() const {
        std::vector<const Zone*> out;
        for (const auto& [key, z] : named_)
            if (z.fellBack)
                out.push_back(&z);
        return out;
    }

private:
    QTimeZone cross_;
    Zone floating_, utc_;
    std::map<std::pair<icalcomponent*, QByteArray>, Zone> named_;
    std::map<icalcomponent*, QByteArray> calendarZones_;
};

// One stretch of duty from one event. The line and summary are carried along only so that notes
// can name it; the line is 0 when none was recorded.
struct Turn {
    QDateTime start, end;  // wall-clock, before rounding
    int line = 0;
    QString summary;
};

QString where(const Turn& t) {
    return t.summary.isEmpty() ? lineText(t.line)
                               : words(word::RotaLineSummary, {QString::number(t.line), t.summary});
}

QString dateTimeText(const QDateTime& w) {
    return shownDateTime(w);
}

// Seconds are dropped too: 14:38:20 becomes 14:35:00.
QDateTime roundedDown(const QDateTime& w) {
    const QTime t = w.time();
    return wall(w.date(), QTime(t.hour(), t.minute() - t.minute() % kStepMinutes));
}

// The comparison includes seconds, so 14:35:00 stays while 14:35:01 becomes 14:40. The step
// carries over midnight: 23:57 becomes 00:00 of the next day.
QDateTime roundedUp(const QDateTime& w) {
    const QDateTime down = roundedDown(w);
    return down == w ? w : down.addSecs(kStepMinutes * 60);
}

// One event as the file gives it.
struct Event {
    icalcomponent* component = nullptr;
    icalcomponent* calendar = nullptr;
    int index = 0;  // in file order
    int line = 0;
    QByteArray uid;
    bool isChange = false;  // RECURRENCE-ID: one changed occurrence of another event
    int sequence = 0;
    qint64 stamp = 0;
    std::vector<const Problem*> problems;  // lines of its own that did not read
};

// What an event is, told apart: a sentence and the line it names.
struct Broken {
    QString why;
};

// A time of the event reduced to what identifies an occurrence: the day of
// a date, else the instant.
struct Key {
    bool isDate = false;
    qint64 value = 0;  // a date's day number, or UTC seconds
    friend auto operator<=>(const Key&, const Key&) = default;
};

class Reader {
public:
    Reader(const QDateTime& now, const QTimeZone& zone, const Budget& budget)
        : zones_(zone), budget_(budget), now_(now.toSecsSinceEpoch()) {
        const QDateTime nowThere = now.toTimeZone(zone);
        nowWall_ = wall(nowThere.date(), nowThere.time());
        horizonWall_ = nowWall_.addDays(kHorizonDays);
        clock_.start();
    }

    // The turns of one event that is not a changed occurrence, with the
    // changes to it (already chosen by SEQUENCE).
    bool turnsOf(const Event& e, const std::vector<const Event*>& changes, QStringList* notes,
                 QString* error) {
        std::optional<Broken> broken;
        if (!expand(e, changes, notes, &broken, error))
            return false;
        if (broken)
            return tellBroken(e, *broken, notes, error);
        for (const Event* c : changes) {
            if (icalcomponent_get_status(c->component) == ICAL_STATUS_CANCELLED)
                continue;
            if (!expand(*c, {}, notes, &broken, error))
                return false;
            if (broken)
                return tellBroken(*c, *broken, notes, error);
        }
        return true;
    }

    std::vector<Turn>& turns() { return turns_; }
    const QDateTime& nowWall() const { return nowWall_; }
    Zones& zones() { return zones_; }

private:
    // A broken event that is over is a note; one that may be ahead refuses
    // the calendar, whose periods could not be told otherwise.
    bool tellBroken(const Event& e, const Broken& b, QStringList* notes, QString* error) {
        if (isOver(e)) {
            notes->append(words(word::RotaOverLeftOut, {b.why}));
            return true;
        }
        *error = b.why;
        return false;
    }

    // Whether everything an event could mean lies two days or more in the past.
    bool isOver(const Event& e) const {
        icalcomponent* c = e.component;
        if (icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY))
            return false;
        QDate last;
        const auto later = [&](const icaltimetype& t) {
            if (readable(t) && (!last.isValid() || QDate(t.year, t.month, t.day) > last))
                last = QDate(t.year, t.month, t.day);
        };
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype r = icalproperty_get_rrule(p);
            if (!readable(r.until))
                return false;
            later(r.until);
        }
        if (e.problems.end() != std::find_if(e.problems.begin(), e.problems.end(), [](const Problem* p) {
                return p->property == "RRULE" || p->property == "RDATE";
            }))
            return false;
        for (icalproperty_kind k : {ICAL_DTSTART_PROPERTY, ICAL_DTEND_PROPERTY, ICAL_RECURRENCEID_PROPERTY})
            if (icalproperty* p = icalcomponent_get_first_property(c, k))
                later(icalvalue_get_datetime(icalproperty_get_value(p)));
        return last.isValid() && last.addDays(2) < nowWall_.date();
    }

    bool spend(qint64 n, int line, QString* error) {
        occurrences_ += n;
        if (occurrences_ > budget_.occurrences) {
            *error = words(word::RotaTooManyOccurrences,
                           {QString::number(line), QString::number(budget_.occurrences)});
            return false;
        }
        if (clock_.elapsed() > budget_.milliseconds) {
            *error = words(word::RotaTooSlow,
                           {QString::number(line), QString::number(budget_.milliseconds / 1000.0)});
            return false;
        }
        return true;
    }

    Zone* zoneOf(const Event& e, icalproperty* p, const icaltimetype& t, std::optional<Broken>* broken) {
        QByteArray unknown;
        Zone* z = zones_.of(e.calendar, p, t, &unknown);
        if (!unknown.isEmpty() && unknownSaid_.insert(unknown).second)
            notes_->append(
                words(word::RotaUnknownZone, {QString::number(e.line), QString::fromUtf8(unknown)}));
        return z;
    }

    bool addTurn(const Event& e, const QString& summary, qint64 startUtc, qint64 endUtc, QString* error) {
        Turn t{zones_.crossWall(startUtc), zones_.crossWall(endUtc), e.line, summary};
        return keep(std::move(t), error);
    }

    bool keep(Turn t, QString* error) {
        if (t.end < nowWall_ || t.start > horizonWall_)
            return true;
        if (qint64(turns_.size()) >= budget_.turns) {
            *error = words(word::RotaTooManyTurns, {QString::number(t.line), QString::number(budget_.turns),
                                                    QString::number(kHorizonDays)});
            return false;
        }
        turns_.push_back(std::move(t));
        return true;
    }

    // How long each turn of an event lasts: whole days for an all-day one;
    // else a local span in the start's zone (its end read in the end's own
    // zone), then exact seconds (a DURATION's hours).
    struct Length {
        qint64 days = 1;
        qint64 localSpan = 0;
        qint64 exact = 0;
    };
    // A turn with an end of its own (an RDATE period), in UTC seconds.
    struct Period {
        qint64 start, end;
    };

    // The length of the event's turns (it starts at w0, local in zs, s0 in
    // UTC); false when the event is left out, *broken or a note saying why.
    bool turnLength(const Event& e, Zone* zs, bool allDay, qint64 w0, qint64 s0, Length* len,
                    QStringList* notes, std::optional<Broken>* broken) {
        icalcomponent* c = e.component;
        icalproperty* endProp = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY);
        icalproperty* durationProp = icalcomponent_get_first_property(c, ICAL_DURATION_PROPERTY);
        if (endProp) {
            const icaltimetype end = icalproperty_get_dtend(endProp);
            if (!readable(end)) {
                *broken =
                    Broken{words(word::RotaLineUnread, {QString::number(e.line), QStringLiteral("DTEND")})};
                return false;
            }
            if (allDay) {
                len->days = std::max<qint64>(1, (fieldSecs(end) - w0 + kDay - 1) / kDay);
            } else {
                Zone* ze = end.is_date ? zs : zoneOf(e, endProp, end, broken);
                if (!ze)
                    return false;
                const qint64 e0 =
                    end.is_date ? zones_.instant(zs, fieldSecs(end)) : zones_.instant(ze, fieldSecs(end));
                if (e0 < s0) {
                    *broken = Broken{words(word::RotaEndsBeforeStart, {QString::number(e.line)})};
                    return false;
                }
                len->localSpan = zones_.local(zs, e0) - w0;
            }
        } else if (durationProp) {
            const icaldurationtype d = icalproperty_get_duration(durationProp);
            if (d.is_neg) {
                *broken = Broken{words(word::RotaEndsBeforeStart, {QString::number(e.line)})};
                return false;
            }
            const qint64 nominal = qint64(d.weeks) * 7 + d.days;
            const qint64 seconds = qint64(d.hours) * 3600 + qint64(d.minutes) * 60 + d.seconds;
            if (allDay) {
                len->days = std::max<qint64>(1, nominal + (seconds + kDay - 1) / kDay);
            } else {
                len->localSpan = nominal * kDay;
                len->exact = seconds;
            }
        }
        constexpr qint64 kLongest = 3660 * kDay;  // ten years: longer is not a turn but a fault
        if ((allDay ? len->days * kDay : len->localSpan + len->exact) > kLongest) {
            *broken = Broken{words(word::RotaTooLong, {QString::number(e.line)})};
            return false;
        }
        if (!allDay && len->localSpan + len->exact <= 0) {
            notes->append(words(word::RotaNoLength, {QString::number(e.line)}));
            return false;
        }
        return true;
    }

    // The event's RDATEs: dates and times as occurrences (local times in
    // zs), periods with their own ends; false when a zone cannot be read.
    bool extraDates(const Event& e, Zone* zs, bool allDay, qint64 w0, std::set<qint64>* occurrences,
                    std::vector<Period>* periods, std::optional<Broken>* broken) {
        icalcomponent* c = e.component;
        for (icalproperty* p = e.isChange ? nullptr
                                          : icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY);
             p; p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype extra = icalproperty_get_rdate(p);
            if (readable(extra.time)) {
                if (allDay || extra.time.is_date) {  // a date: that day, at the start's time
                    occurrences->insert(fieldSecs(extra.time) + (allDay ? 0 : (w0 % kDay + kDay) % kDay));
                    continue;
                }
                Zone* z = zoneOf(e, p, extra.time, broken);
                if (!z)
                    return false;
                occurrences->insert(zones_.local(zs, zones_.instant(z, fieldSecs(extra.time))));
            } else if (readable(extra.period.start)) {
                Zone* z = zoneOf(e, p, extra.period.start, broken);
                if (!z)
                    return false;
                const qint64 ps = zones_.instant(z, fieldSecs(extra.period.start));
                const qint64 pe = readable(extra.period.end)
                                      ? zones_.instant(z, fieldSecs(extra.period.end))
                                      : zones_.instant(z, fieldSecs(extra.period.start) +
                                                              icaldurationtype_as_int(extra.period.duration));
                if (pe > ps)
                    periods->push_back({ps, pe});
            }
        }
        return true;
    }

    // Exceptions and changed occurrences, by what identifies them; false
    // when an exception's zone cannot be read.
    bool exclusions(const Event& e, const std::vector<const Event*>& changes, bool allDay,
                    std::set<Key>* excluded, std::optional<Broken>* broken) {
        icalcomponent* c = e.component;
        const auto keyOf = [&](icalproperty* p, const icaltimetype& t, Key* key) {
            if (t.is_date || allDay) {  // an all-day turn is named by its day, whatever the time given
                *key = {true, QDate(t.year, t.month, t.day).toJulianDay()};
                return true;
            }
            Zone* z = zoneOf(e, p, t, broken);
            if (!z)
                return false;
            *key = {false, zones_.instant(z, fieldSecs(t))};
            return true;
        };
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_EXDATE_PROPERTY)) {
            const icaltimetype t = icalproperty_get_exdate(p);
            Key k;
            if (!readable(t))
                continue;
            if (!keyOf(p, t, &k))
                return false;
            excluded->insert(k);
        }
        for (const Event* change : changes) {
            icalproperty* p = icalcomponent_get_first_property(change->component, ICAL_RECURRENCEID_PROPERTY);
            const icaltimetype t = icalproperty_get_recurrenceid(p);
            Key k;
            if (!readable(t))
                continue;
            QByteArray unknown;
            Zone* z = t.is_date || allDay ? nullptr : zones_.of(change->calendar, p, t, &unknown);
            if (t.is_date || allDay)
                k = {true, QDate(t.year, t.month, t.day).toJulianDay()};
            else if (z)
                k = {false, zones_.instant(z, fieldSecs(t))};
            else
                continue;
            excluded->insert(k);
        }
        return true;
    }

    // The turns of an event's occurrences and periods that are not excluded.
    bool keepTurns(const Event& e, const QString& summary, Zone* zs, bool allDay, const Length& len,
                   const std::set<qint64>& occurrences, const std::vector<Period>& periods,
                   const std::set<Key>& excluded, QString* error) {
        if (!spend(qint64(occurrences.size()), e.line, error))
            return false;
        for (const qint64 local : occurrences) {
            const QDate day = wallFromSecs(local).date();
            if (allDay) {
                if (excluded.count({true, day.toJulianDay()}))
                    continue;
                Turn t{wall(day, QTime(0, 0)), wall(day.addDays(len.days - 1), QTime(23, 55)), e.line,
                       summary};
                if (!keep(std::move(t), error))
                    return false;
                continue;
            }
            const qint64 s = zones_.instant(zs, local);
            if (excluded.count({false, s}) || excluded.count({true, day.toJulianDay()}))
                continue;
            const qint64 end = zones_.instant(zs, local + len.localSpan) + len.exact;
            if (!addTurn(e, summary, s, end, error))
                return false;
        }
        for (const Period& p : periods)
            if (!excluded.count({false, p.start}) && !addTurn(e, summary, p.start, p.end, error))
                return false;
        return true;
    }

    // Expands one event into turns. False with *error when the calendar is
    // to be refused; *broken when the event cannot be read.
    bool expand(const Event& e, const std::vector<const Event*>& changes, QStringList* notes,
                std::optional<Broken>* broken, QString* error) {
        icalcomponent* c = e.component;
        for (const Problem* p : e.problems)
            if (p->ofEvent && shapesTurns(p->property)) {
                *broken = Broken{words(word::RotaLineUnread, {QString::number(p->line), shown(p->text)})};
                return true;
            }
        icalproperty* startProp = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        const icaltimetype start = startProp ? icalproperty_get_dtstart(startProp) : icaltime_null_time();
        if (!startProp) {  // no time at all: it cannot be a turn
            notes->append(words(word::RotaNoStart, {QString::number(e.line)}));
            return true;
        }
        if (!readable(start)) {
            *broken =
                Broken{words(word::RotaLineUnread, {QString::number(e.line), QStringLiteral("DTSTART")})};
            return true;
        }
        Zone* zs = zoneOf(e, startProp, start, broken);
        if (!zs)
            return true;
        const bool allDay = start.is_date;
        const qint64 w0 = fieldSecs(start);  // local, in zs
        const qint64 s0 = allDay ? w0 : zones_.instant(zs, w0);
        const char* summaryText = icalcomponent_get_summary(c);
        const QString summary =
            summaryText ? QString::fromUtf8(summaryText).simplified().left(40) : QString();
        Length len;
        if (!turnLength(e, zs, allDay, w0, s0, &len, notes, broken))
            return true;

        // The occurrences, as local times in zs (days for all-day ones),
        // from where they matter: a turn that began before now may be under way.
        std::set<qint64> occurrences;
        const qint64 reach = (allDay ? len.days * kDay : len.localSpan + len.exact) + 2 * kDay;
        const qint64 fromLocal = zones_.local(zs, now_) - reach;
        const qint64 toLocal = zones_.local(zs, now_) + (kHorizonDays + 2) * kDay;
        occurrences.insert(w0);
        // A changed occurrence is that one turn, whatever rules it repeats.
        for (icalproperty* p = e.isChange ? nullptr
                                          : icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
             p; p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY)) {
            if (!followRule(e, p, start, zs, fromLocal, toLocal, &occurrences, broken, error))
                return false;
            if (*broken)
                return true;
        }
        std::vector<Period> periods;
        std::set<Key> excluded;
        if (!extraDates(e, zs, allDay, w0, &occurrences, &periods, broken) ||
            !exclusions(e, changes, allDay, &excluded, broken))
            return true;
        return keepTurns(e, summary, zs, allDay, len, occurrences, periods, excluded, error);
    }

    // Days that no month has (30 February, 31 April): libical would search
    // for them for thousands of years; such a rule gives nothing.
    static bool namesSomeDay(const icalrecurrencetype& rule) {
        if (rule.by_month[0] == ICAL_RECURRENCE_ARRAY_MAX ||
            rule.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX)
            return true;
        static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int m = 0; m < ICAL_BY_MONTH_SIZE && rule.by_month[m] != ICAL_RECURRENCE_ARRAY_MAX; ++m)
            for (int d = 0; d < ICAL_BY_MONTHDAY_SIZE && rule.by_month_day[d] != ICAL_RECURRENCE_ARRAY_MAX;
                 ++d) {
                const int month = icalrecurrencetype_month_month(rule.by_month[m]);
                if (month >= 1 && month <= 12 && std::abs(rule.by_month_day[d]) <= kDays[month - 1])
                    return true;
            }
        return false;
    }

    // The last local time (in the start's zone) a rule may give: its UNTIL,
    // but never further than the horizon: libical stops its search there
    // too, also for a rule that never matches.
    qint64 lastLocal(const icalrecurrencetype& rule, const icaltimetype& start, Zone* zs, qint64 toLocal) {
        qint64 until = toLocal;
        if (readable(rule.until)) {
            qint64 u = fieldSecs(rule.until);
            if (rule.until.is_date && !start.is_date)
                u += kDay - 1;  // the whole last day
            else if (icaltime_is_utc(rule.until) && !start.is_date)
                u = zones_.local(zs, u);
            until = std::min(until, u);
        }
        return until;
    }

    // The occurrences of one RRULE between fromLocal and toLocal (local
    // times of the start's zone), added to *into.
    bool followRule(const Event& e, icalproperty* p, const icaltimetype& start, Zone* zs, qint64 fromLocal,
                    qint64 toLocal, std::set<qint64>* into, std::optional<Broken>* broken, QString* error) {
        icalrecurrencetype rule = icalproperty_get_rrule(p);
        if (rule.freq == ICAL_NO_RECURRENCE) {
            *broken = Broken{words(word::RotaRuleUnfollowable, {QString::number(e.line)})};
            return true;
        }
        rule.interval = std::max<short>(1, rule.interval);
        if (!namesSomeDay(rule))
            return true;
        const qint64 w0 = fieldSecs(start);
        const qint64 until = lastLocal(rule, start, zs, toLocal);
        if (until < w0)
            return true;
        rule.until = floatingFromSecs(until, start.is_date);

        // A rule that repeats within a day walks every second, minute or
        // hour from where it starts: its cost is known before it runs.
        qint64 unit = 0;
        switch (rule.freq) {
            case ICAL_SECONDLY_RECURRENCE:
                unit = 1;
                break;
            case ICAL_MINUTELY_RECURRENCE:
                unit = 60;
                break;
            case ICAL_HOURLY_RECURRENCE:
                unit = 3600;
                break;
            default:
                break;
        }
        icaltimetype first = floatingFromSecs(w0, start.is_date);
        const bool fromWindow = rule.count <= 0 && fromLocal > w0;
        if (unit) {
            const qint64 period = unit * rule.interval;
            qint64 begin = w0;
            if (fromWindow)  // the first step of the rule's own grid before the window
                begin = w0 + (fromLocal - w0) / period * period;
            const qint64 steps = (until - begin) / unit + 1;
            fineSteps_ += steps;
            if (fineSteps_ > budget_.fineSteps) {
                static const Code every[] = {word::RotaEverySecond, word::RotaEveryMinute,
                                             word::RotaEveryHour};
                *error = words(word::RotaRuleTooFine, {QString::number(e.line),
                                                       words(every[unit == 1    ? 0
                                                                   : unit == 60 ? 1
                                                                                : 2]),
                                                       QString::number(budget_.fineSteps)});
                return false;
            }
            first = floatingFromSecs(begin, false);
        }
        std::unique_ptr<icalrecur_iterator, decltype(&icalrecur_iterator_free)> it(
            icalrecur_iterator_new(rule, first), icalrecur_iterator_free);
        if (!it) {
            icalerror_clear_errno();
            *broken = Broken{words(word::RotaRuleUnfollowable, {QString::number(e.line)})};
            return true;
        }
        if (fromWindow && !unit &&
            !icalrecur_iterator_set_start(it.get(), floatingFromSecs(fromLocal, start.is_date))) {
            icalerror_clear_errno();
            *broken = Broken{words(word::RotaRuleUnfollowable, {QString::number(e.line)})};
            return true;
        }
        for (qint64 n = 1;; ++n) {
            const icaltimetype o = icalrecur_iterator_next(it.get());
            if (icaltime_is_null_time(o) || !readable(o))
                break;
            const qint64 local = fieldSecs(o);
            if (local > until)
                break;
            if (local >= fromLocal)
                into->insert(local);
            if ((n & 63) == 0 && !spend(64, e.line, error))
                return false;
        }
        return spend(0, e.line, error);
    }

    Zones zones_;
    Budget budget_;
    qint64 now_;
    QDateTime nowWall_, horizonWall_;
    QElapsedTimer clock_;
    qint64 occurrences_ = 0, fineSteps_ = 0;
    std::vector<Turn> turns_;
    std::set<QByteArray> unknownSaid_;

public:
    QStringList* notes_ = nullptr;  // where the notes of the reading go
};

qint64 stampOf(icalcomponent* c) {
    for (icalproperty_kind k : {ICAL_LASTMODIFIED_PROPERTY, ICAL_DTSTAMP_PROPERTY})
        if (icalproperty* p = icalcomponent_get_first_property(c, k)) {
            const icaltimetype t = icalvalue_get_datetime(icalproperty_get_value(p));
            if (readable(t))
                return fieldSecs(t);
        }
    return 0;
}

// What identifies a changed occurrence among the copies of one event.
QByteArray recurrenceText(icalcomponent* c) {
    icalproperty* p = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY);
    if (!p)
        return {};
    const icaltimetype t = icalproperty_get_recurrenceid(p);
    return readable(t) ? QByteArray::number(fieldSecs(t)) + (icaltime_is_utc(t) ? "Z" : "") : QByteArray("?");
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
    return dateTimeText(wall(p.startDate, p.startTime)) + QStringLiteral(" – ") +
           dateTimeText(wall(p.endDate, p.endTime));
}

namespace {

// Every event of the parsed calendars, with its lines that did not read.
std::vector<Event> eventsOf(const Parsed& parsed) {
    std::vector<Event> events;
    for (const Calendar& calendar : parsed.calendars)
        for (icalcomponent* c = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
            Event e;
            e.component = c;
            e.calendar = calendar.get();
            e.index = int(events.size());
            e.line = e.index < int(parsed.eventLines.size()) ? parsed.eventLines[e.index] : 0;
            const char* uid = icalcomponent_get_uid(c);
            e.uid = uid ? QByteArray(uid) : QByteArray();
            e.isChange = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY) != nullptr;
            e.sequence = icalcomponent_get_sequence(c);
            e.stamp = stampOf(c);
            for (const Problem& p : parsed.problems)
                if (p.event == e.index)
                    e.problems.push_back(&p);
            events.push_back(e);
        }
    return events;
}

// The events that count, in the file's order, and the changed occurrences
// of each event by its UID.
struct Counted {
    std::vector<const Event*> order;
    std::map<QByteArray, std::vector<const Event*>> changesOf;
    std::set<QByteArray> withMaster;  // UIDs whose event is in the file
};

// Of the copies of one event (same UID, same RECURRENCE-ID), the newest
// counts: the higher SEQUENCE, then the later change, then the later in the file.
// Copies alike in both are all taken: they are distinct events that share a UID.
Counted countedEvents(const std::vector<Event>& events) {
    std::map<QByteArray, std::vector<const Event*>> copies;
    for (const Event& e : events)
        copies[e.uid.isEmpty() ? "#" + QByteArray::number(e.index)
                               : e.uid + '\n' + recurrenceText(e.component)]
            .push_back(&e);
    std::multimap<QByteArray, const Event*> newest;
    for (const auto& [key, all] : copies) {
        const auto rank = [](const Event* e) { return std::make_pair(e->sequence, e->stamp); };
        const auto best = rank(*std::max_element(
            all.begin(), all.end(), [&](const Event* a, const Event* b) { return rank(a) < rank(b); }));
        for (const Event* e : all)
            if (rank(e) == best)
                newest.emplace(key, e);
    }
    Counted counted;
    for (const auto& [key, e] : newest) {
        if (e->isChange && !e->uid.isEmpty())
            counted.changesOf[e->uid].push_back(e);
        else if (!e->uid.isEmpty())
            counted.withMaster.insert(e->uid);
        counted.order.push_back(e);
    }
    std::sort(counted.order.begin(), counted.order.end(),
              [](const Event* a, const Event* b) { return a->index < b->index; });
    return counted;
}

// The turns onto the cross's five-minute steps, those not over, in order,
// joined; the first three are the next periods, a later one is said.
void nextPeriods(const std::vector<Turn>& turns, const QDateTime& nowWall, Reading* reading) {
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
            k.notes << words(word::RotaRoundedDown, {where(t), dateTimeText(t.start),
                                                     k.start.time().toString(QStringLiteral("HH:mm"))});
        if (k.end != t.end)
            k.notes << words(word::RotaRoundedUp,
                             {where(t), dateTimeText(t.end), k.end.time().toString(QStringLiteral("HH:mm"))});
        kept.push_back(k);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Kept& a, const Kept& b) { return a.start < b.start; });
    std::vector<Kept> joined;
    for (const Kept& k : kept) {
        if (!joined.empty() && k.start <= joined.back().end.addSecs(kStepMinutes * 60)) {
            Kept& last = joined.back();
            if (k.end > last.end) {
                last.notes << words(word::RotaJoined, {dateTimeText(last.start), dateTimeText(k.start)});
                last.end = k.end;
            }
            last.notes << k.notes;
            continue;
        }
        joined.push_back(k);
    }
    for (size_t i = 0; i < joined.size() && i < 3; ++i) {
        const Kept& k = joined[i];
        reading->next.push_back({k.start.date(), k.start.time(), k.end.date(), k.end.time()});
        reading->notes << k.notes;
    }
    if (joined.size() > 3)
        reading->notes << words(word::RotaLaterSend, {dateTimeText(joined[3].start)});
}

}  // namespace

bool readCalendar(const QByteArray& text, const QDateTime& now, const QTimeZone& zone, Reading* out,
                  QString* error, const Budget& budget) {
    useShippedZoneData();
    QString why;
    const std::vector<Line> lines = unfold(asUtf8(text));
    Parsed parsed;
    if (!parse(lines, &parsed, &why)) {
        *error = why;
        return false;
    }
    Reading reading;
    // Lines that did not read and that no event's turns depend on.
    for (const Problem& p : parsed.problems)
        if (p.event < 0 || !p.ofEvent || !shapesTurns(p.property))
            reading.notes << words(word::RotaLinePassedOver, {QString::number(p.line), shown(p.text)});

    const std::vector<Event> events = eventsOf(parsed);
    Counted counted = countedEvents(events);
    Reader reader(now, zone, budget);
    reader.notes_ = &reading.notes;
    for (const Event* e : counted.order) {
        // A changed occurrence goes with the event it changes; one whose
        // event is not in the file stands alone.
        if (e->isChange && counted.withMaster.count(e->uid))
            continue;
        static const std::vector<const Event*> none;
        const auto changes = e->isChange ? none : counted.changesOf[e->uid];
        if (icalcomponent_get_status(e->component) == ICAL_STATUS_CANCELLED) {
            for (const Event* c : changes)
                if (icalcomponent_get_status(c->component) != ICAL_STATUS_CANCELLED &&
                    !reader.turnsOf(*c, {}, &reading.notes, &why)) {
                    *error = why;
                    return false;
                }
            continue;
        }
        if (!reader.turnsOf(*e, changes, &reading.notes, &why)) {
            *error = why;
            return false;
        }
    }
    for (const Zone* z : reader.zones().fellBack())
        reading.notes << words(
            word::RotaZoneFallBack,
            {QString::fromUtf8(z->name), dateTimeText(reader.zones().crossWall(z->firstFallBack))});
    nextPeriods(reader.turns(), reader.nowWall(), &reading);
    *out = reading;
    return true;
}

bool readCalendarFile(const QString& path, const QDateTime& now, const QTimeZone& zone, Reading* out,
                      QString* error) {
    // Read whole, and only once the file has been left alone for a moment:
    // a file rewritten in place while it is read is read again, and one that
    // keeps changing is refused, never taken as a mix of two versions.
    constexpr int kQuietMs = 100;
    constexpr int kAttempts = 10;
    QByteArray text;
    bool steady = false;
    for (int attempt = 0; attempt < kAttempts && !steady; ++attempt) {
        if (attempt > 0)
            QThread::msleep(kQuietMs);
        QFile file;
        QString why;
        if (!openRegularForReading(file, path, &why)) {
            *error = words(word::RotaCannotRead, {path, why});
            return false;
        }
        const QDateTime began = QDateTime::currentDateTimeUtc();
        const QFileInfo before(path);
        if (file.size() > kMaxFileSize) {
            *error = words(word::RotaTooLarge, {path, QString::number(kMaxFileSize >> 20)});
            return false;
        }
        text = file.read(kMaxFileSize + 1);
        if (file.error() != QFileDevice::NoError) {
            *error = words(word::RotaCannotRead, {path, file.errorString()});
            return false;
        }
        if (text.size() > kMaxFileSize) {
            *error = words(word::RotaTooLarge, {path, QString::number(kMaxFileSize >> 20)});
            return false;
        }
        const QFileInfo after(path);
        steady = before.lastModified() == after.lastModified() && after.size() == text.size() &&
                 before.lastModified().toUTC().msecsTo(began) >= kQuietMs;
    }
    if (!steady) {
        *error = words(word::RotaChanging, {path});
        return false;
    }
    QString why;
    if (!readCalendar(text, now, zone, out, &why)) {
        *error = words(word::RotaRefusedFile, {path, why});
        return false;
    }
    return true;
}

}  // namespace lc::rota
