// SPDX-License-Identifier: GPL-3.0-or-later
// An operator takes changes to the programs back with Ctrl+Z and makes them
// again with Ctrl+Y, by keyboard, and saves what the programs hold then.

#include "i18n/messages.h"
#include "program/program_file.h"
#include "shell_fixture.h"
#include "ui/date_window_form.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QListWidget>
#include <QTest>
#include <map>

using namespace lc;
using lc::test::Autopilot;

namespace {

// Reads the rows top to bottom as they are displayed, so checks built on it cover what the list
// widget shows and not only what the editor holds.
QStringList captions(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The texts a saved program file holds, in the program's order (the file
// keeps the last item first).
QStringList savedTexts(const QString& file) {
    std::vector<program_file::Record> records;
    QString error;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed read is
    // recorded here and the function goes on with whatever records it has.
    EXPECT_TRUE(program_file::readRecords(file, &records, &error)) << error.toStdString();
    // Prepending turns the order of the file round: records read as Garde, Pharmacie come out as
    // Pharmacie, Garde.
    QStringList out;
    for (const auto& r : records)
        out.prepend(r.text);
    return out;
}

}  // namespace

TEST(UndoJourney, ChangesAreTakenBackAndMadeAgainByKeyboard) {
    test::VirtualHome demo({"LD010-0006"}, QStringLiteral("ENGLISH"));
    test::Shell s(demo.home);
    Ttpform* main = s.main();
    Ui::Ttpform* ui = s.ui();
    // Each prompt the journey meets gets a fixed answer before the first action, so no question is
    // left waiting for a person.
    main->prompts().ask = [](const QString&) { return false; };
    main->prompts().askSave = [](const QString&) { return QMessageBox::No; };
    main->prompts().inform = [](const QString&) {};
    // The chooser captures this by reference and returns its value at the time of the call, so it
    // has to be set before Ctrl+S is pressed. openFrom works the same way for Ctrl+O.
    QString saveAs;
    main->prompts().chooseSaveFile = [&](const QString&) { return saveAs; };
    QString openFrom;
    main->prompts().chooseOpenFile = [&](const QString&) { return openFrom; };
    QListWidget* list = ui->listview2;
    // The focus goes to the list before each key, because a text field that has it keeps Ctrl+Z
    // for its own typing, as the second test shows. Without a modifier argument the key is pressed
    // with Ctrl.
    const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) {
        QApplication::setActiveWindow(main);
        list->setFocus();
        QTest::keyClick(list, k, m);
    };
    // Saves through the keyboard and reads the file back from disk, so the result is what was
    // written and not what the editor holds in memory.
    const auto save = [&](const QString& name) {
        saveAs = demo.home.file("Data1/HD/" + name + ".db");
        key(Qt::Key_S);
        return savedTexts(saveAs);
    };

    // Two texts.
    QTest::mouseClick(ui->btn11, Qt::LeftButton);
    QTest::keyClicks(ui->Memo2, "Pharmacie");
    QTest::mouseClick(ui->OK, Qt::LeftButton);
    QTest::mouseClick(ui->btn5, Qt::LeftButton);
    QTest::keyClicks(ui->Memo2, "Garde");
    QTest::mouseClick(ui->OK, Qt::LeftButton);
    // Fatal, because the steps below index the first two items.
    ASSERT_EQ(main->editor().normal.count, 2);
    EXPECT_EQ(ui->Undo1->text(), "&Undo adding an item");
    EXPECT_FALSE(ui->Redo1->isEnabled());

    // Ctrl+Z: the file holds the first; Ctrl+Y: both.
    key(Qt::Key_Z);
    // The caption counts from 1 and the name after it from 0, so the first item reads 1:Texte.0
    // and the second 2:Texte.1.
    EXPECT_EQ(captions(list), QStringList{"1:Texte.0"});
    EXPECT_EQ(ui->Redo1->text(), "&Redo adding an item");
    test::shot(main, "undo-01-first-text");
    // The file one.db written here is opened again near the end of the journey. The save also
    // falls between an undo and its redo, so it must leave the redo step in place.
    EXPECT_EQ(save("one"), QStringList{"Pharmacie"});
    key(Qt::Key_Y);
    EXPECT_EQ(save("both"), (QStringList{"Pharmacie", "Garde"}));

    // A delete, undone.
    list->setCurrentRow(0);
    QTest::mouseClick(ui->Button3, Qt::LeftButton);
    EXPECT_EQ(main->editor().normal.count, 1);
    EXPECT_EQ(ui->Undo1->text(), "&Undo deleting an item");
    key(Qt::Key_Z);
    // Looking at index 0 shows that the deleted item returned to its old place and was not
    // appended after Garde.
    EXPECT_EQ(main->editor().normal.items[0].datastring, "Pharmacie");
    EXPECT_EQ(main->editor().normal.count, 2);

    // Typing into an item is one step, and undoing it draws its text as it was.
    const auto pictures = [&] {
        // Maps each bitmap in the top folder of the home to its bytes, so comparing two maps
        // notices a picture that was added, removed or redrawn.
        std::map<QString, QByteArray> out;
        const QDir home(demo.home.path());
        for (const QString& name : home.entryList({"*.bmp"}, QDir::Files))
            out[name] = demo.home.read(name);
        return out;
    };
    const std::map<QString, QByteArray> drawn = pictures();
    // Two empty maps would compare equal and make the picture checks below pass without proving
    // anything.
    ASSERT_FALSE(drawn.empty());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    ui->Memo2->setFocus();
    ui->Memo2->moveCursor(QTextCursor::End);
    // Four keystrokes go in, and the single Ctrl+Z below has to remove all four.
    QTest::keyClicks(ui->Memo2, " 24h");
    EXPECT_EQ(main->editor().normal.items[0].datastring, "Pharmacie 24h");
    EXPECT_NE(pictures(), drawn);
    EXPECT_EQ(ui->Undo1->text(), "&Undo an edit of the item");
    key(Qt::Key_Z);
    EXPECT_EQ(main->editor().normal.items[0].datastring, "Pharmacie");
    EXPECT_EQ(ui->Memo2->toPlainText(), "Pharmacie");
    EXPECT_EQ(pictures(), drawn);
    // With the edit and the delete both undone, the newest step left is the adding of the second
    // item.
    EXPECT_EQ(ui->Undo1->text(), "&Undo adding an item");

    // A move down the list, undone; made again with Ctrl+Shift+Z, undone.
    list->setCurrentRow(0);
    QTest::mouseClick(ui->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(main->editor().normal.items[0].datastring, "Garde");
    key(Qt::Key_Z);
    EXPECT_EQ(main->editor().normal.items[0].datastring, "Pharmacie");
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(main->editor().normal.items[0].datastring, "Garde");
    key(Qt::Key_Z);
    EXPECT_EQ(main->editor().normal.items[0].datastring, "Pharmacie");

    // A date window, undone.
    Autopilot pilot({{"FDTsel", [](QWidget* w) {
                          auto* d = static_cast<TFDTsel*>(w);
                          // Both ends fall on 5 March 2027, which the caption shows as day/month
                          // without the times: 5/3 To 5/3.
                          d->setWindow(QDateTime(QDate(2027, 3, 5), QTime(8, 30)),
                                       QDateTime(QDate(2027, 3, 5), QTime(19, 5)));
                          d->finish(TFDTsel::Outcome::Set);
                      }}});
    // The window applies to the current row, so row 1 is chosen first; its flag is then checked at
    // the same index.
    list->setCurrentRow(1);
    key(Qt::Key_D);  // Date window…
    ASSERT_EQ(pilot.seen, QStringList{"FDTsel"});
    EXPECT_EQ(list->item(1)->text(), "5/3 To 5/3  2:Texte.1");
    test::shot(main, "undo-02-date-window");
    key(Qt::Key_Z);
    EXPECT_EQ(list->item(1)->text(), "2:Texte.1");
    EXPECT_EQ(main->editor().normalWindows.flag[1], 0);

    // A program opened over the work (the one-text file), undone.
    openFrom = demo.home.file("Data1/HD/one.db");
    // Opening replaces the whole list, yet it counts as one step: a single Ctrl+Z brings both
    // items back.
    key(Qt::Key_O);
    EXPECT_EQ(captions(list), QStringList{"1:Texte.0"});
    EXPECT_EQ(ui->Undo1->text(), "&Undo opening a program");
    key(Qt::Key_Z);
    EXPECT_EQ(captions(list), (QStringList{"1:Texte.0", "2:Texte.1"}));
    EXPECT_EQ(main->editor().normal.items[1].datastring, "Garde");
    test::shot(main, "undo-03-work-back");
    // The text shown in the editor is the item's again.
    list->setCurrentRow(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(ui->Memo2->toPlainText(), "Garde");
}

// The counterpart of the journey above: the focus stays in the text field while Ctrl+Z is pressed.
TEST(UndoJourney, CtrlZInATextFieldIsTheFieldsOwn) {
    test::VirtualHome demo({"LD010-0006"});
    test::Shell s(demo.home);
    Ui::Ttpform* ui = s.ui();
    s.main()->prompts().inform = [](const QString&) {};
    QTest::mouseClick(ui->btn11, Qt::LeftButton);
    QTest::keyClicks(ui->Memo2, "Pharmacie");
    QTest::mouseClick(ui->OK, Qt::LeftButton);
    // The item being typed: Ctrl+Z takes back typing, not the first item.
    QTest::mouseClick(ui->btn5, Qt::LeftButton);
    // Qt gives a widget the keyboard focus only while its window is active, so the window is
    // activated before setFocus.
    QApplication::setActiveWindow(s.main());
    ui->Memo2->setFocus();
    QTest::keyClicks(ui->Memo2, "Garde");
    QTest::keyClick(ui->Memo2, Qt::Key_Z, Qt::ControlModifier);
    // Garde was never confirmed with OK, so one item is expected. Had the key reached the
    // program's undo, the adding of Pharmacie would be gone and the count would be 0.
    EXPECT_EQ(s.main()->editor().normal.count, 1);
    EXPECT_EQ(s.main()->editor().normal.items[0].datastring, "Pharmacie");
}
