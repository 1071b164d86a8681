// SPDX-License-Identifier: GPL-3.0-or-later
// The send chain of the desktop program, end to end on the virtual cross:
// selection window, brightness, hours, the two questions, the communication
// window.

#include "history/history_store.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "program/item_editor.h"
#include "program/program_operations.h"
#include "send/send_plan.h"
#include "settings/ini_file.h"
#include "shell_fixture.h"
#include "sim/link_factory.h"
#include "sim/virtual_cross.h"
#include "support/history_oracle.h"
#include "support/temp_home.h"
#include "ui/app_shell.h"
#include "ui/bright_forms.h"
#include "ui/device_job.h"
#include "ui/formerror.h"
#include "ui/history_form.h"
#include "ui/main_window.h"
#include "ui/new_time.h"
#include "ui/outcome_words.h"
#include "ui/regedit_show.h"
#include "ui/send_session.h"
#include "ui/time_form.h"
#include "ui/virtual_cross_form.h"
#include "ui_formerror.h"
#include "ui_history_form.h"
#include "ui_regedit_show.h"
#include "ui_tpform.h"
#include "ui_virtual_cross_form.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iostream>
#include <map>

using namespace lc;
using lc::test::Autopilot;
using lc::test::TempHome;

namespace {

// The selection window, brightness and hours confirmed as they stand.
std::map<QString, std::function<void(QWidget*)>> confirmEverything() {
    // The keys are the object names of the windows, and each cast relies on the name belonging to
    // that class. Tests replace or add entries in the returned map to change a single step of the
    // chain.
    return {
        {"FRegeditShow", [](QWidget* w) { static_cast<TFRegeditShow*>(w)->ok(); }},
        {"frmNewBright", [](QWidget* w) { static_cast<TfrmNewBright*>(w)->confirm(); }},
        {"timeForm", [](QWidget* w) { static_cast<TtimeForm*>(w)->Valider(); }},
    };
}

// The smallest item a program can be built from here. The code goes into nameint, and the caption
// doubles as the data.
ProgramItem item(int code, const QString& caption) {
    ProgramItem it;
    it.nameint = uint8_t(code);
    it.caption = caption;
    it.datastring = caption;
    it.inmodeint = it.outmodeint = 1;
    return it;
}

struct Fixture {
    TempHome home;
    std::unique_ptr<AppShell> shell;
    QStringList questions;
    QStringList messages;
    // The defaults let the send go through and leave the program unsaved; a test changes them
    // before it starts the chain.
    bool answerSend = true;
    bool answerSave = false;

    Fixture() {
        home.write("davavazo.ini",
                   "[system]\nportname=virtual\n[Language]\nLanguage=ENGLISH\n"
                   "[AnimationList]\nLDList=1,2,3,4,5\n");
        home.write("language/ENGLISH.ini",
                   "[Message]\nSendingOk=Sent\nAnswerError=No answer\nSavehint=Save?\nSendhint=Send?\n"
                   "[NewMessage]\nProgramName=Normal program\nHISTORYTIME=Date\nHISTORYNAME=Name\n");
        home.write("Regedit/LD010-0016.ini", "[system]\nusing=0\n");
        home.write("Regedit/LD010-0017.ini", "[system]\nusing=0\n");
        // A program made and saved with the core, opened the way "Guide" does.
        EditorState made;
        made.normal.items[0] = item(kind::Date, "1:Date");
        made.normal.items[1] = item(2, "2:Animation 2");
        made.normal.count = 2;
        QString error;
        EXPECT_TRUE(saveProgram(home.file("Data1/HD/p.db"), ProgramKind::Normal, made, "",
                                Settings(home.file("davavazo.ini")), &error));
        shell = std::make_unique<AppShell>(home.home());
        shell->createFirstWindows();
        shell->createRemainingWindows();
        main()->show();
        main()->prompts().ask = [this](const QString& q) {
            questions << q;
            return q == "Send?" ? answerSend : q == "Save?" ? answerSave : false;
        };
        main()->prompts().inform = [this](const QString& m) { messages << m; };
        // Closing drops the program being edited without asking.
        main()->prompts().askSave = [](const QString&) { return QMessageBox::No; };
        EXPECT_TRUE(main()->document().open(openNewDataPath(home.file("Data1/HD"), "p.db"),
                                            OpenOperation::OpenNewDATA, ProgramKind::Normal, home.path(),
                                            Settings(home.file("davavazo.ini")), main(), &error));
    }
    Ttpform* main() const { return shell->mainWindow(); }
    SendSession& session() const { return main()->sendSession(); }
    // A program send to crosses that answer nothing, under way: its first
    // exchange is out and waiting for its answer.
    bool startSendToSilentCrosses() {
        std::vector<Fault> silent;
        QString error;
        if (!parseFaults("never", &silent, &error))
            return false;
        processVirtualCross()->setFaults(silent);
        const qint64 before = processVirtualCross()->bytesReceived();
        main()->sendNormal();
        return QTest::qWaitFor([&] { return processVirtualCross()->bytesReceived() != before; }, 5000) &&
               main()->sendRunning();
    }
    void finish() {
        for (int i = 0; i < 400 && (main()->sendRunning() || QApplication::activeModalWidget()); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        main()->port().jobs().wait();
        QApplication::processEvents();
    }
};

}  // namespace

TEST(SendChain, ProgramFromAFileGoesToTheChosenCrosses) {
    Fixture f;
    Autopilot pilot({
        {"FRegeditShow",
         [&](QWidget* w) {
             auto* sel = static_cast<TFRegeditShow*>(w);
             // Both LD crosses are checked together; synchronise them.
             sel->toggleEntry(1);
             sel->form()->rg1->setItemIndex(0);
             sel->ok();
         }},
        {"frmNewBright",
         [](QWidget* w) {
             auto* quick = static_cast<TfrmNewBright*>(w);
             quick->choose(2);
             quick->confirm();
         }},
        {"timeForm", [](QWidget* w) { static_cast<TtimeForm*>(w)->Valider(); }},
    });
    f.main()->sendNormal();
    f.finish();
    EXPECT_EQ(pilot.seen, (QStringList{"FRegeditShow", "frmNewBright", "timeForm"}));
    EXPECT_EQ(f.questions, (QStringList{"Save?", "Send?"}));
    auto* comm = f.shell->communication();
    EXPECT_TRUE(comm->isVisible());
    EXPECT_EQ(comm->statusText(), "Sent");
    EXPECT_TRUE(comm->statusIsGreen());
    EXPECT_TRUE(comm->closeAllowed());
    EXPECT_EQ(f.session().sendKind(), SendKind::Program);
    for (const char* serial : {"LD010-0016", "LD010-0017"}) {
        const CrossState s = processVirtualCross()->state(serial);
        EXPECT_EQ(s.items.size(), 2u) << serial;
        EXPECT_EQ(s.items.at(2).front().kind, 2) << serial;  // animation 2 of the LD list
        EXPECT_EQ(s.brightness, QByteArray::fromHex("DC32"));
        EXPECT_EQ(s.master, "LD010-0016");  // synchronised: the first chosen cross
    }
    // Recorded in the history with its program copy.
    const HistoryStore store(f.home.file("history.db"));
    ASSERT_EQ(store.list().value().size(), 1u);
    EXPECT_EQ(store.list().value().front().ID, 4);
    EXPECT_EQ(store.sn(store.list().value().front().Bianhao).size(), 2u);
    EXPECT_TRUE(
        QFile::exists(f.home.file(QStringLiteral("temp/%1.db").arg(store.list().value().front().Bianhao))));
}

TEST(SendChain, NoToTheSendQuestionSendsNothing) {
    Fixture f;
    f.answerSend = false;
    Autopilot pilot(confirmEverything());
    const int before = processVirtualCross()->startDisplayCount();
    f.main()->sendNormal();
    f.finish();
    EXPECT_EQ(f.questions.size(), 2);
    EXPECT_EQ(processVirtualCross()->startDisplayCount(), before);
    EXPECT_EQ(f.session().sendKind(), SendKind::Program);
    EXPECT_FALSE(QFile::exists(f.home.file("history.db")) &&
                 HistoryStore(f.home.file("history.db")).list().value().size() > 0);
}

TEST(SendChain, ClosingTheBrightnessDialogCancelsTheSend) {
    Fixture f;
    Autopilot pilot({
        {"FRegeditShow", [](QWidget* w) { static_cast<TFRegeditShow*>(w)->ok(); }},
        {"frmNewBright", [](QWidget* w) { w->close(); }},
    });
    f.main()->sendNormal();
    f.finish();
    EXPECT_TRUE(f.session().cancelFlag());
    EXPECT_TRUE(f.questions.isEmpty());
    EXPECT_FALSE(f.main()->sendRunning());
}

TEST(SendChain, StartOfWorkChoosesTheCrossesAndTheirAnimations) {
    Fixture f;
    f.home.write("Regedit/GB010-0003.ini", "[system]\nusing=0\n");
    f.home.write("davavazo.ini",
                 "[system]\nportname=virtual\n[Language]\nLanguage=ENGLISH\n"
                 "[AnimationList]\nLDList=1,2,3\nGBList=7,8\nSpecilList=41\n");
    Autopilot pilot({{"FRegeditShow", [](QWidget* w) {
                          auto* sel = static_cast<TFRegeditShow*>(w);
                          sel->toggleEntry(1);  // an LD cross: both LD crosses, not the GB one
                          sel->ok();
                      }}});
    EXPECT_TRUE(f.main()->selectAtStartOfWork());
    EXPECT_EQ(f.session().selection().targets, (QStringList{"LD010-0016", "LD010-0017"}));
    EXPECT_EQ(f.main()->catalogue().numbers(), (std::vector<int>{41, 1, 2, 3}));
    EXPECT_TRUE(f.main()->form()->btn6->isEnabled());
    EXPECT_EQ(f.main()->editor().crossFamily, 2);
}

TEST(SendChain, HistoryRestoreResendsABrightness) {
    Fixture f;
    // First a brightness send from the menu.
    Autopilot pilot({
        {"FRegeditShow", [](QWidget* w) { static_cast<TFRegeditShow*>(w)->ok(); }},
    });
    f.session().setSendKind(SendKind::Brightness);
    auto* quick = f.shell->newBright();
    quick->show();
    quick->choose(3);
    quick->confirm();
    f.finish();
    EXPECT_EQ(processVirtualCross()->state("LD010-0016").brightness, QByteArray::fromHex("DC33"));
    auto* history = f.shell->historyWindow();
    history->show();
    // Restoring kind 1 opens the quick dialog for a new brightness send to the recorded crosses.
    history->restoreSelected();
    EXPECT_TRUE(f.session().restoreFlag());
    EXPECT_TRUE(quick->isVisible());
    EXPECT_EQ(f.session().sendKind(), SendKind::Brightness);
    quick->choose(1);
    quick->confirm();
    f.finish();
    EXPECT_EQ(processVirtualCross()->state("LD010-0016").brightness, QByteArray::fromHex("DC31"));
    // The history lists the send and its restore as their step rows say.
    {
        const HistoryStore store(f.home.file("history.db"));
        const auto entries = historyEntries(store);
        ASSERT_TRUE(entries && entries->size() == 2u);
        for (const HistoryEntry& e : *entries) {
            EXPECT_EQ(test::listing(e.result),
                      test::expectedListing(f.home.file("history.db"), e.row.Bianhao));
            EXPECT_TRUE(test::listing(e.result).endsWith("=> accepted"))
                << test::listing(e.result).toStdString();
        }
    }
    history->show();
    history->deleteAll();
}

TEST(SendChain, TheProgramSavedOnTheWayIsAProgramFile) {
    Fixture f;
    f.answerSave = true;
    f.main()->prompts().chooseSaveFile = [&](const QString& folder) { return folder + "/prog1"; };
    Autopilot pilot(confirmEverything());
    f.main()->sendNormal();
    f.finish();
    EXPECT_TRUE(QFile::exists(f.home.file("Data1/HD/prog1.db")));
    EXPECT_FALSE(QFile::exists(f.home.file("Data1/HD/prog1")));
}

TEST(SendChain, AnEmptyProgramIsRefusedBeforeAnything) {
    Fixture f;
    Autopilot pilot({{"FRegeditShow", [](QWidget* w) { static_cast<TFRegeditShow*>(w)->ok(); }}});
    const int before = processVirtualCross()->startDisplayCount();
    f.main()->sendOnDuty();  // the on-duty program holds nothing
    f.finish();
    EXPECT_EQ(f.messages, QStringList{newMsg(lc::word::EmptyProgram)});
    EXPECT_TRUE(pilot.seen.isEmpty());
    EXPECT_FALSE(f.shell->communication()->isVisible());
    EXPECT_EQ(processVirtualCross()->startDisplayCount(), before);
    // The window never offers it: the on-duty send button is off.
    f.main()->programOpened(ProgramKind::Normal);
    EXPECT_TRUE(f.main()->form()->button6->isEnabled());
    EXPECT_FALSE(f.main()->form()->cxButton5->isEnabled());
}

TEST(SendChain, ARestoredProgramIsWhatTheListsShow) {
    Fixture f;
    Autopilot pilot(confirmEverything());
    f.main()->sendNormal();
    f.finish();
    // Another program in the lists, then the first one restored from the history.
    f.main()->DelFive(true);
    f.main()->document().begin(ProgramKind::Normal);
    ASSERT_EQ(f.main()->document().createItem(kind::Heure, "Heure", f.home.path(), 15),
              NewItemResult::Created);
    f.main()->OKClick();
    ASSERT_EQ(f.main()->form()->listview2->count(), 1);
    auto* history = f.shell->historyWindow();
    history->show();
    // The changed program is offered for saving first: Cancel restores nothing.
    QStringList asked;
    f.main()->prompts().askSave = [&](const QString& q) {
        asked << q;
        return QMessageBox::Cancel;
    };
    const int shows = processVirtualCross()->startDisplayCount();
    history->restoreSelected();
    EXPECT_EQ(asked, QStringList{newMsg(u"AskSavetext")});
    EXPECT_EQ(f.main()->form()->listview2->count(), 1);
    EXPECT_TRUE(history->isVisible());
    EXPECT_FALSE(f.session().restoreFlag());
    EXPECT_FALSE(f.main()->sendRunning());
    EXPECT_EQ(processVirtualCross()->startDisplayCount(), shows);
    f.main()->prompts().askSave = [](const QString&) { return QMessageBox::No; };
    history->restoreSelected();
    f.finish();
    QListWidget* list = f.main()->form()->listview2;
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "1:Date");
    EXPECT_EQ(list->item(1)->text(), "2:Animation 2");
    EXPECT_EQ(processVirtualCross()->state("LD010-0016").items.size(), 2u);
}

// Escape in any dialog of a send restored from the history: the chain
// stops, no byte goes out, nothing more is recorded.
TEST(SendChain, EscapeInAnyDialogOfARestoredSendSendsNothing) {
    for (const char* escapedIn : {"FRegeditShow", "frmNewBright", "timeForm"}) {
        SCOPED_TRACE(escapedIn);
        Fixture f;
        {
            Autopilot pilot(confirmEverything());
            f.main()->sendNormal();
            f.finish();
        }
        ASSERT_EQ(HistoryStore(f.home.file("history.db")).list().value().size(), 1u);
        std::map<QString, std::function<void(QWidget*)>> steps = confirmEverything();
        steps[escapedIn] = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); };
        Autopilot pilot(steps);
        processVirtualCross()->recordWire(true);
        auto* history = f.shell->historyWindow();
        history->show();
        history->restoreSelected();
        f.finish();
        const QByteArray wire = processVirtualCross()->recordedWire();
        processVirtualCross()->recordWire(false);
        EXPECT_TRUE(pilot.seen.contains(escapedIn)) << pilot.seen.join(',').toStdString();
        EXPECT_TRUE(wire.isEmpty()) << wire.size() << " bytes went out";
        EXPECT_EQ(HistoryStore(f.home.file("history.db")).list().value().size(), 1u);
        EXPECT_FALSE(f.main()->sendRunning());
    }
}

TEST(SendChain, ClosingTheWindowStopsASendToSilentCrosses) {
    Fixture f;
    const int shows = processVirtualCross()->startDisplayCount();
    Autopilot pilot(confirmEverything());
    ASSERT_TRUE(f.startSendToSilentCrosses());
    // Taken once the first exchange is out, so the difference after closing counts only what left
    // later.
    const qint64 sentBeforeClose = processVirtualCross()->bytesReceived();
    QElapsedTimer closing;
    closing.start();
    // The close has to end the send itself: the check that nothing is running follows after one
    // round of events, with no call to finish().
    f.main()->close();
    const qint64 ms = closing.elapsed();
    // The virtual cross is shared by the whole process, so a fault left on would silence the
    // crosses of the tests that follow.
    processVirtualCross()->setFaults({});
    QApplication::processEvents();
    EXPECT_FALSE(f.main()->sendRunning());
    // Nothing more than the exchange under way went out: the send stopped.
    EXPECT_LT(processVirtualCross()->bytesReceived() - sentBeforeClose, 120);
    EXPECT_EQ(processVirtualCross()->startDisplayCount(), shows);
    // The history keeps the send it recorded.
    EXPECT_EQ(HistoryStore(f.home.file("history.db")).list().value().size(), 1u);
    // The time is printed and not checked, since it depends on the machine.
    std::cout << "window closed during a send in " << ms << " ms\n";
}

// The operator stops a send that waits for a silent cross: the Stop button
// ends it at once, the window stays to say so, and the history keeps the
// send as stopped, its steps not done as cancelled.
TEST(SendChain, TheStopButtonStopsASendToASilentCrossAtOnce) {
    Fixture f;
    const int shows = processVirtualCross()->startDisplayCount();
    Autopilot pilot(confirmEverything());
    ASSERT_TRUE(f.startSendToSilentCrosses());
    Tformerror* comm = f.shell->communication();
    ASSERT_TRUE(comm->isVisible());
    EXPECT_TRUE(comm->form()->btnStop->isEnabled());
    EXPECT_FALSE(comm->form()->Button1->isEnabled());
    QElapsedTimer stopping;
    stopping.start();
    QTest::mouseClick(comm->form()->btnStop, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.main()->sendRunning(); }, 5000));
    const qint64 ms = stopping.elapsed();
    processVirtualCross()->setFaults({});
    QApplication::processEvents();
    ASSERT_FALSE(f.main()->sendRunning());
    std::cout << "a send to a silent cross stopped with the Stop button in " << ms << " ms\n";
    EXPECT_EQ(processVirtualCross()->startDisplayCount(), shows);
    // The window stays, says it was stopped, and may now be closed.
    EXPECT_TRUE(comm->isVisible());
    EXPECT_FALSE(comm->statusIsGreen());
    EXPECT_EQ(comm->statusText(), lc::words(lc::word::SendStopped));
    EXPECT_TRUE(comm->form()->Button1->isEnabled());
    EXPECT_FALSE(comm->form()->btnStop->isEnabled());
    test::shot(comm, "communication-stopped");
    // The history keeps the send, stopped: nothing after the stop was done.
    const HistoryStore store(f.home.file("history.db"));
    const auto rows = store.list();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 1u);
    const Outcome outcome = recordedOutcome(store, rows->front().Bianhao);
    EXPECT_TRUE(outcome.stopped());
    // The wait under way was cut short, not waited out: its step is cancelled too.
    ASSERT_FALSE(outcome.steps.empty());
    for (const StepOutcome& s : outcome.steps)
        EXPECT_EQ(s.result, StepResult::Cancelled) << stepText(s.kind, s.item).toStdString();
    auto* history = f.shell->historyWindow();
    history->show();
    f.finish();
    const QString shown = history->form()->DBGrid1->model()->index(0, 4).data().toString();
    EXPECT_TRUE(shown.contains(lc::words(lc::word::OutcomeStopped))) << shown.toStdString();
    test::shot(history, "history-stopped");
    history->close();
    QTest::keyClick(comm, Qt::Key_Escape);  // done: Escape closes it
    EXPECT_FALSE(comm->isVisible());
}

TEST(SendChain, TheVirtualCrossWindowShowsWhatTheCrossesHold) {
    Fixture f;
    Autopilot pilot(confirmEverything());
    f.main()->sendNormal();
    f.finish();
    EXPECT_TRUE(f.main()->form()->VirtualCross1->isVisible());  // the port is the virtual one
    TfrmVirtualCross* window = f.shell->virtualCrossWindow();
    // In the shipped French.
    const TempHome seeded(true);
    QFile french(seeded.file("language/FRANCAIS.ini"));
    ASSERT_TRUE(french.open(QIODevice::ReadOnly));
    f.home.write("language/FRANCAIS.ini", french.readAll());
    f.main()->language().applyEverywhere("FRANCAIS");
    f.main()->form()->VirtualCross1->trigger();
    ASSERT_TRUE(window->isVisible());
    ASSERT_EQ(window->tabs()->count(), 2);
    EXPECT_EQ(window->tabs()->tabText(0), "LD010-0016");
    const CrossView& v = window->shown();
    EXPECT_TRUE(v.clock.isValid());
    EXPECT_GE(v.brightnessNormal, 0);
    EXPECT_TRUE(v.hasWeek);
    ASSERT_EQ(v.normal.size(), 2u);
    EXPECT_EQ(v.normal[0].what, "date");
    EXPECT_EQ(v.normal[1].what, "animation 2");
    EXPECT_EQ(window->form()->lstProgram->count(), 2);
    EXPECT_EQ(window->form()->lblHoursT->text(), "Heures d'ouverture");
    // The animation by its name in the operator's language, its number after.
    const AnimationCatalogue& catalogue = f.main()->catalogue();
    const auto at = std::find(catalogue.numbers().begin(), catalogue.numbers().end(), 2);
    ASSERT_NE(at, catalogue.numbers().end());
    const QString name = catalogue.names().value(int(at - catalogue.numbers().begin()));
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(window->form()->lstProgram->item(1)->text(), QStringLiteral("2: %1 (2)").arg(name));
    window->togglePlay();
    EXPECT_TRUE(window->playing());
    // The received date shows on the simulated cross.
    auto litLeds = [&] {
        int lit = 0;
        for (int r = 0; r < CrossPreview::kGrid; ++r)
            for (int c = 0; c < CrossPreview::kGrid; ++c)
                lit += CrossPreview::isLed(r, c) && window->cross().isLedLit(r, c);
        return lit;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return litLeds() >= 20; }, 5000));
    test::shot(window, "virtual-crosses");
    // Another operation: the window follows.
    f.session().setSendKind(SendKind::Brightness);
    f.shell->newBright()->show();
    f.shell->newBright()->choose(3);
    f.shell->newBright()->confirm();
    f.finish();
    EXPECT_EQ(window->shown().brightnessNormal, 3);
    window->close();
}

TEST(SendChain, AnOnDutyProgramPlaysUnderItsHeading) {
    Fixture f;
    // A cross of its own, so that no normal program sent by another test is on it.
    QFile::remove(f.home.file("Regedit/LD010-0016.ini"));
    QFile::remove(f.home.file("Regedit/LD010-0017.ini"));
    f.home.write("Regedit/LD010-0041.ini", "[system]\nusing=0\n");
    // Special days the on-duty dialog reads.
    IniFile settings(f.home.file("davavazo.ini"));
    for (int i = 1; i <= 6; ++i)
        settings.writeString(u"time", QStringLiteral("SpecialTimeYear%1").arg(i), "01-01-2099");
    f.main()->DelSix(true);
    f.main()->document().begin(ProgramKind::OnDuty);
    for (int code : {kind::Heure, kind::Date}) {
        ASSERT_EQ(f.main()->document().createItem(code, "kind", f.home.path(), 15), NewItemResult::Created);
        f.main()->OKClick();
    }
    f.main()->programOpened(ProgramKind::OnDuty);
    auto steps = confirmEverything();
    steps["newTime"] = [](QWidget* w) { static_cast<TnewTime*>(w)->Valider(); };
    Autopilot pilot(steps);
    f.main()->sendOnDuty();
    f.finish();
    f.main()->form()->VirtualCross1->trigger();
    TfrmVirtualCross* window = f.shell->virtualCrossWindow();
    ASSERT_TRUE(window->isVisible());
    ASSERT_EQ(window->tabs()->tabText(window->tabs()->currentIndex()), "LD010-0041");
    ASSERT_TRUE(window->shown().normal.empty());
    ASSERT_EQ(window->shown().onDuty.size(), 2u);
    QListWidget* rows = window->form()->lstProgram;
    ASSERT_EQ(rows->count(), 3);  // the heading, then the two items
    window->togglePlay();
    // The row lit is the item played first, below the heading.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows->currentItem() != nullptr; }, 5000));
    EXPECT_EQ(rows->currentRow(), 1) << rows->currentItem()->text().toStdString();
    window->close();
}

TEST(SendChain, ARestoreThatCannotReadItsCopyKeepsTheProgram) {
    Fixture f;
    Autopilot pilot(confirmEverything());
    f.main()->sendNormal();
    f.finish();
    const HistoryStore store(f.home.file("history.db"));
    ASSERT_EQ(store.list().value().size(), 1u);
    ASSERT_TRUE(
        QFile::remove(f.home.file(QStringLiteral("temp/%1.db").arg(store.list().value().front().Bianhao))));
    // Another program is being edited when the restore fails.
    f.main()->DelFive(true);
    f.main()->document().begin(ProgramKind::Normal);
    ASSERT_EQ(f.main()->document().createItem(kind::Heure, "Heure", f.home.path(), 15),
              NewItemResult::Created);
    f.main()->OKClick();
    auto* history = f.shell->historyWindow();
    history->show();
    history->restoreSelected();
    f.finish();
    // The program, the list and the editor still hold it; the operator is told.
    EXPECT_EQ(f.main()->editor().normal.count, 1);
    EXPECT_EQ(f.main()->editor().normal.items[0].nameint, kind::Heure);
    EXPECT_EQ(f.main()->form()->listview2->count(), 1);
    ASSERT_EQ(f.messages.size(), 1);
    EXPECT_TRUE(f.messages[0].contains(QStringLiteral("%1.db").arg(store.list().value().front().Bianhao)))
        << f.messages[0].toStdString();
    // Nothing was sent for it.
    EXPECT_FALSE(f.main()->sendRunning());
    history->close();
}

TEST(SendChain, ADamagedHistoryIsSaidWhenItsWindowOpensAndLeftAsItIs) {
    Fixture f;
    {
        // A history of 400 sends.
        const HistoryStore made(f.home.file("history.db"));
        ASSERT_TRUE(made.ok());
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "filler");
        db.setDatabaseName(f.home.file("history.db"));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(
            QSqlQuery(db).exec("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 400) "
                               "INSERT INTO List (ID, Datatime, Name) SELECT 4, '2026-12-13 10:00:00', "
                               "printf('Program %0100d', x) FROM c"));
        db.close();
    }
    QSqlDatabase::removeDatabase("filler");
    // The first page of the list overwritten: the file still opens.
    QByteArray damaged = f.home.read("history.db");
    ASSERT_GT(damaged.size(), 3 * 4096);
    damaged.replace(4096 + 8, 392, QByteArray(392, char(0xFF)));
    f.home.write("history.db", damaged);
    auto* history = f.shell->historyWindow();
    history->show();
    f.finish();
    ASSERT_EQ(f.messages.size(), 1);
    const QString said = lc::words(lc::word::HistoryUnreadable);
    EXPECT_TRUE(f.messages[0].startsWith(said.left(said.indexOf(u'%')))) << f.messages[0].toStdString();
    EXPECT_EQ(history->form()->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(f.home.read("history.db"), damaged);
    history->close();
}

// The parameter is the language the whole program runs in.
class OneSilentCross : public ::testing::TestWithParam<const char*> {};

TEST_P(OneSilentCross, TheCommunicationWindowSaysWhichCrossFailedAndWhere) {
    const QString language = GetParam();
    test::VirtualHome v({"LD010-0016", "LD010-0017", "LD010-0019"}, language);
    test::Shell s(v.home);
    // Short answer windows: the silent cross fails at once.
    Timing fast;
    fast.settleMs = 0;
    fast.answerMs = 150;
    fast.versionAnswerMs = 150;
    s.main()->port().jobs().setTiming(fast);
    std::vector<Fault> silent;
    QString error;
    ASSERT_TRUE(parseFaults("never@serial=LD010-0019", &silent, &error));
    s.main()->prompts().ask = [](const QString& q) { return q == msg(u"Sendhint"); };
    s.main()->document().begin(ProgramKind::Normal);
    ASSERT_EQ(s.main()->document().createItem(kind::Heure, "Heure", v.home.path(), 15),
              NewItemResult::Created);
    s.main()->OKClick();
    Autopilot pilot({
        {"FRegeditShow",
         [](QWidget* w) {
             auto* sel = static_cast<TFRegeditShow*>(w);
             for (int i = 0; i < int(sel->model().entries().size()); ++i)
                 if (!sel->model().entries()[size_t(i)].checked)
                     sel->toggleEntry(i);
             sel->ok();
         }},
        {"frmNewBright", [](QWidget* w) { static_cast<TfrmNewBright*>(w)->confirm(); }},
        {"timeForm", [](QWidget* w) { static_cast<TtimeForm*>(w)->Valider(); }},
    });
    processVirtualCross()->setFaults(silent);
    s.main()->sendNormal();
    for (int i = 0; i < 1000 && (s.main()->sendRunning() || QApplication::activeModalWidget()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    s.main()->port().jobs().wait();
    QApplication::processEvents();
    processVirtualCross()->setFaults({});
    Tformerror* comm = s.shell.communication();
    const QStringList rows = comm->crossRows();
    ASSERT_EQ(rows.size(), 3);
    const QString done = lc::words(lc::word::CrossDone);
    EXPECT_EQ(rows[0], "LD010-0016 — " + done);
    EXPECT_EQ(rows[1], "LD010-0017 — " + done);
    EXPECT_TRUE(rows[2].startsWith("LD010-0019 — ")) << rows[2].toStdString();
    EXPECT_TRUE(rows[2].contains(stepText(StepKind::Master, 0))) << rows[2].toStdString();
    EXPECT_FALSE(comm->statusIsGreen());
    EXPECT_TRUE(comm->statusText().contains("LD010-0019")) << comm->statusText().toStdString();
    EXPECT_FALSE(comm->statusText().contains("LD010-0016"));
    EXPECT_TRUE(comm->closeAllowed());
    test::shot(comm, language + "-communication-one-silent");
    // The history tells the failed cross from the good ones.
    const HistoryStore store(v.home.file("history.db"));
    ASSERT_EQ(store.list().value().size(), 1u);
    const Outcome outcome = recordedOutcome(store, store.list().value().front().Bianhao);
    EXPECT_EQ(outcome.crosses(), (QStringList{"LD010-0016", "LD010-0017", "LD010-0019"}));
    EXPECT_EQ(outcome.firstFailure("LD010-0016"), nullptr);
    ASSERT_NE(outcome.firstFailure("LD010-0019"), nullptr);
    EXPECT_EQ(outcome.firstFailure("LD010-0019")->result, StepResult::NotAnswered);
    auto* history = s.shell.historyWindow();
    history->show();
    const QModelIndex ended = history->form()->DBGrid1->model()->index(0, 4);
    ASSERT_TRUE(ended.isValid());
    EXPECT_TRUE(ended.data().toString().contains("LD010-0019")) << ended.data().toString().toStdString();
    EXPECT_EQ(ended.data(Qt::ForegroundRole).value<QColor>(), kFailedColour);
    test::shot(history, language + "-history-outcome");
    history->close();
    comm->close();
}

// The expected texts are looked up in the running language, so one test body serves both. Another
// language can be added here if its file is in the home that VirtualHome makes.
INSTANTIATE_TEST_SUITE_P(Languages, OneSilentCross, ::testing::Values("FRANCAIS", "ENGLISH"));

class StoppedDuringTheItems : public ::testing::TestWithParam<const char*> {};

// A program of three items was on the cross; a new send is stopped while
// the cross has taken item 2 and not answered it yet. The cross now holds
// items 1 and 2 of the new program only: the window and the history say
// so and offer to send again; the record keeps item 1 as taken and item 2
// as cut off after it went out; "Send again", reached with the keyboard,
// sends the whole program.
TEST_P(StoppedDuringTheItems, TheWindowAndTheHistorySayWhichCrossHoldsPartOfTheProgramAndSendItAgain) {
    const QString language = GetParam();
    const QString serial =
        QStringLiteral("LD010-0031");  // a cross of its own: the virtual crosses outlive a test
    test::VirtualHome v({serial}, language);
    test::Shell s(v.home);
    Timing fast;
    fast.settleMs = 0;
    s.main()->port().jobs().setTiming(fast);
    s.main()->prompts().ask = [](const QString& q) { return q == msg(u"Sendhint"); };
    s.main()->document().begin(ProgramKind::Normal);
    for (const int code : {kind::Heure, kind::Date, kind::Temperature}) {
        ASSERT_EQ(s.main()->document().createItem(code, "kind", v.home.path(), 15), NewItemResult::Created);
        s.main()->OKClick();
    }
    Autopilot pilot({
        {"frmNewBright", [](QWidget* w) { static_cast<TfrmNewBright*>(w)->confirm(); }},
        {"timeForm", [](QWidget* w) { static_cast<TtimeForm*>(w)->Valider(); }},
    });
    auto held = [&] {
        std::vector<int> numbers;
        for (const auto& [number, records] : processVirtualCross()->state(serial.toLatin1()).items)
            numbers.push_back(number);
        return numbers;
    };
    auto sendAndWait = [&](const std::function<bool()>& until) {
        return QTest::qWaitFor([&] { return until() && !QApplication::activeModalWidget(); }, 10000);
    };
    Tformerror* comm = s.shell.communication();
    // The whole program first.
    s.main()->sendNormal();
    ASSERT_TRUE(sendAndWait([&] { return !s.main()->sendRunning() && held() == std::vector<int>{1, 2, 3}; }));
    EXPECT_FALSE(comm->form()->btnSendAgain->isVisible());
    QTest::keyClick(comm, Qt::Key_Escape);
    // Again, the cross keeping item 2 unanswered: Escape while it waits.
    std::vector<Fault> silent;
    QString error;
    ASSERT_TRUE(parseFaults("never@item=2", &silent, &error));
    processVirtualCross()->setFaults(silent);
    const qint64 before = processVirtualCross()->bytesReceived();
    s.main()->sendNormal();
    ASSERT_TRUE(sendAndWait([&] {
        return processVirtualCross()->bytesReceived() != before && held() == std::vector<int>{1, 2} &&
               s.main()->sendRunning();
    }));
    QTest::keyClick(comm, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.main()->sendRunning(); }, 5000));
    processVirtualCross()->setFaults({});
    QApplication::processEvents();
    // The cross: items 1 and 2 of the new program, its earlier item 3 gone.
    EXPECT_EQ(held(), (std::vector<int>{1, 2}));
    // The record: item 1 taken, item 2 cut off after it went out, item 3 not sent.
    const HistoryStore store(v.home.file("history.db"));
    const auto rows = store.list();
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 2u);
    const Outcome outcome = recordedOutcome(store, rows->front().Bianhao);
    std::map<int, StepOutcome> items;
    for (const StepOutcome& step : outcome.steps)
        if (step.kind == StepKind::Item)
            items[step.item] = step;
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].result, StepResult::Accepted);
    EXPECT_EQ(items[2].result, StepResult::Cancelled);
    EXPECT_EQ(items[2].detail, kInFlight);
    EXPECT_EQ(items[3].result, StepResult::Cancelled);
    EXPECT_TRUE(items[3].detail.isEmpty());
    // The window says which cross holds part of the program, and offers to send again.
    ASSERT_TRUE(comm->isVisible());
    EXPECT_EQ(comm->statusText(), words(said(lc::word::PartialProgram, {serial})));
    EXPECT_FALSE(comm->statusIsGreen());
    const QStringList shown = comm->crossRows();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(serial + " — ")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].endsWith(words(said(lc::word::CrossPartial, {QString()}))))
        << shown[0].toStdString();
    EXPECT_TRUE(comm->form()->btnSendAgain->isVisible());
    EXPECT_EQ(comm->form()->btnSendAgain->text(), words(lc::word::SendAgain));
    test::shot(comm, language + "-communication-partial");
    // So does the history, whose restore sends it again.
    auto* history = s.shell.historyWindow();
    history->show();
    QApplication::processEvents();
    const QString ended = history->form()->DBGrid1->model()->index(0, 4).data().toString();
    EXPECT_TRUE(ended.contains(words(said(lc::word::PartialProgramRestore, {serial}))))
        << ended.toStdString();
    EXPECT_FALSE(history->form()->DBGrid1->model()->index(1, 4).data().toString().contains(serial + u' '));
    test::shot(history, language + "-history-partial");
    history->close();
    // Send again, from the keyboard: Tab to it, Space.
    comm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(comm));
    for (int i = 0; i < 6 && comm->focusWidget() != comm->form()->btnSendAgain; ++i)
        QTest::keyClick(comm->focusWidget() ? comm->focusWidget() : comm, Qt::Key_Tab);
    ASSERT_EQ(comm->focusWidget(), comm->form()->btnSendAgain);
    QTest::keyClick(comm->form()->btnSendAgain, Qt::Key_Space);
    ASSERT_TRUE(sendAndWait([&] {
        return store.list().value().size() == 3u && !s.main()->sendRunning() &&
               held() == std::vector<int>{1, 2, 3};
    }));
    EXPECT_TRUE(recordedOutcome(store, store.list().value().front().Bianhao).allAccepted());
    // What the history lists of the stopped send and of its sending again is
    // what their step rows say: part of the program, then all of it.
    const auto entries = historyEntries(store);
    ASSERT_TRUE(entries && entries->size() == 3u);
    for (const HistoryEntry& e : *entries)
        EXPECT_EQ(test::listing(e.result), test::expectedListing(v.home.file("history.db"), e.row.Bianhao));
    EXPECT_TRUE(test::listing((*entries)[0].result).endsWith(serial + " accepted => accepted"));
    EXPECT_TRUE(test::listing((*entries)[1].result).endsWith(" partial => stopped"))
        << test::listing((*entries)[1].result).toStdString();
    EXPECT_TRUE(comm->statusIsGreen());
    EXPECT_FALSE(comm->form()->btnSendAgain->isVisible());
    comm->close();
}

INSTANTIATE_TEST_SUITE_P(Languages, StoppedDuringTheItems, ::testing::Values("FRANCAIS", "ENGLISH"));
