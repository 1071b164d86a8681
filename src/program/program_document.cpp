// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_document.h"

#include "program/program_lists.h"

#include <QUndoCommand>

#include <vector>

namespace lc {

namespace {

// One date-window entry, as a step keeps it.
struct WindowEntry {
    uint8_t flag = 0;
    std::array<uint8_t, TheDateAndTime::kBytes> bytes{};
    QString dates, datee, tanswer;
    // Compares every member, Tanswer included. ProgramChange::changesNothing relies on it to see
    // that an entry has come back to its earlier content.
    bool operator==(const WindowEntry&) const = default;
};

// Gathers one entry out of the parallel arrays of TheDateAndTime. The index is not checked here:
// changeOf passes a loop index below kEntries.
WindowEntry entryOf(const TheDateAndTime& w, int i) {
    const size_t s = size_t(i);
    return {w.flag[s], w.date_time[s], w.dates[s], w.datee[s], w.Tanswer[s]};
}

// Reverse of entryOf. The two must cover the same arrays: one handled in only one of them would be
// left behind by Undo and Redo.
void putEntry(TheDateAndTime& w, int i, const WindowEntry& e) {
    const size_t s = size_t(i);
    w.flag[s] = e.flag;
    w.date_time[s] = e.bytes;
    w.dates[s] = e.dates;
    w.datee[s] = e.datee;
    w.Tanswer[s] = e.tanswer;
}

template <typename T>
struct Pair {
    // Slot in ProgramTable::items, or entry in the window arrays. follow() pairs up two steps by
    // this number.
    int index;
    T before, after;
};

// What a step changed in one program.
struct ProgramChange {
    ProgramKind list = ProgramKind::Normal;
    int countBefore = 0, countAfter = 0;
    uint8_t ctimeBefore = 1, ctimeAfter = 1;
    std::vector<Pair<ProgramItem>> itemsChanged;
    std::vector<Pair<WindowEntry>> windows;

    // Still needed after changeOf has kept only differences, because follow() can bring an after
    // back to its before. A text going from "A" to "AB" and then to "A" leaves a pair in the list
    // whose two sides are equal.
    bool changesNothing() const {
        if (countBefore != countAfter || ctimeBefore != ctimeAfter)
            return false;
        for (const auto& s : itemsChanged)
            if (!(s.before == s.after))
                return false;
        for (const auto& w : windows)
            if (!(w.before == w.after))
                return false;
        return true;
    }
};

// The slots and entries of one program that differ: every slot an item
// holds on either side whose item differs, and every slot that holds an
// item on one side only.
std::optional<ProgramChange> changeOf(ProgramKind list, const ProgramTable& before, const TheDateAndTime& wb,
                                      const ProgramTable& after, const TheDateAndTime& wa) {
    ProgramChange c;
    c.list = list;
    c.countBefore = before.count;
    c.countAfter = after.count;
    c.ctimeBefore = wb.Ctimeflag;
    c.ctimeAfter = wa.Ctimeflag;
    // Slots below both counts are compared; those from here to the larger count are kept without
    // comparing. With 3 items before and 5 after, slots 0 to 2 are kept only if they differ, slots
    // 3 and 4 in every case. Slots past both counts are not looked at.
    const int shared = qMin(before.count, after.count);
    for (int i = 0; i < qMax(before.count, after.count); ++i)
        if (i >= shared || !(before.items[size_t(i)] == after.items[size_t(i)]))
            c.itemsChanged.push_back({i, before.items[size_t(i)], after.items[size_t(i)]});
    // Windows are compared over all entries whatever the item counts, so an entry beyond the last
    // item is restored too if an operation touched it.
    for (int i = 0; i < TheDateAndTime::kEntries; ++i)
        if (WindowEntry b = entryOf(wb, i), a = entryOf(wa, i); !(b == a))
            c.windows.push_back({i, std::move(b), std::move(a)});
    // A program the step left alone gets no ProgramChange, so Undo writes nothing to it.
    if (c.changesNothing())
        return std::nullopt;
    return c;
}

// `next` follows `into`: the before of `into` stays, the after is `next`'s.
void follow(ProgramChange& into, const ProgramChange& next) {
    into.countAfter = next.countAfter;
    into.ctimeAfter = next.ctimeAfter;
    // Generic because items and windows are both vectors of Pair and differ only in the type they
    // hold. A pair absent from `mine` is taken whole: the earlier step did not touch that slot, so
    // the before of `next` is also its content before the merged step.
    const auto merge = [](auto& mine, const auto& theirs) {
        for (const auto& t : theirs) {
            auto it =
                std::find_if(mine.begin(), mine.end(), [&](const auto& m) { return m.index == t.index; });
            if (it != mine.end())
                it->after = t.after;
            else
                mine.push_back(t);
        }
    };
    merge(into.itemsChanged, next.itemsChanged);
    merge(into.windows, next.windows);
}

bool sameWindows(const TheDateAndTime& a, const TheDateAndTime& b) {
    // Tanswer is not compared, so a difference in it alone makes no step. Once something else has
    // changed, changeOf does compare and keep it.
    return a.flag == b.flag && a.date_time == b.date_time && a.dates == b.dates && a.datee == b.datee &&
           a.Ctimeflag == b.Ctimeflag;
}

// QUndoStack offers two commands to mergeWith only when their ids are equal and not -1.
constexpr int kEditStep = 1;  // steps that merge: edits of one field of one item in a row

}  // namespace

bool ProgramDocument::Programs::sameAs(const Programs& o) const {
    // kind and currentItem are left out on purpose: showing another program or item must not look
    // like a change to record().
    return normal.sameItems(o.normal) && onDuty.sameItems(o.onDuty) &&
           sameWindows(normalWindows, o.normalWindows) && sameWindows(onDutyWindows, o.onDutyWindows) &&
           bitmapCounter == o.bitmapCounter;
}

// One step: what it changed in each program, and the editor's place and
// bitmap counter before and after it.
class ProgramStep : public QUndoCommand {
public:
    // Compares the two snapshots and keeps only the differences, so neither snapshot is held
    // afterwards. The command's text is the message key, not the words shown to the operator.
    ProgramStep(ProgramDocument* document, ProgramDocument::Change change, int item,
                std::optional<ProgramDocument::Field> field, const ProgramDocument::Programs& before,
                const ProgramDocument::Programs& after)
        : QUndoCommand(ProgramDocument::changeKey(change)),
          document_(document),
          change_(change),
          item_(item),
          field_(field),
          kindBefore_(before.kind),
          kindAfter_(after.kind),
          itemBefore_(before.currentItem),
          itemAfter_(after.currentItem),
          counterBefore_(before.bitmapCounter),
          counterAfter_(after.bitmapCounter) {
        if (auto c = changeOf(ProgramKind::Normal, before.normal, before.normalWindows, after.normal,
                              after.normalWindows))
            programs_.push_back(std::move(*c));
        if (auto c = changeOf(ProgramKind::OnDuty, before.onDuty, before.onDutyWindows, after.onDuty,
                              after.onDutyWindows))
            programs_.push_back(std::move(*c));
    }

    ProgramDocument::Change change() const { return change_; }
    // A step without a field, such as a deletion or an opened file, returns -1 and so stays a step
    // of its own.
    int id() const override { return field_ ? kEditStep : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const ProgramStep*>(other);
        // Both kinds of the newer step must equal the program this step ended in, since item 2 of
        // one program is not item 2 of the other. Speed set twice on item 2 merges; Speed on item
        // 2 and then on item 3 does not. On false the stack keeps `next` as a separate command.
        if (next->field_ != field_ || next->item_ != item_ || next->kindBefore_ != kindAfter_ ||
            next->kindAfter_ != kindAfter_)
            return false;
        for (const ProgramChange& n : next->programs_) {
            auto it = std::find_if(programs_.begin(), programs_.end(),
                                   [&](const ProgramChange& m) { return m.list == n.list; });
            if (it != programs_.end())
                follow(*it, n);
            else
                programs_.push_back(n);
        }
        // Only the after side moves on. kindAfter_ needs no update, as the test above has found it
        // equal in both steps.
        counterAfter_ = next->counterAfter_;
        itemAfter_ = next->itemAfter_;
        // Back where it began (a letter typed and erased): no step at all.
        setObsolete(counterBefore_ == counterAfter_ &&
                    std::all_of(programs_.begin(), programs_.end(),
                                [](const ProgramChange& c) { return c.changesNothing(); }));
        return true;
    }
    void undo() override { put(false); }
    void redo() override {
        // The change is already made when the step is pushed.
        if (done_)
            put(true);
        // QUndoStack::push calls redo() once on the new command, and that call only sets this
        // flag. Later calls come from a real Redo and go through put().
        done_ = true;
    }

private:
    // The item the step changed is the one shown after it is taken back or made again.
    void put(bool after) {
        // Copied before the first write, because listeners of restored() compare it with the new
        // state to find what changed.
        const EditorState replaced = document_->state_;
        EditorState& s = document_->state_;
        for (const ProgramChange& c : programs_) {
            ProgramTable& t = s.table(c.list);
            TheDateAndTime& w = s.windows(c.list);
            for (const auto& slot : c.itemsChanged)
                t.items[size_t(slot.index)] = after ? slot.after : slot.before;
            for (const auto& entry : c.windows)
                putEntry(w, entry.index, after ? entry.after : entry.before);
            // The count must come back with the slots. Undoing an item added as the fifth puts
            // back what slot 4 held and sets the count to 4 again.
            t.count = after ? c.countAfter : c.countBefore;
            w.Ctimeflag = after ? c.ctimeAfter : c.ctimeBefore;
        }
        // Set before settle(), which limits the shown item by the count of the program named in
        // kind.
        s.kind = after ? kindAfter_ : kindBefore_;
        // A restore or an opened file brings its counter: taken back with
        // it, the texts are saved again as they were.
        s.bitmapCounter = after ? counterAfter_ : counterBefore_;
        // A step that names an item shows that item in both directions. One recorded without an
        // item (-1) shows the item that was current on the side being restored. settle() brings a
        // number past the end back into range.
        document_->settle(replaced, item_ >= 0 ? item_ : after ? itemAfter_ : itemBefore_);
    }

    // Not owned. The stack that owns the step is a member of this document, so the pointer holds
    // as long as the step does.
    ProgramDocument* document_;
    ProgramDocument::Change change_;
    int item_;
    std::optional<ProgramDocument::Field> field_;
    ProgramKind kindBefore_, kindAfter_;
    int itemBefore_, itemAfter_;
    int counterBefore_, counterAfter_;
    std::vector<ProgramChange> programs_;
    bool done_ = false;
};

QString ProgramDocument::changeKey(Change change) {
    // Without a default label the compiler can warn when a new Change has no key here. A value
    // outside the enum gives an empty string.
    switch (change) {
        case Change::Add:
            return QStringLiteral("UndoAdd");
        case Change::Edit:
            return QStringLiteral("UndoEdit");
        case Change::Delete:
            return QStringLiteral("UndoDelete");
        case Change::Reorder:
            return QStringLiteral("UndoReorder");
        case Change::Tick:
            return QStringLiteral("UndoTick");
        case Change::DateWindow:
            return QStringLiteral("UndoDateWindow");
        case Change::DateWindowRemoved:
            return QStringLiteral("UndoDateWindowRemoved");
        case Change::Empty:
            return QStringLiteral("UndoEmpty");
        case Change::Open:
            return QStringLiteral("UndoOpen");
        case Change::Restore:
            return QStringLiteral("UndoRestore");
        case Change::SendEffects:
            return QStringLiteral("UndoSendEffects");
    }
    return {};
}

// recorded_ is built from programs(), which reads state_. This works because state_ is declared
// before recorded_ in the class; keep that order.
ProgramDocument::ProgramDocument(QObject* parent) : QObject(parent), recorded_(programs()) {
    // Qt accepts an undo limit only while the stack is empty, hence here in the constructor.
    stack_.setUndoLimit(kUndoLimit);
}

ProgramDocument::Programs ProgramDocument::programs() const {
    // Aggregate initialisation: the order must follow the members of Programs. The tables and
    // windows are copied, giving a snapshot that later edits of state_ do not touch.
    return {state_.normal, state_.onDuty,      state_.normalWindows, state_.onDutyWindows,
            state_.kind,   state_.currentItem, state_.bitmapCounter};
}

// Called after state_ has been changed. It compares state_ with recorded_, the programs as the
// last step left them, so callers may call it without knowing whether anything changed. The return
// value tells whether a step was pushed.
bool ProgramDocument::record(Change change, int item, std::optional<Field> field) {
    Programs now = programs();
    if (now.sameAs(recorded_)) {
        recorded_ = std::move(now);  // which program is edited follows, silently
        return false;
    }
    // Must be built before recorded_ is replaced, as recorded_ is its "before" side.
    auto* step = new ProgramStep(this, change, item, field, recorded_, now);
    recorded_ = std::move(now);
    // push() takes ownership, drops the steps that had been undone, and may merge the new step
    // into the previous one and delete it. `step` must not be used after this call.
    stack_.push(step);
    return true;
}

void ProgramDocument::settle(const EditorState& replaced, int item) {
    // Limits the item to the program's slots: item 5 of a program of 3 becomes 2, and an empty
    // program gives 0 because the upper bound is held at 0.
    state_.currentItem = qBound(0, item, qMax(0, state_.table(state_.kind).count - 1));
    // An item being typed is not part of a step: it goes.
    state_.pending = false;
    // Without this, the next record() would compare with the programs from before the Undo and
    // count the Undo itself as part of the operator's next change.
    recorded_ = programs();
    // Emitted last, so that a slot reading state() sees the programs, the shown item and the
    // pending flag already settled.
    emit restored(replaced);
}

// ---- the editor's choices ----

void ProgramDocument::setCrosses(int family, bool synchronised) {
    state_.crossFamily = family;
    state_.isyesorno = synchronised;
}

void ProgramDocument::begin(ProgramKind kind) {
    // The lc:: prefix is needed: inside the class the plain name finds the member function of the
    // same name. The pending item goes before kind changes, while the state still names the
    // program it was being typed in.
    lc::discardPending(state_);
    state_.kind = kind;
    state_.currentItem = qMax(0, state_.table(kind).count - 1);
}

bool ProgramDocument::select(ProgramKind list, int index) {
    return selectProgramItem(state_, list, index);
}

bool ProgramDocument::discardPending() {
    return lc::discardPending(state_);
}

NewItemResult ProgramDocument::createItem(int code, const QString& name, const QString& bitmapFolder,
                                          int animationLimit) {
    // Nothing is recorded here. The item becomes part of a step only when confirm() accepts it.
    return createPendingItem(state_, code, name, bitmapFolder, animationLimit);
}

void ProgramDocument::restartBitmapNumbers() {
    // Both counters are reset together. Were only state_ changed, sameAs() would see a difference
    // and the next record() would make a step of it.
    state_.bitmapCounter = -1;
    recorded_.bitmapCounter = -1;
}

void ProgramDocument::markSaved(ProgramKind kind, const QString& file) {
    state_.markSaved(kind);
    state_.file(kind) = file;
}

// ---- changes of the programs ----

ConfirmResult ProgramDocument::confirm() {
    const ConfirmResult r = confirmPendingItem(state_);
    // Any other result leaves the programs without a step. On success the current item is the one
    // that joined, so Undo and Redo show its place.
    if (r == ConfirmResult::Confirmed)
        record(Change::Add, state_.currentItem);
    return r;
}

int ProgramDocument::addAnimations(ProgramKind list, const AnimationChoice& choice) {
    lc::discardPending(state_);
    const int added = choice.apply(state_.table(list), &state_.windows(list), list, state_.crossFamily);
    state_.kind = list;
    // No item is named, so Undo returns to the item shown before the animations were added.
    record(Change::Add);
    return added;
}

template <typename Apply>
bool ProgramDocument::edit(Field field, Apply apply) {
    // Null when no item is being edited; the setters below then return false and nothing is
    // touched.
    ProgramItem* it = editedItem(state_);
    if (!it)
        return false;
    apply(*it);
    // The item being typed joins its program (and the undo stack) with OK.
    if (!state_.pending)
        record(Change::Edit, state_.currentItem, field);
    // True means there was an item to edit, not that its value changed. Setting the value it
    // already has returns true and leaves no step.
    return true;
}

bool ProgramDocument::setEffect(int entry) {
    return edit(Field::Effect, [&](ProgramItem& it) { setEffectEntry(it, entry); });
}
bool ProgramDocument::setSpeed(int position) {
    return edit(Field::Speed, [&](ProgramItem& it) { setSpeedPosition(it, position); });
}
bool ProgramDocument::setPause(int position) {
    return edit(Field::Pause, [&](ProgramItem& it) { setPausePosition(it, position); });
}
bool ProgramDocument::setStatic(bool on) {
    return edit(Field::Static, [&](ProgramItem& it) { setStaticFlag(it, on); });
}
bool ProgramDocument::setCrossOption(bool on) {
    return edit(Field::CrossOption, [&](ProgramItem& it) { setCrossOptionFlag(it, on); });
}
bool ProgramDocument::setInverse(bool on) {
    return edit(Field::Inverse, [&](ProgramItem& it) { setInverseFlag(it, on); });
}
bool ProgramDocument::setTextSize(int entry) {
    return edit(Field::TextSize, [&](ProgramItem& it) { setTextSizeEntry(it, entry); });
}
bool ProgramDocument::setVariant(int v) {
    return edit(Field::Variant, [&](ProgramItem& it) { setDigitVariant(it, v); });
}
bool ProgramDocument::setBold(bool on) {
    // lc:: selects the free function; the bare name would find this member, which takes other
    // arguments. The same goes for italic and underline.
    return edit(Field::Bold, [&](ProgramItem& it) { lc::setBold(it, on); });
}
bool ProgramDocument::setItalic(bool on) {
    return edit(Field::Italic, [&](ProgramItem& it) { lc::setItalic(it, on); });
}
bool ProgramDocument::setUnderline(bool on) {
    return edit(Field::Underline, [&](ProgramItem& it) { lc::setUnderline(it, on); });
}
bool ProgramDocument::setText(const QString& text) {
    return edit(Field::Text, [&](ProgramItem& it) { it.datastring = text; });
}
bool ProgramDocument::setSample(const QString& text) {
    // Writes the same member as setText but under its own Field, so a sample edit and a text edit
    // do not merge into one step.
    return edit(Field::Sample, [&](ProgramItem& it) { it.datastring = text; });
}

namespace {

bool inList(const ProgramTable& t, int row) {
    return row >= 0 && row < t.count;
}

}  // namespace

bool ProgramDocument::deleteItem(ProgramKind list, int row) {
    ProgramTable& t = state_.table(list);
    // Tested before the pending item is dropped, so a wrong row leaves the item being typed in
    // place.
    if (!inList(t, row))
        return false;
    if (state_.kind == list)
        lc::discardPending(state_);
    state_.kind = list;
    deleteProgramItem(t, &state_.windows(list), row);
    // The row stays shown if it still lies below the new count, otherwise the one before it: with
    // 4 items left, row 1 stays 1 and row 4 becomes 3.
    state_.currentItem = row < t.count ? row : row - 1;
    return record(Change::Delete, row);
}

bool ProgramDocument::moveItem(ProgramKind list, int row, int step) {
    if (state_.kind == list)
        lc::discardPending(state_);
    // Gives the item's new position, or a negative number when it cannot move. The new position is
    // what is shown and what the step names.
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
        lc::discardPending(state_);
    state_.kind = list;
    clearProgram(state_, list);
    state_.currentItem = 0;
    return record(Change::Empty);
}

bool ProgramDocument::setIncluded(ProgramKind list, int row, bool on) {
    // The result is the tick the item ends up with, which can differ from `on`. It does not tell
    // whether a step was made.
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
    // Called even when the window was refused: record() makes no step if nothing changed, and
    // `set` still reports the refusal.
    record(Change::DateWindow, row);
    return set;
}

bool ProgramDocument::clearDateWindow(ProgramKind list, int row) {
    clearItemDateWindow(state_.table(list), state_.windows(list), row);
    return record(Change::DateWindowRemoved, row);
}

bool ProgramDocument::open(const QString& path, OpenOperation operation, ProgramKind kind,
                           const QString& homeRoot, const Settings& settings, ScheduleSink* schedule,
                           QString* error) {
    // Read into a copy: on failure the programs stay as they were.
    EditorState opened = state_;
    lc::discardPending(opened);
    if (!openProgram(path, operation, kind, opened, homeRoot, settings, schedule, error))
        return false;
    // Reached only after a successful read. The whole state is replaced at once, so a half-read
    // program is not seen.
    state_ = std::move(opened);
    state_.kind = kind;
    state_.currentItem = 0;
    // File names are not part of Programs, so undoing the opening brings back the items and the
    // counter but does not itself restore the earlier file name.
    markSaved(kind, path);
    record(Change::Open);
    return true;
}

void ProgramDocument::restore(const program_file::Content& content, ProgramKind kind) {
    if (state_.kind == kind)
        lc::discardPending(state_);
    installProgram(content, kind, state_);
    state_.file(kind).clear();
    state_.kind = kind;
    state_.pending = false;
    state_.currentItem = 0;
    record(Change::Restore);
}

bool ProgramDocument::takeBackWork(const QString& homeRoot, ProgramKind kind, QString* error) {
    EditorState back = state_;
    if (!lc::takeBackWork(homeRoot, kind, back, error))
        return false;
    state_ = std::move(back);
    state_.kind = kind;
    state_.pending = false;
    state_.currentItem = 0;
    // The steps before it were made on other programs: they cannot be
    // taken back over this one.
    stack_.clear();
    // Makes the program taken back the starting point. Otherwise the next edit would be recorded
    // together with the whole replacement.
    recorded_ = programs();
    return true;
}

bool ProgramDocument::prepareSend(ProgramKind kind) {
    // Only the items change; the edited program and the shown item stay, so a send does not move
    // the editor.
    copyInEffects(state_.table(kind), kind);
    return record(Change::SendEffects);
}

ProgramDocument::Change ProgramDocument::undoChange() const {
    // index() is the position of the next command to redo, so the one to undo lies just before it.
    // With 3 steps and one undone, index() is 2: Undo names command 1 and Redo command 2. The cast
    // holds because record() pushes only ProgramStep. With nothing to undo the result is a mere
    // filler, so ask canUndo() first.
    const int i = stack_.index() - 1;
    return i >= 0 ? static_cast<const ProgramStep*>(stack_.command(i))->change() : Change::Edit;
}

ProgramDocument::Change ProgramDocument::redoChange() const {
    const int i = stack_.index();
    return i < stack_.count() ? static_cast<const ProgramStep*>(stack_.command(i))->change() : Change::Edit;
}

}  // namespace lc
