// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_document.h"
#include "program/program_lists.h"
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

using namespace lc;
using Change = ProgramDocument::Change;

namespace {

// The texts of a program, in order.
QStringList texts(const ProgramTable& t) {
    QStringList out;
    for (int i = 0; i < t.count; ++i)
        out << t.items[size_t(i)].datastring;
    return out;
}

// An item typed in `k` and confirmed, as the editor makes one: a kind
// button, the text, OK.
void add(ProgramDocument& d, ProgramKind k, const QString& text, int code = kind::Texte) {
    d.begin(k);
    ASSERT_EQ(d.createItem(code, QStringLiteral("Texte"), QStringLiteral("/nowhere"), 15),
              NewItemResult::Created);
    d.setText(text);
    ASSERT_EQ(d.confirm(), ConfirmResult::Confirmed);
}

// What a program file holds of the programs, byte for byte: the oracle of
// what a step changed, written by the file code and not by the document.
struct Files {
    QTemporaryDir dir;
    Settings settings{dir.filePath("davavazo.ini")};
    int saved = 0;
    QByteArray of(const ProgramDocument& d, ProgramKind k) {
        const QString path = dir.filePath(QStringLiteral("p%1.db").arg(saved++));
        QString error;
        if (d.state().table(k).count == 0)
            return "empty";
        EXPECT_TRUE(saveProgram(path, k, d.state(), QStringLiteral(""), settings, &error))
            << error.toStdString();
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file keeps the bitmap counter in a text item's exit effect: the
    // exit effects are read back from the items beside it.
    static QByteArray exitEffects(const ProgramTable& t) {
        QByteArray out;
        for (int i = 0; i < t.count; ++i)
            out += QByteArray::number(t.items[size_t(i)].outmodeint) + ',';
        return out;
    }
    QByteArray both(const ProgramDocument& d) {
        return of(d, ProgramKind::Normal) + "|" + of(d, ProgramKind::OnDuty) + "|" +
               exitEffects(d.state().normal) + exitEffects(d.state().onDuty);
    }
};

QString label(const ProgramDocument& d) {
    return ProgramDocument::changeKey(d.undoChange());
}

}  // namespace

TEST(ProgramDocument, AProgramFileSavedTwiceFromTheSameProgramsIsTheSameBytes) {
    // The oracle of the tests below holds: the same programs, the same file.
    ProgramDocument d;
    add(d, ProgramKind::Normal, "Pharmacie");
    Files files;
    EXPECT_EQ(files.both(d), files.both(d));
}

// Every change the operator can make is one step named for what it did:
// Undo gives back the very program file that was there before it, Redo the
// one after it, and the other program is untouched.
TEST(ProgramDocument, EveryChangeIsOneStepThatUndoTakesBackAndRedoMakesAgain) {
    QTemporaryDir folder;
    // A program file to open, made by the file code.
    const QString opened = folder.filePath("opened.db");
    {
        ProgramDocument other;
        add(other, ProgramKind::Normal, "Ouvert", kind::Heure);
        add(other, ProgramKind::Normal, "Ouvert 2", kind::Date);
        QString error;
        ASSERT_TRUE(saveProgram(opened, ProgramKind::Normal, other.state(), QStringLiteral(""),
                                Settings(folder.filePath("davavazo.ini")), &error));
    }
    program_file::Content restored;
    restored.table.items[0].nameint = kind::Temperature;
    restored.table.items[0].datastring = "25°C ";
    restored.table.items[0].caption = "1:Temperature";
    restored.table.count = 1;
    AnimationChoice animations;
    animations.start(ProgramTable{}, {"Croix", "Coeur"}, 15);
    animations.setChecked(2, true);

    using Op = std::function<bool(ProgramDocument&)>;
    const struct {
        const char* name;
        Op operation;
        const char* key;
    } cases[] = {
        {"OK",
         [](ProgramDocument& d) {
             d.begin(ProgramKind::Normal);
             d.createItem(kind::Heure, "Heure", "/nowhere", 15);
             return d.confirm() == ConfirmResult::Confirmed;
         },
         "UndoAdd"},
        {"animations",
         [&](ProgramDocument& d) { return d.addAnimations(ProgramKind::OnDuty, animations) == 1; },
         "UndoAdd"},
        {"effect", [](ProgramDocument& d) { return d.setEffect(16); }, "UndoEdit"},
        {"speed", [](ProgramDocument& d) { return d.setSpeed(5); }, "UndoEdit"},
        {"pause", [](ProgramDocument& d) { return d.setPause(1); }, "UndoEdit"},
        {"static", [](ProgramDocument& d) { return d.setStatic(true); }, "UndoEdit"},
        {"cross option", [](ProgramDocument& d) { return d.setCrossOption(false); }, "UndoEdit"},
        {"inverse", [](ProgramDocument& d) { return d.setInverse(true); }, "UndoEdit"},
        {"size", [](ProgramDocument& d) { return d.setTextSize(2); }, "UndoEdit"},
        {"variant",
         [](ProgramDocument& d) {
             d.select(ProgramKind::Normal, 0);
             return d.setVariant(variant::D);
         },
         "UndoEdit"},
        {"bold", [](ProgramDocument& d) { return d.setBold(true); }, "UndoEdit"},
        {"italic", [](ProgramDocument& d) { return d.setItalic(true); }, "UndoEdit"},
        {"underline", [](ProgramDocument& d) { return d.setUnderline(true); }, "UndoEdit"},
        {"text", [](ProgramDocument& d) { return d.setText("Garde"); }, "UndoEdit"},
        {"sample",
         [](ProgramDocument& d) {
             d.select(ProgramKind::Normal, 0);
             return d.setSample("12:30");
         },
         "UndoEdit"},
        {"delete", [](ProgramDocument& d) { return d.deleteItem(ProgramKind::Normal, 0); }, "UndoDelete"},
        {"move", [](ProgramDocument& d) { return d.moveItem(ProgramKind::Normal, 0, 1); }, "UndoReorder"},
        {"empty", [](ProgramDocument& d) { return d.empty(ProgramKind::Normal); }, "UndoEmpty"},
        {"untick", [](ProgramDocument& d) { return !d.setIncluded(ProgramKind::Normal, 1, false); },
         "UndoTick"},
        {"date window",
         [](ProgramDocument& d) {
             QString error;
             return d.setDateWindow(ProgramKind::Normal, 1, QDateTime(QDate(2024, 3, 5), QTime(8, 30)),
                                    QDateTime(QDate(2024, 4, 12), QTime(19, 5)), &error);
         },
         "UndoDateWindow"},
        {"open",
         [&](ProgramDocument& d) {
             QString error;
             return d.open(opened, OpenOperation::Open1, ProgramKind::Normal, folder.path(),
                           Settings(folder.filePath("davavazo.ini")), nullptr, &error);
         },
         "UndoOpen"},
        {"restore",
         [&](ProgramDocument& d) {
             d.restore(restored, ProgramKind::Normal);
             return true;
         },
         "UndoRestore"},
        {"send", [](ProgramDocument& d) { return d.prepareSend(ProgramKind::Normal); }, "UndoSendEffects"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDocument d;
        add(d, ProgramKind::Normal, "Heure", kind::Heure);
        add(d, ProgramKind::Normal, "Pharmacie");
        add(d, ProgramKind::OnDuty, "Garde");
        d.select(ProgramKind::Normal, 1);
        // A text item as a file leaves it: its exit effect is its bitmap number.
        if (std::string(c.name) == "send") {
            program_file::Content content;
            content.table = d.state().normal;
            content.table.items[1].outmodeint = 7;
            content.entries = content.table.count;
            d.restore(content, ProgramKind::Normal);
        }
        if (std::string(c.name) == "date window")
            d.clearDateWindow(ProgramKind::Normal, 1);
        Files files;
        const QByteArray before = files.both(d);
        const int steps = d.undoStack().count();
        ASSERT_TRUE(c.operation(d));
        const QByteArray after = files.both(d);
        EXPECT_NE(after, before);
        EXPECT_EQ(d.undoStack().count(), steps + 1);
        EXPECT_EQ(label(d), c.key);
        d.undo();
        EXPECT_EQ(files.both(d), before);
        d.redo();
        EXPECT_EQ(files.both(d), after);
    }
}

// Typing a letter and erasing it, a field set back to what it was, a field
// set to what it holds: no step is left to undo.
TEST(ProgramDocument, AChangeThatEndsWhereItBeganLeavesNoStep) {
    const struct {
        const char* name;
        std::function<void(ProgramDocument&)> edits;
    } cases[] = {
        {"typed then erased",
         [](ProgramDocument& d) {
             for (const char* t : {"Pharmacie!", "Pharmacie!!", "Pharmacie!", "Pharmacie"})
                 d.setText(t);
         }},
        {"bold on then off",
         [](ProgramDocument& d) {
             d.setBold(true);
             d.setBold(false);
         }},
        {"speed there and back",
         [](ProgramDocument& d) {
             d.setSpeed(1);
             d.setSpeed(5);
             d.setSpeed(3);
         }},
        {"the same value",
         [](ProgramDocument& d) {
             d.setSpeed(3);
             d.setText("Pharmacie");
             d.setIncluded(ProgramKind::Normal, 1, true);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDocument d;
        add(d, ProgramKind::Normal, "Garde");
        add(d, ProgramKind::Normal, "Pharmacie");
        ASSERT_EQ(d.state().normal.items[1].inspeed, 3);
        c.edits(d);
        EXPECT_EQ(d.undoStack().count(), 2);
        EXPECT_EQ(label(d), "UndoAdd");
        d.undo();  // the second add: not an edit left behind
        EXPECT_EQ(texts(d.state().normal), QStringList{"Garde"});
    }
}

// Edits of one field of one item in a row are one step; another field,
// another item or anything between them makes a step of its own.
TEST(ProgramDocument, OnlyEditsOfTheSameFieldOfTheSameItemAreOneStep) {
    ProgramDocument d;
    add(d, ProgramKind::Normal, "a");
    add(d, ProgramKind::Normal, "b");
    d.select(ProgramKind::Normal, 0);
    for (const char* typed : {"aX", "aXY", "aXYZ"})
        d.setText(typed);
    d.setBold(true);     // another field of the same item
    d.setText("aXYZ!");  // the text again, after the bold
    d.select(ProgramKind::Normal, 1);
    d.setText("bX");  // the same field of another item
    EXPECT_EQ(d.undoStack().count(), 2 + 4);

    const auto item = [&](int i) { return d.state().normal.items[size_t(i)]; };
    d.undo();
    EXPECT_EQ(texts(d.state().normal), (QStringList{"aXYZ!", "b"}));
    d.undo();
    EXPECT_EQ(texts(d.state().normal), (QStringList{"aXYZ", "b"}));
    EXPECT_EQ(item(0).fontbold, 1);
    d.undo();
    EXPECT_EQ(item(0).fontbold, 0);
    EXPECT_EQ(item(0).datastring, "aXYZ");
    d.undo();
    EXPECT_EQ(texts(d.state().normal), (QStringList{"a", "b"}));
    EXPECT_EQ(label(d), "UndoAdd");
}

// The stack keeps its limit: the newest steps, each still taken back whole.
TEST(ProgramDocument, TheOldestStepsGoPastTheLimit) {
    ProgramDocument d;
    add(d, ProgramKind::Normal, "a");
    add(d, ProgramKind::Normal, "b");
    const int extra = 7;
    const int edits = ProgramDocument::kUndoLimit + extra;
    // Speed positions 1 and 2 by turns on items 0 and 1: every edit a step.
    for (int s = 0; s < edits; ++s) {
        d.select(ProgramKind::Normal, s % 2);
        ASSERT_TRUE(d.setSpeed(1 + (s / 2) % 2));
    }
    EXPECT_EQ(d.undoStack().count(), ProgramDocument::kUndoLimit);
    int undone = 0;
    while (d.canUndo()) {
        d.undo();
        ++undone;
    }
    EXPECT_EQ(undone, ProgramDocument::kUndoLimit);
    // Back to the programs after the first `extra` edits: their speeds by
    // the table (position 1 → 7, 2 → 5), written out.
    EXPECT_EQ(d.state().normal.count, 2);
    EXPECT_EQ(d.state().normal.items[0].inspeed, 5);  // edits 0, 2, 4, 6: positions 1, 2, 1, 2
    EXPECT_EQ(d.state().normal.items[1].inspeed, 7);  // edits 1, 3, 5: positions 1, 2, 1
}

TEST(ProgramDocument, DateWindowsAreUndoneWithTheirProgramAndTheOtherStays) {
    ProgramDocument d;
    add(d, ProgramKind::Normal, "n");
    add(d, ProgramKind::OnDuty, "d");
    QString error;
    ASSERT_TRUE(d.setDateWindow(ProgramKind::OnDuty, 0, QDateTime(QDate(2027, 1, 5), QTime(8, 0)),
                                QDateTime(QDate(2027, 1, 5), QTime(9, 0)), &error));
    ASSERT_TRUE(d.setDateWindow(ProgramKind::Normal, 0, QDateTime(QDate(2027, 2, 1), QTime(8, 0)),
                                QDateTime(QDate(2027, 2, 3), QTime(9, 0)), &error));
    EditorState replaced;
    QObject::connect(&d, &ProgramDocument::restored, [&](const EditorState& r) { replaced = r; });
    d.undo();
    EXPECT_EQ(d.state().normalWindows.flag[0], 0);
    EXPECT_EQ(d.state().onDutyWindows.flag[0], 1);
    EXPECT_EQ(replaced.normalWindows.flag[0], 1);  // what was there before the undo
    d.undo();
    EXPECT_EQ(d.state().onDutyWindows.flag[0], 0);
}

TEST(ProgramDocument, AnItemBeingTypedIsNoStepAndGoesWithAnUndo) {
    ProgramDocument d;
    add(d, ProgramKind::Normal, "a");
    add(d, ProgramKind::Normal, "b");
    ASSERT_EQ(d.createItem(kind::Texte, "Texte", "/nowhere", 15), NewItemResult::Created);
    d.setText("typed");
    d.setBold(true);
    EXPECT_EQ(d.undoStack().count(), 2);
    d.undo();
    EXPECT_FALSE(d.state().pending);
    EXPECT_EQ(texts(d.state().normal), QStringList{"a"});
    EXPECT_EQ(d.state().currentItem, 0);
}

// What the operator does to a list acts on the list it names only; nothing
// to do is no step.
TEST(ProgramDocument, AListOperationActsOnItsOwnListAndNothingToDoIsNoStep) {
    ProgramDocument d;
    for (const char* t : {"a", "b", "c"})
        add(d, ProgramKind::Normal, t);
    for (const char* t : {"x", "y"})
        add(d, ProgramKind::OnDuty, t);
    ASSERT_TRUE(d.moveItem(ProgramKind::OnDuty, 1, -1));
    EXPECT_EQ(texts(d.state().onDuty), (QStringList{"y", "x"}));
    ASSERT_TRUE(d.deleteItem(ProgramKind::Normal, 0));
    EXPECT_EQ(texts(d.state().normal), (QStringList{"b", "c"}));
    EXPECT_EQ(texts(d.state().onDuty), (QStringList{"y", "x"}));
    // On-duty items are always played: the tick stays, no step.
    const int steps = d.undoStack().count();
    EXPECT_TRUE(d.setIncluded(ProgramKind::OnDuty, 0, false));
    EXPECT_FALSE(d.moveItem(ProgramKind::Normal, 0, -1));
    EXPECT_FALSE(d.moveItem(ProgramKind::Normal, 1, 1));
    EXPECT_FALSE(d.deleteItem(ProgramKind::Normal, 2));
    EXPECT_FALSE(d.empty(ProgramKind::Normal) && d.empty(ProgramKind::Normal));
    EXPECT_EQ(d.undoStack().count(), steps + 1);  // the one empty
}

// What quitting would lose follows the document: undone back to what was
// saved, nothing is; made again, the change is.
TEST(ProgramDocument, UndoingBackToWhatWasSavedLeavesNothingToLose) {
    ProgramDocument d;
    add(d, ProgramKind::Normal, "a");
    d.markSaved(ProgramKind::Normal, "a.db");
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
    add(d, ProgramKind::Normal, "one");
    add(d, ProgramKind::Normal, "two");
    ASSERT_EQ(d.state().bitmapCounter, 1);
    program_file::Content old;
    old.table.items[0].nameint = kind::Texte;
    old.table.items[0].datastring = "old";
    old.table.count = 1;
    old.entries = 1;
    old.hasTextItems = true;
    old.bitmapCounter = 4;
    d.restore(old, ProgramKind::Normal);
    EXPECT_EQ(d.state().bitmapCounter, 4);
    d.undo();
    EXPECT_EQ(texts(d.state().normal), (QStringList{"one", "two"}));
    EXPECT_EQ(d.state().bitmapCounter, 1);
    d.redo();
    EXPECT_EQ(d.state().bitmapCounter, 4);
}

// Work taken back after a crash is where editing starts: nothing before it
// is taken back over it.
TEST(ProgramDocument, WorkTakenBackStartsTheUndoStack) {
    QTemporaryDir home;
    ProgramDocument before;
    add(before, ProgramKind::Normal, "kept");
    QString error;
    ASSERT_TRUE(keepWork(home.path(), ProgramKind::Normal, before.state(), QStringLiteral(""),
                         Settings(home.filePath("davavazo.ini")), &error));
    ProgramDocument d;
    add(d, ProgramKind::Normal, "other");
    ASSERT_TRUE(d.takeBackWork(home.path(), ProgramKind::Normal, &error)) << error.toStdString();
    EXPECT_EQ(texts(d.state().normal), QStringList{"kept"});
    EXPECT_FALSE(d.canUndo());
    // A failure changes nothing.
    EXPECT_FALSE(d.takeBackWork(home.path(), ProgramKind::OnDuty, &error));
    EXPECT_EQ(texts(d.state().normal), QStringList{"kept"});
}
