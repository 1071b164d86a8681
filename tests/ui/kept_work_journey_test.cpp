// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's work is never spoiled behind their back, keyboard first on
// the real main window: times chosen in the schedule dialogs move later
// times only as far as needed, setting the clock leaves the programs alone,
// a dialog left with Escape leaves the next start working, typed text is
// never dropped without a question, and a quit keeps the kept work.

#include "i18n/messages.h"
#include "program/program_file.h"
#include "program/program_operations.h"
#include "schedule/opening_hours.h"
#include "schedule/special_days.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "shell_fixture.h"
#include "sim/link_factory.h"
#include "sim/virtual_cross.h"
#include "ui/ask_open.h"
#include "ui/bright_forms.h"
#include "ui/device_job.h"
#include "ui/mnemonics.h"
#include "ui/new_time.h"
#include "ui/time_form.h"

#include <gtest/gtest.h>
#include <QDateEdit>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

using namespace lc;
using lc::test::Autopilot;
using lc::test::pressAltOf;

namespace {

void pressKey(QWidget* w, Qt::Key key) {
    QTest::keyClick(w, key);
}

void finishJobs(test::Shell& s) {
    for (int i = 0; i < 400 && (s.main()->sendRunning() || QApplication::activeModalWidget()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    s.main()->port().jobs().wait();
    QApplication::processEvents();
}

void writeTime(const test::TempHome& home,
               std::initializer_list<std::pair<const char*, const char*>> values) {
    IniFile ini(home.file("davavazo.ini"));
    ini.beginUpdate();
    for (const auto& [key, value] : values)
        ini.writeString(u"time", QString::fromLatin1(key), QString::fromLatin1(value));
    ASSERT_TRUE(ini.endUpdate());
}

// The texts of a program file, in order.
QStringList savedTexts(const QString& file, const QString& homeRoot) {
    program_file::Content content;
    QString error;
    EXPECT_TRUE(program_file::read(file, homeRoot, &content, &error)) << error.toStdString();
    QStringList out;
    for (int i = 0; i < content.table.count; ++i)
        out << content.table.items[size_t(i)].datastring;
    return out;
}

QString shotLanguage;
void shot(QWidget* w, const QString& name) {
    test::shot(w, shotLanguage + u'-' + name);
}

}  // namespace

class KeptWork : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Languages, KeptWork, testing::Values("FRANCAIS", "ENGLISH"));

// Tuesday 09:00–12:30 / 14:00–19:30: the morning's end picked at 18 with
// Space and the arrow keys, the afternoon's end typed as 20. What the cross
// gets is the afternoon from 18:30 on, to 20:30 — not an hour lost.
TEST_P(KeptWork, APickInTheOpeningHoursMovesLaterTimesOnlyForward) {
    shotLanguage = QString::fromLatin1(GetParam());
    test::VirtualHome demo({"LD010-0041"}, shotLanguage);
    writeTime(demo.home, {{"starth2.1", "09"},
                          {"startm2.1", "00"},
                          {"endh2.1", "12"},
                          {"endm2.1", "30"},
                          {"starth2.2", "14"},
                          {"startm2.2", "00"},
                          {"endh2.2", "19"},
                          {"endm2.2", "30"}});
    test::Shell s(demo.home);
    s.ui()->HourMenu->trigger();
    TtimeForm* form = s.shell.timeForm();
    ASSERT_TRUE(form->isVisible());
    QApplication::setActiveWindow(form);
    EXPECT_TRUE(form->timeField(1)->hasFocus());  // Monday's first time

    QLineEdit* morningEnd = form->timeField(WeeklySchedule::fieldNumber(2, 1, 2));
    morningEnd->setFocus();
    pressKey(morningEnd, Qt::Key_Space);
    QMenu* menu = morningEnd->findChild<QMenu*>("valuePicker");
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 6; ++i)
        pressKey(menu, Qt::Key_Down);
    pressKey(menu, Qt::Key_Return);
    QLineEdit* afternoonEnd = form->timeField(WeeklySchedule::fieldNumber(2, 2, 2));
    afternoonEnd->setFocus();
    QTest::keyClicks(afternoonEnd, "20");
    shot(form, "opening-hours");
    pressKey(QApplication::focusWidget(), Qt::Key_Return);  // VALIDER
    EXPECT_FALSE(form->isVisible());
    finishJobs(s);
    const QByteArray tuesday = processVirtualCross()->state("LD010-0041").weeklyHours.mid(16, 16);
    EXPECT_EQ(tuesday, "0900183018302030");
}

// One Up in a special-days month, then VALIDER: the periods that followed
// still last as long; the dialog comes back on its first date's day.
TEST_P(KeptWork, ADateSteppedInTheSpecialDaysCollapsesNoPeriod) {
    shotLanguage = QString::fromLatin1(GetParam());
    test::VirtualHome demo({"LD010-0046"}, shotLanguage);
    writeTime(demo.home, {{"SpecialTimeYear1", "08-01-2028"},
                          {"SpecialTimeYear2", "09-01-2028"},
                          {"SpecialTimeYear3", "01-02-2028"},
                          {"SpecialTimeYear4", "02-02-2028"},
                          {"SpecialTimeYear5", "01-03-2028"},
                          {"SpecialTimeYear6", "01-03-2028"},
                          {"SpecialTime1", "19"},
                          {"SpecialTime2", "00"},
                          {"SpecialTime3", "09"},
                          {"SpecialTime4", "00"},
                          {"SpecialTime5", "19"},
                          {"SpecialTime6", "00"},
                          {"SpecialTime7", "09"},
                          {"SpecialTime8", "00"},
                          {"SpecialTime9", "00"},
                          {"SpecialTime10", "00"},
                          {"SpecialTime11", "00"},
                          {"SpecialTime12", "00"},
                          {"SpecialTimeCheck1", "0"},
                          {"SpecialTimeCheck2", "0"},
                          {"SpecialTimeCheck3", "1"}});
    test::Shell s(demo.home);
    TnewTime* form = s.shell.newTime();
    form->show();
    QApplication::setActiveWindow(form);
    QDateEdit* first = form->datePicker(1);
    ASSERT_TRUE(first->hasFocus());
    pressKey(first, Qt::Key_Tab);  // into its month
    pressKey(first, Qt::Key_Up);
    // A start hour chosen with the list: its end stays.
    QLineEdit* secondStart = form->timeField(5);
    secondStart->setFocus();
    pressKey(secondStart, Qt::Key_Space);
    QMenu* menu = secondStart->findChild<QMenu*>("valuePicker");
    ASSERT_NE(menu, nullptr);
    pressKey(menu, Qt::Key_Up);
    pressKey(menu, Qt::Key_Return);
    shot(form, "special-days");
    first->setFocus();
    pressKey(first, Qt::Key_Return);  // VALIDER
    EXPECT_FALSE(form->isVisible());

    SpecialDays stored(QDate(2027, 1, 1));
    ASSERT_TRUE(stored.loadSettings(IniFile(demo.home.file("davavazo.ini")), QDate(2027, 1, 1)));
    using P = SpecialDays::Period;
    EXPECT_EQ(stored.periods(), (std::vector<P>{{{2028, 2, 8}, {19, 0}, {2028, 2, 9}, {9, 0}},
                                                {{2028, 2, 9}, {18, 0}, {2028, 2, 10}, {9, 0}}}))
        << stored.snapshot().toStdString();

    // Shown again, the focus is on the first date's day, ready to type.
    form->show();
    QApplication::setActiveWindow(form);
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(first->currentSection(), QDateTimeEdit::DaySection);
    form->close();
}

// DE GARDE, a text typed, Outils ▸ RÉGLER L'HEURE, Return, then OK: the
// clock is set, the typed text joins the on-duty program, the normal one
// gets nothing, and the program saves.
TEST(KeptWorkClock, SettingTheClockLeavesTheProgramsAlone) {
    test::VirtualHome demo({"LD010-0042", "LD010-0043"}, "FRANCAIS");
    test::Shell s(demo.home);
    Ttpform* main = s.main();
    QStringList told;
    main->prompts().ask = [](const QString&) { return false; };
    main->prompts().inform = [&](const QString& m) { told << m; };
    Autopilot pilot({{"FRegeditShow", [](QWidget* w) { pressKey(w, Qt::Key_Return); }}});

    pressAltOf(main, s.ui()->btn12);  // DE GARDE
    ASSERT_EQ(main->editor().kind, ProgramKind::OnDuty);
    QTest::keyClicks(s.ui()->Memo2, "Garde ce soir");
    const qint64 clockBefore = processVirtualCross()->state("LD010-0042").clockSetAtMs;
    s.ui()->TimeMenu->trigger();
    finishJobs(s);
    EXPECT_NE(processVirtualCross()->state("LD010-0042").clockSetAtMs, clockBefore);
    EXPECT_EQ(s.ui()->Memo2->toPlainText(), "Garde ce soir");
    pressAltOf(main, s.ui()->OK);

    EXPECT_EQ(main->editor().normal.count, 0);
    ASSERT_EQ(main->editor().onDuty.count, 1);
    const QString file = demo.home.file("Data2/garde.db");
    main->prompts().chooseSaveFile = [&](const QString&) { return file; };
    s.ui()->Save1->trigger();
    EXPECT_EQ(savedTexts(file, demo.home.path()), QStringList{"Garde ce soir"});
    for (const QString& m : told)
        EXPECT_FALSE(m.contains("NOT NULL")) << m.toStdString();
}

// The opening hours left with Escape, the brightness window closed as
// Alt+F4 does, the cross selection left with Escape: the next start button
// still begins a program, and what is made there reaches the crosses.
TEST(KeptWorkCancel, ADialogLeftUnconfirmedLeavesTheNextStartWorking) {
    enum Left { Hours, Brightness, Selection };
    for (const Left left : {Hours, Brightness, Selection}) {
        SCOPED_TRACE(int(left));
        const QByteArray serial = "LD010-005" + QByteArray::number(int(left));
        test::VirtualHome demo({QString::fromLatin1(serial), "LD010-0059"}, "FRANCAIS");
        test::Shell s(demo.home);
        Ttpform* main = s.main();
        main->prompts().ask = [](const QString& q) { return q == msg(u"Sendhint"); };
        int selections = 0;
        Autopilot pilot({
            {"FRegeditShow",
             [&](QWidget* w) {
                 pressKey(w, left == Selection && selections++ == 0 ? Qt::Key_Escape : Qt::Key_Return);
             }},
            {"frmNewBright", [](QWidget* w) { static_cast<TfrmNewBright*>(w)->confirm(); }},
            {"timeForm", [](QWidget* w) { static_cast<TtimeForm*>(w)->Valider(); }},
            {"newTime", [](QWidget* w) { static_cast<TnewTime*>(w)->Valider(); }},
        });
        QAbstractButton* start =
            left == Brightness ? static_cast<QAbstractButton*>(s.ui()->btn12) : s.ui()->btn11;
        const ProgramKind kind = left == Brightness ? ProgramKind::OnDuty : ProgramKind::Normal;
        switch (left) {
            case Hours:
                s.ui()->HourMenu->trigger();
                pressKey(s.shell.timeForm(), Qt::Key_Escape);
                EXPECT_FALSE(s.shell.timeForm()->isVisible());
                break;
            case Brightness:
                s.ui()->BrightMenu->trigger();
                main->windows().brightness->close();
                break;
            case Selection:
                pressAltOf(main, start);
                EXPECT_EQ(main->editor().kind, ProgramKind::None);
                break;
        }
        pressAltOf(main, start);
        ASSERT_EQ(main->editor().kind, kind);
        QTest::keyClicks(s.ui()->Memo2, "Ouvert");
        pressAltOf(main, s.ui()->OK);
        ASSERT_EQ(main->editor().table(kind).count, 1);
        if (kind == ProgramKind::Normal)
            main->sendNormal();
        else
            main->sendOnDuty();
        finishJobs(s);
        const CrossState cross = processVirtualCross()->state(serial);
        ASSERT_EQ(cross.items.size(), 1u);
    }
}

// GUIDE after the opening hours were left with Escape: the stored program
// is opened and goes to the crosses.
TEST(KeptWorkCancel, TheGuideWorksAfterADialogLeftWithEscape) {
    test::VirtualHome demo({"LD010-0061", "LD010-0062"}, "FRANCAIS");
    const QString file = demo.home.file("Data1/HD/stored.db");
    {
        EditorState made;
        ProgramItem it;
        it.nameint = 2;
        it.caption = "1:Animation 2";
        it.datastring = it.caption;
        it.inmodeint = it.outmodeint = 1;
        made.normal.items[0] = it;
        made.normal.count = 1;
        QString error;
        ASSERT_TRUE(saveProgram(file, ProgramKind::Normal, made, WeeklySchedule().snapshot(),
                                Settings(demo.home.file("davavazo.ini")), &error))
            << error.toStdString();
    }
    test::Shell s(demo.home);
    Ttpform* main = s.main();
    main->prompts().ask = [](const QString& q) { return q == msg(u"Sendhint"); };
    main->prompts().chooseOpenFile = [&](const QString&) { return file; };
    Autopilot pilot({
        {"FRegeditShow", [](QWidget* w) { pressKey(w, Qt::Key_Return); }},
        {"frmAskOpen", [](QWidget* w) { static_cast<TfrmAskOpen*>(w)->answer(ProgramKind::Normal); }},
        {"frmNewBright", [](QWidget* w) { static_cast<TfrmNewBright*>(w)->confirm(); }},
        {"timeForm", [](QWidget* w) { static_cast<TtimeForm*>(w)->Valider(); }},
    });
    s.ui()->HourMenu->trigger();
    pressKey(s.shell.timeForm(), Qt::Key_Escape);
    pressAltOf(main, s.ui()->btn13);  // GUIDE
    ASSERT_EQ(main->editor().normal.count, 1);
    main->sendNormal();
    finishJobs(s);
    EXPECT_EQ(processVirtualCross()->state("LD010-0061").items.size(), 1u);
}

// A text typed and not yet confirmed: a click on an entry, an arrow key in
// the list and Tab from OK into it all ask first, and No keeps the text.
// Then the editor's additions: the title names the file and marks what is
// not saved, Delete takes an entry out and Undo brings it back. A quit
// asks about the typed text too.
TEST_P(KeptWork, LeavingTypedTextAsksFirstAndNoKeepsIt) {
    shotLanguage = QString::fromLatin1(GetParam());
    test::VirtualHome demo({"LD010-0044"}, shotLanguage);
    test::Shell s(demo.home);
    Ttpform* main = s.main();
    Ui::Ttpform* ui = s.ui();
    QStringList questions;
    bool drop = false;
    main->prompts().ask = [&](const QString& q) {
        questions << q;
        return drop;
    };
    main->prompts().inform = [](const QString&) {};
    pressAltOf(main, ui->btn11);  // START
    QTest::keyClicks(ui->Memo2, "Pharmacie");
    pressAltOf(main, ui->OK);
    pressAltOf(main, ui->btn5);  // a new text
    QTest::keyClicks(ui->Memo2, "Garde");
    EXPECT_TRUE(main->isWindowModified());
    const QRect first = ui->listview2->visualItemRect(ui->listview2->item(0));
    QTest::mouseClick(ui->listview2->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(ui->Memo2->toPlainText(), "Garde");
    ui->listview2->setFocus();
    pressKey(ui->listview2, Qt::Key_Down);
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(ui->Memo2->toPlainText(), "Garde");
    ui->OK->setFocus();
    pressKey(ui->OK, Qt::Key_Tab);
    EXPECT_EQ(questions.size(), 3) << (QApplication::focusWidget()
                                           ? QApplication::focusWidget()->objectName().toStdString()
                                           : "");
    EXPECT_EQ(ui->Memo2->toPlainText(), "Garde");
    shot(main, "typed-kept");
    pressAltOf(main, ui->OK);
    ASSERT_EQ(main->editor().normal.count, 2);

    const QString file = demo.home.file("Data1/HD/vitrine.db");
    main->prompts().chooseSaveFile = [&](const QString&) { return file; };
    ui->Save1->trigger();
    EXPECT_EQ(savedTexts(file, demo.home.path()), (QStringList{"Pharmacie", "Garde"}));
    EXPECT_TRUE(main->windowTitle().startsWith("vitrine.db")) << main->windowTitle().toStdString();
    EXPECT_FALSE(main->isWindowModified());

    // Delete on the second entry: gone, the title marks it; Undo brings it back.
    const QRect second = ui->listview2->visualItemRect(ui->listview2->item(1));
    QTest::mouseClick(ui->listview2->viewport(), Qt::LeftButton, {}, second.center());
    pressKey(ui->listview2, Qt::Key_Delete);
    EXPECT_EQ(main->editor().normal.count, 1);
    EXPECT_TRUE(main->isWindowModified());
    shot(main, "deleted");
    ui->Undo1->trigger();
    EXPECT_EQ(main->editor().normal.count, 2);
    EXPECT_FALSE(main->isWindowModified());

    // A new text typed; a quit asks about it too: Cancel stays, the text kept.
    pressAltOf(main, ui->btn5);
    QTest::keyClicks(ui->Memo2, "Ferme");
    QStringList quitQuestions;
    main->prompts().askSave = [&](const QString& q) {
        quitQuestions << q;
        return QMessageBox::Cancel;
    };
    main->close();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(quitQuestions, QStringList{newMsg(lc::word::AskTypedOnQuit)});
    EXPECT_EQ(ui->Memo2->toPlainText(), "Ferme");
    main->prompts().askSave = [](const QString&) { return QMessageBox::No; };

    // Yes drops the text: a click on an entry.
    drop = true;
    QTest::mouseClick(ui->listview2->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(questions.size(), 4);
    EXPECT_FALSE(main->editor().pending);
    EXPECT_EQ(main->editor().currentItem, 0);
}

// Work kept by a run that ended unexpectedly is offered back; a quit while
// that question is open is no answer: the copy stays, and the next start
// offers it again.
TEST(KeptWorkQuit, AQuitDuringTheKeptWorkQuestionKeepsTheWork) {
    test::VirtualHome demo({"LD010-0045"});
    {
        EditorState made;
        ProgramItem it;
        it.nameint = 1;
        it.caption = "1:Animation 1";
        it.datastring = it.caption;
        it.inmodeint = it.outmodeint = 1;
        made.normal.items[0] = it;
        made.normal.count = 1;
        QString error;
        ASSERT_TRUE(keepWork(demo.home.path(), ProgramKind::Normal, made, WeeklySchedule().snapshot(),
                             Settings(demo.home.file("davavazo.ini")), &error))
            << error.toStdString();
    }
    const QString kept = keptWorkPath(demo.home.path(), ProgramKind::Normal);
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();

    // What a quit does: every window is closed, the question's too.
    bool asked = false;
    QTimer quit;
    quit.setInterval(5);
    QObject::connect(&quit, &QTimer::timeout, [&] {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = true;
            QApplication::closeAllWindows();
        }
    });
    quit.start();
    {
        test::Shell s(demo.home);
        ASSERT_TRUE(QTest::qWaitFor([&] { return asked && !s.main()->isVisible(); }, 5000));
        QApplication::processEvents();
    }
    quit.stop();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "the kept work is gone";
    EXPECT_EQ(file.readAll(), bytes);
    file.close();

    // The next start asks again; Yes brings the program back.
    QTimer yes;
    yes.setInterval(5);
    QObject::connect(&yes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    yes.start();
    test::Shell again(demo.home);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.main()->editor().normal.count == 1; }, 5000));
    yes.stop();
    EXPECT_EQ(again.main()->editor().normal.items[0].caption, "1:Animation 1");
}
