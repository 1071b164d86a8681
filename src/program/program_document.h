// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/animation_choice.h"
#include "program/editor_state.h"
#include "program/item_editor.h"
#include "program/program_file.h"
#include "program/program_operations.h"

#include <QObject>
#include <QUndoStack>

namespace lc {

// The two programs being edited, with what can be taken back. It is their
// only writer: everyone else reads state() and asks for a change by what
// the operator meant (an item added, a field of it changed, deleted, moved,
// ticked, a date window set or removed, a program emptied, opened or
// restored). Every change of the programs is one step of the undo stack;
// the editor's own choices (which program and item are shown, the item
// being typed) are no steps.
//
// A step keeps only what it changed: the slots and date-window entries that
// differ before and after it, the item counts, the bitmap counter. A step
// that ends where it began is no step (typing a letter and erasing it
// leaves nothing to undo), and edits follow each other in one step only
// while they change the same field of the same item.
class ProgramDocument : public QObject {
    Q_OBJECT

public:
    // What a step did; its words come from the language file.
    enum class Change {
        Add,
        Edit,
        Delete,
        Reorder,
        Tick,
        DateWindow,
        DateWindowRemoved,
        Empty,
        Open,
        Restore,
        SendEffects
    };
    // The message key that names a change ("UndoAdd", …).
    static QString changeKey(Change change);
    // The field of an item an edit changes: edits of one field of one item
    // in a row are one step.
    enum class Field {
        Effect,
        Speed,
        Pause,
        Static,
        CrossOption,
        Inverse,
        TextSize,
        Variant,
        Bold,
        Italic,
        Underline,
        Text,
        Sample
    };
    // Steps kept: the oldest goes when a newer one would pass it. A step is
    // a few hundred bytes for an edit and at most both programs (tens of kB)
    // for an opened or emptied program, so a long session stays within a
    // few MB while a morning's edits can still be taken back one by one.
    static constexpr int kUndoLimit = 100;

    explicit ProgramDocument(QObject* parent = nullptr);

    const EditorState& state() const { return state_; }

    // ---- the editor's choices (no steps) ----
    // The crosses the programs are made for: their family and whether they
    // are synchronised (the device selection).
    void setCrosses(int family, bool synchronised);
    // A program is begun or taken up: `kind` is edited, an item being typed
    // goes, its last item is shown.
    void begin(ProgramKind kind);
    // Entry `index` of list `list` is shown (a pending item goes); false
    // when there is no such entry.
    bool select(ProgramKind list, int index);
    // Drops the item being typed; false when there was none.
    bool discardPending();
    // A kind button or an animation chosen: a new item being typed in the
    // edited program (see createPendingItem).
    NewItemResult createItem(int code, const QString& name, const QString& bitmapFolder, int animationLimit);
    // The window is shown: text bitmaps are numbered from the start again.
    void restartBitmapNumbers();
    // The program of `kind` was saved to (or is known as) `file`.
    void markSaved(ProgramKind kind, const QString& file);

    // ---- changes of the programs (steps) ----
    // "OK": the item being typed joins its program.
    ConfirmResult confirm();
    // The chosen animations join the end of `list` (the animation chooser):
    // the number added; an item being typed goes first.
    int addAnimations(ProgramKind list, const AnimationChoice& choice);

    // The fields of the edited item (the item being typed changes without a
    // step: it joins the program with OK). False when no item is edited.
    bool setEffect(int entry);
    bool setSpeed(int position);
    bool setPause(int position);
    bool setStatic(bool on);
    bool setCrossOption(bool on);
    bool setInverse(bool on);
    bool setTextSize(int entry);
    bool setVariant(int variant);
    bool setBold(bool on);
    bool setItalic(bool on);
    bool setUnderline(bool on);
    // The text of a text or two-line item, as it is drawn.
    bool setText(const QString& text);
    // The sample text of a date, time or temperature item.
    bool setSample(const QString& text);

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
    bool setDateWindow(ProgramKind list, int row, const QDateTime& start, const QDateTime& end,
                       QString* error);
    bool clearDateWindow(ProgramKind list, int row);

    // Opens a program file into `kind` (see openProgram): one step, and the
    // program counts as saved in that file. On failure nothing changes.
    bool open(const QString& path, OpenOperation operation, ProgramKind kind, const QString& homeRoot,
              const Settings& settings, ScheduleSink* schedule, QString* error);
    // A program read back from the history becomes the program of `kind`,
    // one step; it belongs to no file.
    void restore(const program_file::Content& content, ProgramKind kind);
    // The copy kept of an unfinished run becomes the program of `kind`. It
    // is where this run's editing starts: what came before cannot be taken
    // back past it. On failure nothing changes.
    bool takeBackWork(const QString& homeRoot, ProgramKind kind, QString* error);
    // A send goes out: the text items of `kind` take their entry effect as
    // exit effect, as the crosses are sent them (a step when any changed).
    bool prepareSend(ProgramKind kind);

    const QUndoStack& undoStack() const { return stack_; }
    // The change the next Undo or Redo takes back or makes again.
    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    Change undoChange() const;
    Change redoChange() const;
    void undo() { stack_.undo(); }
    void redo() { stack_.redo(); }

    // What a step is made from: both programs with their date windows,
    // which one was being edited, the text-bitmap counter.
    struct Programs {
        ProgramTable normal, onDuty;
        TheDateAndTime normalWindows, onDutyWindows;
        ProgramKind kind = ProgramKind::None;
        int currentItem = 0;
        int bitmapCounter = -1;
        bool sameAs(const Programs& other) const;
    };

signals:
    // Undo or Redo put programs back: `replaced` is what state() held just
    // before (the window repaints, and draws again the texts that changed).
    void restored(const lc::EditorState& replaced);

private:
    friend class ProgramStep;
    Programs programs() const;
    // The programs changed in state_ by `change`: kept as one step, unless
    // they are as the last step left them.
    bool record(Change change, int item = -1, std::optional<Field> field = std::nullopt);
    // Applies `apply` to the edited item and records an edit of `field`.
    template <typename Apply>
    bool edit(Field field, Apply apply);
    // After a step was taken back or made again: state_ holds the programs,
    // item `item` shown.
    void settle(const EditorState& replaced, int item);

    EditorState state_;
    Programs recorded_;
    QUndoStack stack_;
};

}  // namespace lc
