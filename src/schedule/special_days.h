// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "i18n/words.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <vector>

namespace lc {

class IniFile;

// The special periods of the on-duty program: three rows, each from a start
// date and time to an end date and time (pickers 1–6, time fields 1–12:
// picker i goes with fields 2i-1 (hour) and 2i (minute)), and a flag per row
// marking it unused.
struct SpecialDays {
    static constexpr int kSnapshotLength = 87;
    static constexpr const char* kDateFormat = "dd-MM-yyyy";

    std::array<QDate, 6> dates;
    std::array<QString, 12> times;
    std::array<bool, 3> unused{};

    // The dialog's first texts: starts 00:00, ends 23:55, dates today.
    explicit SpecialDays(QDate today = QDate::currentDate());

    // Reads section [time] as the dialog shows it. Each date must read as
    // dd-MM-yyyy; a date before `today` becomes today. On the first date that
    // does not read, *failure gets the dialog's message text and loading
    // stops: the remaining dates, the times and the flags keep their values.
    bool loadSettings(const IniFile& ini, QDate today, QString* failure = nullptr);
    bool writeSettings(IniFile& ini) const;

    // 87 characters: six dd-MM-yyyy dates, twelve times (padded to two
    // characters), three flags.
    QString snapshot() const;
    // Loads a snapshot; texts without "-" are ignored (false, nothing
    // changed). A date that does not read stops with *failure set; the values
    // placed before it stay.
    bool loadSnapshot(const QString& snapshot, QString* failure = nullptr);
    // Whether a snapshot holds dates at all: one without (an older program
    // file's, or a weekly one) stands for no special days of its own.
    static bool holdsDates(const QString& snapshot) { return snapshot.contains(u'-'); }

    // Why the periods cannot be sent or kept (a time that is not two digits
    // once padded, named by its settings key); empty when they can.
    Said invalidField() const;

    // 72 characters: per picker YYYYMMDD, hour, minute; an unused row sends
    // its start entry twice.
    QString Timeness() const;

    // A period the cross holds: from its start to its end, wall-clock times
    // of the cross (no time zone).
    struct Period {
        QDate startDate;
        QTime startTime;
        QDate endDate;
        QTime endTime;
        friend bool operator==(const Period&, const Period&) = default;
    };
    // The periods the rows hold: used rows of non-zero length, in row order
    // (an unused row, or one that ends where it starts, shows nothing). A
    // time that does not read as hh mm leaves its row out.
    std::vector<Period> periods() const;
    // Up to three periods, in order, as rows; the rows left over are unused
    // and sit at the last period's end (today at 00:00 when there is none),
    // so that the six entries still run forward.
    static SpecialDays fromPeriods(const std::vector<Period>& periods, QDate today);

    // Ordering key of entry i (1..6): yyMMdd + hour + minute.
    QString orderKey(int i) const;
    // Keeps entry b no earlier than entry a.
    void keepNoEarlier(int a, int b);
    // Restores the order after picker k changed: later entries are pushed
    // forward, earlier ones never moved back.
    void reorderFrom(int k);
    // A time set in field j (1..12), however it came (picked, stepped with
    // the arrow keys, typed): that field changes, later entries are pushed
    // forward only as far as needed, and the entry is never set before the
    // one ahead of it.
    void stepTime(int j, const QString& text);
    void pickTime(int j, const QString& text) { stepTime(j, text); }
    // Picker i (1..6) shows a new date. The later entries that now lie
    // before it move forward by whole days, as few as needed, keeping their
    // times of day; a row that lasted some time still does (its end goes to
    // the next day rather than onto its start).
    void setDate(int i, QDate date);
    // Entry i is brought up to the one ahead of it when it lies before it,
    // by whole days too (a date typed or stepped back, once it is finished).
    void holdDate(int i);
};

}  // namespace lc
