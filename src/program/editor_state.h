// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/date_windows.h"
#include "program/program_item.h"

#include <QString>

namespace lc {

// What the main window holds of the programs: both programs, each with its
// own date windows, and the editor's current choices.
struct EditorState {
    ProgramTable normal;
    ProgramTable onDuty;
    TheDateAndTime normalWindows;
    TheDateAndTime onDutyWindows;
    ProgramKind kind = ProgramKind::None;
    int currentItem = 0;
    int crossFamily = -1;
    // Numbers the bitmaps of new text items; -1 until the first one.
    int bitmapCounter = -1;
    // Set by the device selection; sent with the program.
    bool isyesorno = false;
    // A new item made by a kind button and not yet confirmed: it sits in the
    // slot after the last item of the edited program (the data list holds one
    // entry more than the visible list).
    bool pending = false;

    // Each program as it was last saved or opened: what quitting would lose
    // is the difference.
    ProgramTable savedNormal;
    ProgramTable savedOnDuty;
    // The file each program was last saved to or opened from ("" for a new one).
    QString normalFile;
    QString onDutyFile;
    QString& file(ProgramKind k) { return k == ProgramKind::OnDuty ? onDutyFile : normalFile; }
    const QString& file(ProgramKind k) const { return k == ProgramKind::OnDuty ? onDutyFile : normalFile; }
    void markSaved(ProgramKind k) { (k == ProgramKind::OnDuty ? savedOnDuty : savedNormal) = table(k); }
    bool modified(ProgramKind k) const {
        return !table(k).sameItems(k == ProgramKind::OnDuty ? savedOnDuty : savedNormal);
    }

    ProgramTable& table(ProgramKind k) { return k == ProgramKind::OnDuty ? onDuty : normal; }
    const ProgramTable& table(ProgramKind k) const { return k == ProgramKind::OnDuty ? onDuty : normal; }
    TheDateAndTime& windows(ProgramKind k) {
        return k == ProgramKind::OnDuty ? onDutyWindows : normalWindows;
    }
    const TheDateAndTime& windows(ProgramKind k) const {
        return k == ProgramKind::OnDuty ? onDutyWindows : normalWindows;
    }
    // The next bitmap number for a new text item.
    int nextBitmapNumber() { return ++bitmapCounter; }
};

}  // namespace lc
