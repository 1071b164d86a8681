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
// computer knows) or dates (an all-day turn runs from 00:00 of its first day
// to 23:55 of its last). Recurrence rules (RRULE, RDATE) are expanded, with
// their exceptions (EXDATE, a changed occurrence under RECURRENCE-ID) and
// without cancelled events. Times are the cross's wall-clock times in
// `zone` (the computer's own when it drives the cross), brought onto its
// five-minute steps: a start rounded down, an end rounded up. Turns that
// overlap or follow one another within five minutes are one period.

using Period = SpecialDays::Period;

struct Reading {
    // The periods that have not ended at `now`, in order, at most three.
    std::vector<Period> next;
    // What had to change for the cross: a time rounded, turns joined, an
    // event that lasts no time left out. One sentence each.
    QStringList notes;
};

// How far ahead turns are looked for; a rule is expanded that far at most.
inline constexpr int kHorizonDays = 400;
// Bigger calendar files are refused.
inline constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// Reads a calendar's text. A text that is not a calendar, or has a line
// that does not read, or an event without a start or ending before it, is
// refused with *error naming the line; nothing is read then.
bool readCalendar(const QByteArray& text, const QDateTime& now, const QTimeZone& zone, Reading* out,
                  QString* error);
// The same from a file (a regular file, at most kMaxFileSize bytes).
bool readCalendarFile(const QString& path, const QDateTime& now, const QTimeZone& zone, Reading* out,
                      QString* error);

// "18-12-2026 19:00 – 19-12-2026 09:00"
QString periodText(const Period& p);

}  // namespace lc::rota
