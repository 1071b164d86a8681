// SPDX-License-Identifier: GPL-3.0-or-later
// The history window by keyboard, on the real main window and the virtual
// crosses: sends recorded with their names as the operator reads them, and a
// history that is cleared only once the operator has said Yes.

#include "history/history_store.h"
#include "i18n/messages.h"
#include "shell_fixture.h"
#include "sim/link_factory.h"
#include "sim/virtual_cross.h"
#include "ui/formerror.h"
#include "ui/history_form.h"
#include "ui/mnemonics.h"
#include "ui_history_form.h"
#include "ui_tpform.h"

#include <QAction>
#include <QDirIterator>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace lc;

namespace {

// An entry of the Tools menu, by its letters.
void toolsEntry(Ttpform* main, QAction* entry) {
    QApplication::setActiveWindow(main);
    test::pressAltLetter(main, main->form()->Outils1->title());
    QMenu* tools = main->form()->Outils1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return tools->isVisible(); }, 5000));
    QTest::keyClick(tools, test::keyOf(mnemonicLetter(entry->text())));
}

int filesUnder(const QString& folder) {
    int n = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext(); it.next())
        ++n;
    return n;
}

// What the question box said and which button Enter gave, or the button
// pressed by its own key when `yes`.
struct BoxAnswer {
    QString text;
    bool noIsDefault = false;
};

// Answers the next message box of the application: Return (its default) or,
// with `yes`, Space on its Yes button.
void answerNextBox(bool yes, BoxAnswer* seen, const QString& shotName = {}) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, yes, seen, shotName] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer->stop();
        timer->deleteLater();
        seen->text = box->text();
        seen->noIsDefault = box->defaultButton() == box->button(QMessageBox::No);
        if (!shotName.isEmpty())
            test::shot(box, shotName);
        if (yes)
            QTest::keyClick(box->button(QMessageBox::Yes), Qt::Key_Space);
        else
            QTest::keyClick(box, Qt::Key_Return);
    });
    timer->start();
}

}  // namespace

struct Language {
    const char* name;
    const char* setTime;  // the "SET TIME" entry as it reads
};

class HistoryJourney : public testing::TestWithParam<Language> {};

INSTANTIATE_TEST_SUITE_P(Languages, HistoryJourney,
                         testing::Values(Language{"FRANCAIS", "RÉGLER L'HEURE"}, Language{"ITALIANO", "IMPOSTA L'ORA"}));

// Two sends from the window (a program, then the clock) are in the history,
// named as the operator reads them; the delete button asks first, Enter answers No and keeps every record and
// program copy; Yes removes them.
TEST_P(HistoryJourney, ClearingTheHistoryAsksAndNoKeepsEverything) {
    const QString language = QString::fromLatin1(GetParam().name);
    test::VirtualHome demo({"LD010-0006"}, language);
    test::Shell s(demo.home);
    Ttpform* main = s.main();
    Ui::Ttpform* ui = s.ui();
    QApplication::setActiveWindow(main);
    // The send's own questions (save: No, send: Yes); every other one goes
    // to the real question box.
    const auto realAsk = main->prompts().ask;
    main->prompts().ask = [&](const QString& q) {
        if (q == msg(u"Savehint"))
            return false;
        if (q == msg(u"Sendhint"))
            return true;
        return realAsk(q);
    };
    test::Autopilot pilot({
        {"frmNewBright", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }},
        {"timeForm", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }},
    });
    auto sendEnds = [&] {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !main->sendRunning() && !QApplication::activeModalWidget(); }, 20000));
        s.shell.communication()->close();
        QApplication::setActiveWindow(main);
    };

    test::pressAltLetter(main, ui->btn11->text());  // START
    QTest::keyClicks(ui->Memo2, "Garde");
    test::pressAltLetter(main, ui->OK->text());
    ASSERT_EQ(main->editor().normal.count, 1);
    test::pressAltLetter(main, ui->button6->text());  // send
    sendEnds();
    EXPECT_EQ(processVirtualCross()->state("LD010-0006").items.size(), 1u);
    toolsEntry(main, ui->TimeMenu);
    sendEnds();

    const QString historyFile = demo.home.file("history.db");
    ASSERT_EQ(HistoryStore(historyFile).list().value().size(), 2u);
    ASSERT_EQ(filesUnder(demo.home.file("temp")), 1);  // the program's copy

    TfrmHistory* history = s.shell.historyWindow();
    toolsEntry(main, ui->History1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return history->isVisible(); }, 5000));
    QApplication::setActiveWindow(history);
    const QAbstractItemModel* rows = history->form()->DBGrid1->model();
    EXPECT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(0, 3).data().toString(), QString::fromUtf8(GetParam().setTime));
    EXPECT_EQ(rows->index(1, 3).data().toString(), newMsg(u"ProgramName"));
    test::shot(history, language + "-history");

    BoxAnswer first;
    answerNextBox(false, &first, language + "-clear-history-question");
    test::pressAltLetter(history, history->form()->btnDelete->text());
    EXPECT_EQ(first.text, newMsg(u"AskClearHistory"));
    EXPECT_FALSE(first.text.isEmpty());
    EXPECT_TRUE(first.noIsDefault);
    EXPECT_EQ(HistoryStore(historyFile).list().value().size(), 2u);
    EXPECT_EQ(filesUnder(demo.home.file("temp")), 1);
    EXPECT_EQ(history->form()->DBGrid1->model()->rowCount(), 2);

    BoxAnswer second;
    answerNextBox(true, &second);
    QApplication::setActiveWindow(history);
    test::pressAltLetter(history, history->form()->btnDelete->text());
    EXPECT_EQ(second.text, first.text);
    EXPECT_TRUE(HistoryStore(historyFile).list().value().empty());
    EXPECT_EQ(filesUnder(demo.home.file("temp")), 0);
    EXPECT_TRUE(QDir(demo.home.file("temp")).exists());
    EXPECT_EQ(history->form()->DBGrid1->model()->rowCount(), 0);
    history->close();
}
