// SPDX-License-Identifier: GPL-3.0-or-later
// Details of the windows an operator meets: what a program opened by the
// guide or restored from the history shows, what the dialogs say and keep.

#include "history/history_store.h"
#include "i18n/messages.h"
#include "program/item_editor.h"
#include "shell_fixture.h"
#include "ui/ask_open.h"
#include "ui/bright_forms.h"
#include "ui/formerror.h"
#include "ui/history_form.h"
#include "ui/port_error.h"
#include "ui/regedit_show.h"
#include "ui/setform.h"
#include "ui/time_form.h"
#include "ui_ask_open.h"
#include "ui_port_error.h"
#include "ui_setform.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <map>
#include <memory>

using namespace lc;

namespace {

// The editor shows item 1 of the program: in the lists, in its fields, its
// size, and playing in the preview.
void expectItemOneShown(test::Shell& s, const QString& text) {
    Ui::Ttpform* ui = s.ui();
    EXPECT_EQ(ui->listview2->currentRow(), 0);
    EXPECT_EQ(s.main()->editor().currentItem, 0);
    EXPECT_EQ(ui->Memo2->toPlainText(), text);
    EXPECT_TRUE(ui->cbb1->isVisible());
    EXPECT_EQ(ui->cbb1->currentIndex(), sizeEntryForVariant(s.main()->editor().normal.items[0].showlab_1));
    EXPECT_GE(ui->cbb1->currentIndex(), 0);
    EXPECT_EQ(s.main()->previewPlayer().current(), 0);
}

}  // namespace

// A program opened by GUIDE, then sent and restored from the history: each
// time its first item is shown and played; a restore left at the choice of
// crosses leaves the lists as they were.
TEST(WindowDetails, TheGuideAndARestoreShowItemOne) {
    test::VirtualHome demo({"LD010-0006"}, "ENGLISH");
    test::Shell s(demo.home);
    Ttpform* main = s.main();
    Ui::Ttpform* ui = s.ui();
    main->prompts().ask = [](const QString& q) { return q == msg(u"Sendhint"); };
    main->prompts().inform = [](const QString&) {};
    QApplication::setActiveWindow(main);
    test::pressAltLetter(main, ui->btn11->text());
    QTest::keyClicks(ui->Memo2, "Un");
    test::pressAltLetter(main, ui->OK->text());
    test::pressAltLetter(main, ui->btn3->text());  // a date after it
    test::pressAltLetter(main, ui->OK->text());
    main->prompts().chooseSaveFile = [&](const QString& folder) { return folder + "/p"; };
    main->Save1Click();

    main->prompts().chooseOpenFile = [&](const QString& folder) { return folder + "/p.db"; };
    const std::map<QString, std::function<void(QWidget*)>> confirm{
        {"frmAskOpen", [](QWidget* w) { static_cast<TfrmAskOpen*>(w)->answer(ProgramKind::Normal); }},
        {"FRegeditShow", [](QWidget* w) { static_cast<TFRegeditShow*>(w)->ok(); }},
        {"frmNewBright", [](QWidget* w) { static_cast<TfrmNewBright*>(w)->confirm(); }},
        {"timeForm", [](QWidget* w) { static_cast<TtimeForm*>(w)->Valider(); }},
    };
    auto pilot = std::make_unique<test::Autopilot>(confirm);
    test::pressAltLetter(main, ui->btn13->text());  // GUIDE
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return pilot->seen.contains("frmAskOpen") && !QApplication::activeModalWidget(); }, 5000));
    ASSERT_EQ(main->editor().normal.count, 2);
    expectItemOneShown(s, "Un");
    test::shot(main, "guide-item-one");

    auto sendEnds = [&] {
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !main->sendRunning() && !QApplication::activeModalWidget(); }, 20000));
        s.shell.communication()->close();
    };
    main->sendNormal();
    sendEnds();
    ASSERT_EQ(HistoryStore(demo.home.file("history.db")).list().value().size(), 1u);
    main->DelFive(true);
    TfrmHistory* history = s.shell.historyWindow();
    // Left at the choice of crosses, the restore changes no program.
    pilot.reset();
    {
        test::Autopilot escape({{"FRegeditShow", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }}});
        history->show();
        history->restoreSelected();
        ASSERT_TRUE(escape.seen.contains("FRegeditShow"));
    }
    EXPECT_FALSE(main->sendRunning());
    EXPECT_EQ(main->editor().normal.count, 0);
    EXPECT_EQ(ui->listview2->count(), 0);
    pilot = std::make_unique<test::Autopilot>(confirm);
    history->show();
    history->restoreSelected();
    sendEnds();
    ASSERT_EQ(main->editor().normal.count, 2);
    expectItemOneShown(s, "Un");
}

class DialogDetails : public testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Languages, DialogDetails, testing::Values("FRANCAIS", "ENGLISH"));

// The brightness window names its program; the port-problem window has a
// button that closes it; the Port dialog keeps a choice only on OK and takes
// a typed device path; the cross selection is a framed window over the main
// window every time it opens.
TEST_P(DialogDetails, SayWhatTheyAreForAndKeepOnlyWhatIsConfirmed) {
    const QString language = QString::fromLatin1(GetParam());
    test::VirtualHome demo({"LD010-0006", "LD010-0007"}, language);
    test::Shell s(demo.home);
    Ttpform* main = s.main();

    TfrmNewBright* bright = s.shell.newBright();
    for (const ProgramKind kind : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        main->document().begin(kind);
        bright->show();
        const QString name =
            newMsg(kind == ProgramKind::OnDuty ? lc::word::ProgramCName : lc::word::ProgramName);
        ASSERT_FALSE(name.isEmpty());
        EXPECT_EQ(bright->findChild<QLabel*>("lblProgram")->text(), name);
        test::shot(bright,
                   language + (kind == ProgramKind::OnDuty ? "-brightness-on-duty" : "-brightness-normal"));
        bright->close();
    }
    main->document().begin(ProgramKind::None);

    TfrmPortErr* problem = s.shell.portError();
    PortProblem busy;
    busy.cause = PortProblem::Cause::Busy;
    busy.port = "/dev/ttyUSB0";
    problem->showProblem(busy);
    QApplication::setActiveWindow(problem);
    auto* close = problem->findChild<QPushButton*>("btnClose");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(close->isDefault());
    EXPECT_GE(close->y(), problem->form()->lblReason->geometry().bottom());
    test::shot(problem, language + "-port-problem");
    QTest::keyClick(problem, Qt::Key_Return);
    EXPECT_FALSE(problem->isVisible());

    Tsetform* port = s.shell.portDialog();
    const bool manual = main->port().manualMode();
    port->show();
    QApplication::setActiveWindow(port);
    port->form()->CheckBox1->setFocus();
    QTest::keyClick(port->form()->CheckBox1, Qt::Key_Space);
    QTest::keyClick(port, Qt::Key_Escape);
    EXPECT_FALSE(port->isVisible());
    EXPECT_EQ(main->port().manualMode(), manual);  // Escape keeps what was
    port->show();
    EXPECT_EQ(port->form()->CheckBox1->isChecked(), manual);
    QTest::keyClick(port->form()->CheckBox1, Qt::Key_Space);
    // A device path typed in: a pseudo-terminal of this computer.
    const QString device = QStringLiteral("/dev/null");
    QComboBox* box = port->form()->cbbPort;
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), device);
    EXPECT_EQ(port->form()->lblPortDetails->text(), device);
    test::shot(port, language + "-port-typed");
    port->form()->cbb1->setCurrentIndex(-1);  // no cross: nothing is sent
    port->ok();
    EXPECT_EQ(main->port().manualMode(), !manual);
    EXPECT_EQ(Settings(demo.home.file("davavazo.ini")).read(keys::portname), device);

    TFRegeditShow* selection = s.shell.selectionWindow();
    for (int shown = 0; shown < 2; ++shown) {
        selection->show();
        QApplication::processEvents();
        EXPECT_FALSE(selection->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_LE((selection->frameGeometry().center() - main->frameGeometry().center()).manhattanLength(), 4)
            << shown;
        selection->close();
        main->move(main->pos() + QPoint(40, 30));
    }
}
