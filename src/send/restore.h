// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/history_store.h"
#include "program/editor_state.h"
#include "program/program_file.h"
#include "schedule/brightness.h"
#include "schedule/opening_hours.h"
#include "schedule/special_days.h"
#include "settings/data_home.h"

#include <optional>

namespace lc {

// What restoring a history record puts back, read and checked before
// anything changes: the crosses it went to, its brightness, its schedule
// and, for a program send, the program copied when it was sent.
struct Restore {
    HistoryStore::Row row;
    QStringList serials;
    bool synchronised = false;
    std::optional<Brightness> brightness;
    std::optional<WeeklySchedule> weekly;
    std::optional<SpecialDays> special;
    QString synTime;
    QString programPath;  // the copy in the home's temp folder
    std::optional<program_file::Content> program;

    int kind() const { return row.ID; }
    // The send a restore starts again; none for special days alone, which
    // send nothing.
    std::optional<SendKind> sendKind() const;
    ProgramKind programKind() const;
};

// Reads a record and everything it restores. False, with *failure, when the
// record or its program copy cannot be read or holds values the settings
// cannot take; nothing has changed then.
bool readRestore(const HistoryStore& store, const HistoryStore::Row& row, const DataHome& home, Restore* out,
                 Said* failure);

// Puts a read record back: the program's pictures into the home, the
// brightness and the schedule into the settings, then the program into
// `editor` (a program record). A write that fails stops it with *failure, and
// the program being edited is then left as it was.
bool applyRestore(const Restore& restore, const DataHome& home, EditorState* editor, Said* failure);

}  // namespace lc
