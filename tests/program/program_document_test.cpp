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
