// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "schedule/special_days.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <vector>

namespace lc::rota {

// The on-duty rota a pharmacy's regional organisation publishes as a
// calendar (iCalendar, RFC 5545), read into what the cross can hold: its
// next three special periods.
//
// Every event (VEVENT) is one on-duty turn: its start and end may be
// date-times (floating, UTC or in a time zone, the file's own or one this
// computer knows; a floating time is in the calendar's X-WR-TIMEZONE when it
// names one, else the cross's; an unknown zone is read as the cross's, said) or dates (an all-day turn runs
// from 00:00 of its first day to 23:55 of its last). Each end is taken in its own zone. A file's zone that
// does not reach a date (its rules end before it, or begin after it) gives way there to this computer's zone
// of the same name. A local time that a change of summer time skips is read with the offset before the change
// (02:30 on the spring night is 03:30); one that comes twice is the first. Recurrence rules (every RRULE,
// RDATE with dates, times or periods) are expanded over the turns that matter from now on, with their
// exceptions (EXDATE, a changed occurrence under RECURRENCE-ID) and without
// cancelled events; of two events with the same UID (and RECURRENCE-ID) the
// higher SEQUENCE is taken. Times are the cross's wall-clock times in
// `zone` (the computer's own when it drives the cross), brought onto its
// five-minute steps: a start rounded down, an end rounded up. Turns that
// overlap or follow one another within five minutes are one period.
//
// What the reading cannot use is said as a note naming its line: a line
// that does not read, an event that is over and cannot be read. Reading one
// calendar has a bounded cost (kBudget): a calendar that asks for more
// (a rule every second, one that never matches, thousands of rules) is
// refused naming the line where the budget ran out.
//
// What is said (notes and refusals) is in the words of the language in use.

using Period = SpecialDays::Period;

struct Reading {
    // The periods that have not ended at `now`, in order, at most three.
    std::vector<Period> next;
    // What had to change for the cross: a time rounded, turns joined, an
    // event that lasts no time left out, a line passed over. One sentence each.
    QStringList notes;
};

// How far ahead turns are looked for; a rule is expanded that far at most.
inline constexpr int kHorizonDays = 400;
// Bigger calendar files are refused.
inline constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// What reading one calendar may cost at most.
struct Budget {
    // Occurrences asked of all recurrence rules together.
    qint64 occurrences = 400'000;
    // Seconds, minutes or hours walked by rules that repeat more often than
    // daily (each one costs about as much as an occurrence).
    qint64 fineSteps = 200'000;
    // Turns kept between now and the horizon.
    qint64 turns = 50'000;
    // Time spent expanding, checked between two occurrences.
    int milliseconds = 5000;
};
inline constexpr Budget kBudget{};

// Reads a calendar's text (UTF-8, with or without a byte order mark, or
// UTF-16 with one). A text that is not a calendar, an event that matters
// and cannot be read, or a calendar beyond the budget is refused with
// *error naming the line; nothing is read then.
bool readCalendar(const QByteArray& text, const QDateTime& now, const QTimeZone& zone, Reading* out,
                  QString* error, const Budget& budget = kBudget);
// The same from a file (a regular file, at most kMaxFileSize bytes). A file
// that is being rewritten while it is read is read again; one that does not
// stay the same is refused.
bool readCalendarFile(const QString& path, const QDateTime& now, const QTimeZone& zone, Reading* out,
                      QString* error);

// "18-12-2026 19:00 – 19-12-2026 09:00"
QString periodText(const Period& p);

}  // namespace lc::rota
