// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_document.h"

#include "program/item_editor.h"
#include "program/program_lists.h"

#include <QUndoCommand>

namespace lc {

namespace {

bool sameWindows(const TheDateAndTime& a, const TheDateAndTime& b) {
    return a.flag == b.flag && a.date_time == b.date_time && a.dates == b.dates && a.datee == b.datee &&
           a.Ctimeflag == b.Ctimeflag;
}

constexpr int kEditStep = 1;  // steps that merge: edits of one item in a row

}  // namespace

bool ProgramDocument::Programs::sameAs(const Programs& o) const {
    return normal.sameItems(o.normal) && onDuty.sameItems(o.onDuty) && sameWindows(normalWindows, o.normalWindows) &&
           sameWindows(onDutyWindows, o.onDutyWindows);
}

// One step: the programs before and after it.
class ProgramStep : public QUndoCommand {
public:
    ProgramStep(ProgramDocument* document, ProgramDocument::Change change, int item, ProgramDocument::Programs before,
                ProgramDocument::Programs after)
        : QUndoCommand(ProgramDocument::changeKey(change)), document_(document), change_(change), item_(item),
          before_(std::move(before)), after_(std::move(after)) {}

    ProgramDocument::Change change() const { return change_; }
    int id() const override { return change_ == ProgramDocument::Change::Edit ? kEditStep : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const ProgramStep*>(other);
        if (next->item_ != item_ || next->before_.kind != after_.kind)
            return false;
        after_ = next->after_;
        return true;
    }
    // The item the step changed is the one shown after it is taken back or made again.
    void undo() override { document_->put(before_, item_); }
    void redo() override {
        // The change is already made when the step is pushed.
        if (done_)
            document_->put(after_, item_);
        done_ = true;
    }

private:
    ProgramDocument* document_;
    ProgramDocument::Change change_;
    int item_;
    ProgramDocument::Programs before_, after_;
    bool done_ = false;
};

QString ProgramDocument::changeKey(Change change) {
    switch (change) {
    case Change::Add: return QStringLiteral("UndoAdd");
    case Change::Edit: return QStringLiteral("UndoEdit");
    case Change::Delete: return QStringLiteral("UndoDelete");
    case Change::Reorder: return QStringLiteral("UndoReorder");
    case Change::Tick: return QStringLiteral("UndoTick");
    case Change::DateWindow: return QStringLiteral("UndoDateWindow");
    case Change::DateWindowRemoved: return QStringLiteral("UndoDateWindowRemoved");
    case Change::Empty: return QStringLiteral("UndoEmpty");
    case Change::Open: return QStringLiteral("UndoOpen");
    case Change::Restore: return QStringLiteral("UndoRestore");
    }
    return {};
}

ProgramDocument::ProgramDocument(QObject* parent) : QObject(parent), recorded_(programs()) {}

ProgramDocument::Programs ProgramDocument::programs() const {
    return {state_.normal, state_.onDuty,      state_.normalWindows,
            state_.onDutyWindows, state_.kind, state_.currentItem, state_.bitmapCounter};
}

bool ProgramDocument::unrecorded() const { return !programs().sameAs(recorded_); }

namespace {

bool inList(const ProgramTable& t, int row) { return row >= 0 && row < t.count; }

}  // namespace

bool ProgramDocument::deleteItem(ProgramKind list, int row) {
    ProgramTable& t = state_.table(list);
    if (!inList(t, row))
        return false;
    if (state_.kind == list)
        discardPending(state_);
    state_.kind = list;
    deleteProgramItem(t, &state_.windows(list), row);
    state_.currentItem = row < t.count ? row : row - 1;
    return record(Change::Delete, row);
}

bool ProgramDocument::moveItem(ProgramKind list, int row, int step) {
    if (state_.kind == list)
        discardPending(state_);
    const int moved = moveProgramItem(state_.table(list), state_.windows(list), row, step);
    if (moved < 0)
        return false;
    state_.kind = list;
    state_.currentItem = moved;
    return record(Change::Reorder, moved);
}

bool ProgramDocument::empty(ProgramKind list) {
    if (state_.table(list).count == 0)
        return false;
    if (state_.kind == list)
        discardPending(state_);
    state_.kind = list;
    clearProgram(state_, list);
    state_.currentItem = 0;
    return record(Change::Empty);
}

bool ProgramDocument::setIncluded(ProgramKind list, int row, bool on) {
    const bool kept = setItemIncluded(state_.table(list), list, row, on);
    record(Change::Tick, row);
    return kept;
}

bool ProgramDocument::copyDateWindow(int from, int to) {
    if (!lc::copyDateWindow(state_.normal, state_.normalWindows, from, to))
        return false;
    return record(Change::DateWindow, to);
}

bool ProgramDocument::setDateWindow(ProgramKind list, int row, const QDateTime& start, const QDateTime& end,
                                    QString* error) {
    const bool set = setItemDateWindow(state_.table(list), state_.windows(list), row, start, end, error);
    record(Change::DateWindow, row);
    return set;
}

bool ProgramDocument::clearDateWindow(ProgramKind list, int row) {
    clearItemDateWindow(state_.table(list), state_.windows(list), row);
    return record(Change::DateWindowRemoved, row);
}

bool ProgramDocument::record(Change change, int item) {
    Programs now = programs();
    if (now.sameAs(recorded_)) {
        recorded_ = std::move(now);  // which program is edited follows, silently
        return false;
    }
    Programs before = std::move(recorded_);
    recorded_ = now;
    stack_.push(new ProgramStep(this, change, item, std::move(before), std::move(now)));
    return true;
}

ProgramDocument::Change ProgramDocument::undoChange() const {
    const int i = stack_.index() - 1;
    return i >= 0 ? static_cast<const ProgramStep*>(stack_.command(i))->change() : Change::Edit;
}

ProgramDocument::Change ProgramDocument::redoChange() const {
    const int i = stack_.index();
    return i < stack_.count() ? static_cast<const ProgramStep*>(stack_.command(i))->change() : Change::Edit;
}

void ProgramDocument::put(const Programs& p, int item) {
    const EditorState replaced = state_;
    state_.normal = p.normal;
    state_.onDuty = p.onDuty;
    state_.normalWindows = p.normalWindows;
    state_.onDutyWindows = p.onDutyWindows;
    state_.kind = p.kind;
    // A restore or an opened file brings its counter: taken back with it,
    // the texts are saved again as they were.
    state_.bitmapCounter = p.bitmapCounter;
    state_.currentItem = qBound(0, item >= 0 ? item : p.currentItem, qMax(0, state_.table(state_.kind).count - 1));
    // An item being typed is not part of a step: it goes.
    state_.pending = false;
    recorded_ = p;
    emit restored(replaced);
}

}  // namespace lc
