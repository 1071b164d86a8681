// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/date_windows.h"
#include "program/editor_state.h"
#include "program/program_item.h"

#include <QDateTime>

namespace lc {

// Edits of a program list that keep the item slots, their captions, their
// check boxes and the date-window entries in step.

// Deletes item i: the items after it move up one slot (all fields but
// english_arabe and GBHDarray, and their date windows) and their captions
// are renumbered. `windows` may be null (a list without date windows).
void deleteProgramItem(ProgramTable& table, TheDateAndTime* windows, int i);

// Moves item k one place up (step -1) or down (step +1): the two items and
// their date windows change slots, the position numbers stay where they
// are, and each caption's date prefix follows the window of its slot.
// Returns the moved item's new index, or -1 when it cannot move.
int moveProgramItem(ProgramTable& table, TheDateAndTime& windows, int k, int step);

// Empties the program of `kind` in `state` with all its date windows; the
// other program and its windows stay as they are.
void clearProgram(EditorState& state, ProgramKind kind);

// The check box of item i: whether it is played. On-duty items are always
// played. Returns the state the item keeps.
bool setItemIncluded(ProgramTable& table, ProgramKind kind, int i, bool on);

// Ctrl-click: item `to` takes the date window of item `from`, and its
// caption the date prefix of that window before its own number and label.
bool copyDateWindow(ProgramTable& table, TheDateAndTime& windows, int from, int to);

// Gives item i a date window from `start` to `end` (dates, and the daily
// times of their time parts). False with a reason for dates that a window
// cannot hold: invalid, outside 2000-2099, or the end before the start.
bool setItemDateWindow(ProgramTable& table, TheDateAndTime& windows, int i, const QDateTime& start,
                       const QDateTime& end, QString* error);
// Removes item i's date window and the date prefix of its caption.
void clearItemDateWindow(ProgramTable& table, TheDateAndTime& windows, int i);
// The window of entry i as start and end date-times; invalid when none.
QDateTime windowStart(const TheDateAndTime& windows, int i);
QDateTime windowEnd(const TheDateAndTime& windows, int i);
// Checks a window's dates as setItemDateWindow does.
bool checkDateWindow(const QDateTime& start, const QDateTime& end, QString* error);

// The out-effect a send gives the program it sends: text items take their
// in-effect (on duty: only two-line items).
void copyInEffects(ProgramTable& table, ProgramKind kind);

// Appends an item at the first free slot with the caption "n:label"; false
// when the program is full (its capacity).
bool appendProgramItem(ProgramTable& table, ProgramKind kind, ProgramItem item, const QString& label);

}  // namespace lc
