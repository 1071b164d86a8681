// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_document.h"
#include "program/program_lists.h"

#include <gtest/gtest.h>

using namespace lc;
using Change = ProgramDocument::Change;

namespace {

ProgramItem textItem(const QString& text) {
    ProgramItem it;
    it.nameint = kind::Texte;
    it.datastring = text;
    it.caption = text;
    return it;
}

// The texts of a program, in order.
QStringList texts(const ProgramTable& t) {
    QStringList out;
    for (int i = 0; i < t.count; ++i)
        out << t.items[size_t(i)].datastring;
    return out;
}

void add(ProgramDocument& d, ProgramKind k, const QString& text) {
    ProgramTable& t = d.state().table(k);
    t.items[size_t(t.count++)] = textItem(text);
    d.state().kind = k;
    d.record(Change::Add);
}

}  // namespace

TEST(ProgramDocument, EachChangeIsOneStepThatUndoTakesBackAndRedoMakesAgain) {
    ProgramDocument d;
    add(d, ProgramKind::Normal, "one");
    add(d, ProgramKind::Normal, "two");
    add(d, ProgramKind::OnDuty, "duty");
    EXPECT_EQ(d.undoStack().count(), 3);
    EXPECT_EQ(d.undoChange(), Change::Add);

    d.undo();
    EXPECT_EQ(texts(d.state().onDuty), QStringList{});
    EXPECT_EQ(texts(d.state().normal), (QStringList{"one", "two"}));
    d.undo();
    EXPECT_EQ(texts(d.state().normal), QStringList{"one"});
    EXPECT_EQ(d.state().kind, ProgramKind::Normal);
    d.redo();
    EXPECT_EQ(texts(d.state().normal), (QStringList{"one", "two"}));

    // A new change drops what could have been made again.
    ProgramTable& t = d.state().normal;
    moveProgramItem(t, d.state().normalWindows, 1, -1);
    EXPECT_TRUE(d.record(Change::Reorder));
    EXPECT_FALSE(d.canRedo());
    EXPECT_EQ(d.undoChange(), Change::Reorder);
    d.undo();
    EXPECT_EQ(texts(d.state().normal), (QStringList{"one", "two"}));
    d.undo();
    d.undo();
    EXPECT_FALSE(d.canUndo());
    EXPECT_EQ(d.state().normal.count, 0);
}

TEST(ProgramDocument, EditsOfOneItemInARowAreOneStepAndNothingChangedIsNoStep) {
    ProgramDocument d;
    add(d, ProgramKind::Normal, "a");
    add(d, ProgramKind::Normal, "b");
    EXPECT_FALSE(d.record(Change::Edit, 0));  // nothing changed
    for (const char* typed : {"aX", "aXY", "aXYZ"}) {
        d.state().normal.items[0].datastring = typed;
        d.record(Change::Edit, 0);
    }
    d.state().normal.items[1].datastring = "bX";
    d.record(Change::Edit, 1);
    EXPECT_EQ(d.undoStack().count(), 4);  // two adds, one edit of each item
    d.undo();
    EXPECT_EQ(texts(d.state().normal), (QStringList{"aXYZ", "b"}));
    d.undo();
    EXPECT_EQ(texts(d.state().normal), (QStringList{"a", "b"}));
}

TEST(ProgramDocument, DateWindowsAreUndoneWithTheirProgramAndTheOtherStays) {
    ProgramDocument d;
    add(d, ProgramKind::Normal, "n");
    add(d, ProgramKind::OnDuty, "d");
    d.state().onDutyWindows.setWindow(0, QDate(2027, 1, 5), QDate(2027, 1, 5), QTime(8, 0), QTime(9, 0));
    EXPECT_TRUE(d.record(Change::DateWindow, 0));
    d.state().normalWindows.setWindow(0, QDate(2027, 2, 1), QDate(2027, 2, 3), QTime(8, 0), QTime(9, 0));
    EXPECT_TRUE(d.record(Change::DateWindow, 0));
    EditorState replaced;
    QObject::connect(&d, &ProgramDocument::restored, [&](const EditorState& r) { replaced = r; });
    d.undo();
    EXPECT_EQ(d.state().normalWindows.flag[0], 0);
    EXPECT_EQ(d.state().onDutyWindows.flag[0], 1);
    EXPECT_EQ(replaced.normalWindows.flag[0], 1);  // what was there before the undo
    d.undo();
    EXPECT_EQ(d.state().onDutyWindows.flag[0], 0);
}

TEST(ProgramDocument, AnItemBeingTypedGoesWithAnUndo) {
    ProgramDocument d;
    add(d, ProgramKind::Normal, "a");
    add(d, ProgramKind::Normal, "b");
    d.state().normal.items[2] = textItem("typed");
    d.state().pending = true;
    d.state().currentItem = 2;
    d.undo();
    EXPECT_FALSE(d.state().pending);
    EXPECT_EQ(texts(d.state().normal), QStringList{"a"});
    EXPECT_EQ(d.state().currentItem, 0);
}

// What the operator does to a list is one step, in the list it names only;
// Undo gives both programs back as they were, and nothing to do is no step.
TEST(ProgramDocument, EachListOperationIsOneStepOnItsOwnList) {
    const struct {
        const char* name;
        std::function<bool(ProgramDocument&)> operation;
        QStringList normal, onDuty;  // after it
        Change change;
    } cases[] = {
        {"delete the last", [](ProgramDocument& d) { return d.deleteItem(ProgramKind::Normal, 2); },
         {"a", "b"}, {"x", "y"}, Change::Delete},
        {"delete on duty", [](ProgramDocument& d) { return d.deleteItem(ProgramKind::OnDuty, 0); },
         {"a", "b", "c"}, {"y"}, Change::Delete},
        {"move down", [](ProgramDocument& d) { return d.moveItem(ProgramKind::Normal, 0, 1); },
         {"b", "a", "c"}, {"x", "y"}, Change::Reorder},
        {"move up on duty", [](ProgramDocument& d) { return d.moveItem(ProgramKind::OnDuty, 1, -1); },
         {"a", "b", "c"}, {"y", "x"}, Change::Reorder},
        {"empty", [](ProgramDocument& d) { return d.empty(ProgramKind::Normal); }, {}, {"x", "y"}, Change::Empty},
        {"untick", [](ProgramDocument& d) { return !d.setIncluded(ProgramKind::Normal, 1, false); },
         {"a", "b", "c"}, {"x", "y"}, Change::Tick},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDocument d;
        for (const char* t : {"a", "b", "c"})
            add(d, ProgramKind::Normal, t);
        for (const char* t : {"x", "y"})
            add(d, ProgramKind::OnDuty, t);
        const int steps = d.undoStack().count();
        ASSERT_TRUE(c.operation(d));
        EXPECT_EQ(texts(d.state().normal), c.normal);
        EXPECT_EQ(texts(d.state().onDuty), c.onDuty);
        EXPECT_EQ(d.undoStack().count(), steps + 1);
        EXPECT_EQ(d.undoChange(), c.change);
        d.undo();
        EXPECT_EQ(texts(d.state().normal), (QStringList{"a", "b", "c"}));
        EXPECT_EQ(texts(d.state().onDuty), (QStringList{"x", "y"}));
        EXPECT_TRUE(d.state().normal.items[1].included);
    }
    // Past either end nothing moves or goes, and no step is made.
    ProgramDocument d;
    add(d, ProgramKind::Normal, "a");
    const int steps = d.undoStack().count();
    EXPECT_FALSE(d.moveItem(ProgramKind::Normal, 0, -1));
    EXPECT_FALSE(d.moveItem(ProgramKind::Normal, 0, 1));
    EXPECT_FALSE(d.deleteItem(ProgramKind::Normal, 1));
    EXPECT_FALSE(d.deleteItem(ProgramKind::OnDuty, 0));
    EXPECT_FALSE(d.empty(ProgramKind::OnDuty));
    EXPECT_EQ(d.undoStack().count(), steps);
}

TEST(ProgramDocument, ADateWindowSetCopiedAndClearedIsAStepEach) {
    ProgramDocument d;
    add(d, ProgramKind::Normal, "a");
    add(d, ProgramKind::Normal, "b");
    QString error;
    ASSERT_TRUE(d.setDateWindow(ProgramKind::Normal, 0, QDateTime(QDate(2027, 3, 1), QTime(8, 0)),
                                QDateTime(QDate(2027, 3, 2), QTime(9, 0)), &error))
        << error.toStdString();
    EXPECT_EQ(d.undoChange(), Change::DateWindow);
    ASSERT_TRUE(d.copyDateWindow(0, 1));
    EXPECT_EQ(d.state().normalWindows.Tanswer[1], d.state().normalWindows.Tanswer[0]);
    EXPECT_EQ(d.state().normalWindows.flag[1], 1);
    ASSERT_TRUE(d.clearDateWindow(ProgramKind::Normal, 0));
    EXPECT_EQ(d.undoChange(), Change::DateWindowRemoved);
    EXPECT_EQ(d.state().normalWindows.flag[0], 0);
    EXPECT_EQ(d.state().normalWindows.flag[1], 1);
    d.undo();
    d.undo();
    EXPECT_EQ(d.state().normalWindows.flag[1], 0);
    EXPECT_EQ(d.state().normalWindows.flag[0], 1);
    EXPECT_EQ(d.state().onDutyWindows.flag[0], 0);
}

// What quitting would lose follows the document: undone back to what was
// saved, nothing is; made again, the change is.
TEST(ProgramDocument, UndoingBackToWhatWasSavedLeavesNothingToLose) {
    ProgramDocument d;
    add(d, ProgramKind::Normal, "a");
    d.state().markSaved(ProgramKind::Normal);
    EXPECT_FALSE(d.state().modified(ProgramKind::Normal));
    add(d, ProgramKind::Normal, "b");
    EXPECT_TRUE(d.state().modified(ProgramKind::Normal));
    d.undo();
    EXPECT_FALSE(d.state().modified(ProgramKind::Normal));
    d.redo();
    EXPECT_TRUE(d.state().modified(ProgramKind::Normal));
    d.undo();
    d.undo();  // before the save: not what the file holds either
    EXPECT_TRUE(d.state().modified(ProgramKind::Normal));
    EXPECT_FALSE(d.state().modified(ProgramKind::OnDuty));
}

// A program put back by Undo is saved as it was: the text-bitmap counter a
// restored or opened program brought is taken back with it.
TEST(ProgramDocument, UndoPutsTheTextCounterBackWithThePrograms) {
    ProgramDocument d;
    d.state().bitmapCounter = 5;
    add(d, ProgramKind::Normal, "one");
    // A restore: another program, with the counter its file kept.
    d.state().normal = ProgramTable{};
    d.state().normal.items[0] = textItem("old");
    d.state().normal.count = 1;
    d.state().bitmapCounter = 4;
    ASSERT_TRUE(d.record(Change::Restore));
    d.undo();
    EXPECT_EQ(texts(d.state().normal), QStringList{"one"});
    EXPECT_EQ(d.state().bitmapCounter, 5);
    d.redo();
    EXPECT_EQ(d.state().bitmapCounter, 4);
}
