// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/editor_state.h"

#include <QObject>
#include <QUndoStack>

namespace lc {

// The two programs being edited, with what can be taken back: every change
// the operator makes to them (an item added, edited, deleted, moved,
// ticked, a date window set or removed, a program emptied, opened or
// restored from the history) is one step of the undo stack.
//
// The editor changes state() in place, then records the change; a step
// keeps both programs as they were before and after it, so that Undo and
// Redo put them back whole (the programs are small: a few tens of kB).
class ProgramDocument : public QObject {
    Q_OBJECT

public:
    // What a step did; its words come from the language file.
    enum class Change { Add, Edit, Delete, Reorder, Tick, DateWindow, DateWindowRemoved, Empty, Open, Restore };
    // The message key that names a change ("UndoAdd", …).
    static QString changeKey(Change change);

    explicit ProgramDocument(QObject* parent = nullptr);

    EditorState& state() { return state_; }
    const EditorState& state() const { return state_; }

    // The programs were changed in state() by `change`: kept as one step.
    // Nothing is kept when they are as the last step left them. Edits of
    // the same item one after the other are one step.
    bool record(Change change, int item = -1);
    // Whether the programs differ from what the last step left.
    bool unrecorded() const;

    // What the operator does to a program list, each one step (an item
    // being typed in that list is dropped first). False, and no step, when
    // there was nothing to do.
    bool deleteItem(ProgramKind list, int row);
    bool moveItem(ProgramKind list, int row, int step);
    bool empty(ProgramKind list);
    // The tick the item keeps (on-duty items are always played).
    bool setIncluded(ProgramKind list, int row, bool on);
    // Item `from`'s date window on item `to` too (the normal program).
    bool copyDateWindow(int from, int to);
    bool setDateWindow(ProgramKind list, int row, const QDateTime& start, const QDateTime& end, QString* error);
    bool clearDateWindow(ProgramKind list, int row);

    QUndoStack& undoStack() { return stack_; }
    // The change the next Undo or Redo takes back or makes again.
    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    Change undoChange() const;
    Change redoChange() const;
    void undo() { stack_.undo(); }
    void redo() { stack_.redo(); }

    // What a step keeps: both programs with their date windows, and which
    // one was being edited.
    struct Programs {
        ProgramTable normal, onDuty;
        TheDateAndTime normalWindows, onDutyWindows;
        ProgramKind kind = ProgramKind::None;
        int currentItem = 0;
        // The text-bitmap counter the programs' texts are saved with.
        int bitmapCounter = -1;
        bool sameAs(const Programs& other) const;
    };
    Programs programs() const;

signals:
    // Undo or Redo put programs back: `replaced` is what state() held just
    // before (the window repaints, and draws again the texts that changed).
    void restored(const lc::EditorState& replaced);

private:
    friend class ProgramStep;
    // Puts programs back, item `item` (or the one they were at) shown.
    void put(const Programs& p, int item);

    EditorState state_;
    Programs recorded_;
    QUndoStack stack_;
};

}  // namespace lc
