#pragma once

#include "program/date_windows.h"
#include "program/program_item.h"

namespace lc {

// Edits of a program list that keep the item slots, their captions and the
// date-window entries in step.

// Deletes item i: the items after it move up one slot (all fields but
// english_arabe and GBHDarray, and their date windows) and their captions
// are renumbered. `windows` may be null (a list without date windows).
void deleteProgramItem(ProgramTable& table, TheDateAndTime* windows, int i);

// Appends an item at the first free slot with the caption "n:label"; false
// when the program is full (its capacity).
bool appendProgramItem(ProgramTable& table, ProgramKind kind, ProgramItem item, const QString& label);

}  // namespace lc
