// SPDX-License-Identifier: GPL-3.0-or-later
// The history window by keyboard, on the real main window and the virtual
// crosses: sends recorded with their names as the operator reads them, and a
// history that is cleared only once the operator has said Yes.

#include "history/history_store.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "shell_fixture.h"
#include "sim/link_factory.h"
#include "sim/virtual_cross.h"
#include "ui/formerror.h"
#include "ui/history_form.h"
#include "ui/mnemonics.h"
#include "ui_history_form.h"
#include "ui_tpform.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QDirIterator>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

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
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();
         it.next())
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
                         testing::Values(Language{"FRANCAIS", "RÉGLER L'HEURE"},
                                         Language{"ITALIANO", "IMPOSTA L'ORA"}));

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
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return !main->sendRunning() && !QApplication::activeModalWidget(); }, 20000));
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
    EXPECT_EQ(rows->index(1, 3).data().toString(), newMsg(lc::word::ProgramName));
    test::shot(history, language + "-history");

    BoxAnswer first;
    answerNextBox(false, &first, language + "-clear-history-question");
    test::pressAltLetter(history, history->form()->btnDelete->text());
    EXPECT_EQ(first.text, newMsg(lc::word::AskClearHistory));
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

// A file damaged where the first page does not reach: the window opens on
// that page at once, then the whole-file check beside it finds the damage,
// says it in the operator's language over the page, and the list empties.
// The file is left as it is.
TEST_P(HistoryJourney, DamageBeyondTheFirstPageIsSaidOnceThePageIsShown) {
    const QString language = QString::fromLatin1(GetParam().name);
    test::VirtualHome demo({"LD010-0006"}, language);
    const QString historyFile = demo.home.file("history.db");
    const int records = TfrmHistory::kPage + 50;
    {
        HistoryStore store(historyFile);
        ASSERT_TRUE(store.begin());
        for (int i = 1; i <= records; ++i) {
            const qint64 id =
                store.newRecord(4, QStringLiteral("program %1").arg(i), QDateTime::currentDateTime());
            ASSERT_TRUE(store.addSn(id, "LD010-0006", true, false));
            ASSERT_TRUE(store.addOutcome(id, {{"LD010-0006", "clock", 0, "accepted", 6, 6, {}}}));
        }
        // Versions read from the crosses: a table the history window never reads.
        for (int i = 0; i < 40; ++i)
            ASSERT_TRUE(store.addVersion("LD010-0006", QDateTime::currentDateTime(), QString(80, u'5')));
        ASSERT_TRUE(store.commit());
    }
    int page = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
        db.setDatabaseName(historyFile);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(
            q.exec(QStringLiteral("select rootpage from sqlite_master where name = 'CrossVersion'")) &&
            q.next());
        page = q.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("pages"));
    QByteArray damaged = demo.home.read("history.db");
    ASSERT_GE(damaged.size(), page * 4096);
    damaged.replace((page - 1) * 4096, 4096, QByteArray(4096, char(0xFF)));
    demo.home.write("history.db", damaged);

    test::Shell s(demo.home);
    TfrmHistory* history = s.shell.historyWindow();
    BoxAnswer said;
    int rowsWhenSaid = -1;
    const QAbstractItemModel* rows = history->form()->DBGrid1->model();
    auto* watch = new QTimer(history);
    watch->setInterval(5);
    QObject::connect(watch, &QTimer::timeout, [&] {
        if (qobject_cast<QMessageBox*>(QApplication::activeModalWidget()) && rowsWhenSaid < 0)
            rowsWhenSaid = rows->rowCount();
    });
    watch->start();
    answerNextBox(false, &said, language + "-history-damaged");
    toolsEntry(s.main(), s.ui()->History1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !said.text.isEmpty(); }, 10000));
    const QString unreadable = newMsg(lc::word::HistoryUnreadable);
    const QString damagedWords = words(lc::word::HistoryDamaged);
    EXPECT_TRUE(said.text.startsWith(unreadable.left(unreadable.indexOf(u'%')))) << said.text.toStdString();
    EXPECT_TRUE(
        said.text.contains(damagedWords.section(QStringLiteral("%1"), 1).section(QStringLiteral("%2"), 0, 0)))
        << said.text.toStdString();
    EXPECT_TRUE(said.text.contains(historyFile));
    EXPECT_EQ(rowsWhenSaid, TfrmHistory::kPage);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rows->rowCount() == 0; }, 5000));
    EXPECT_EQ(demo.home.read("history.db"), damaged);
    history->close();
}

// An older history (made from SQL alone) opens on its records at once, as
// its step rows say, and is upgraded beside the window: the next opening
// lists the same from one row per cross.
TEST(HistoryWindow, AnOlderHistoryOpensAtOnceAndIsUpgradedBesideIt) {
    test::TempHome home(true);
    const QString path = home.file("history.db");
    {
        QFile script(QStringLiteral(LEDCROSS_SOURCE_DIR "/tests/data/history/older-layout.sql"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        for (const QString& statement : QString::fromUtf8(script.readAll()).split(u';', Qt::SkipEmptyParts)) {
            QString sql;
            for (const QString& line : statement.split(u'\n'))
                if (!line.startsWith(QLatin1String("--")))
                    sql += line + u'\n';
            if (!sql.trimmed().isEmpty()) {
                ASSERT_TRUE(QSqlQuery(db).exec(sql)) << sql.toStdString();
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
    const auto keptRows = [&] {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(path);
        int n = -1;
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("select count(*) from CrossResult")) && q.next())
            n = q.value(0).toInt();
        q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("count"));
        return n;
    };
    const auto shown = [](TfrmHistory& w) {
        QStringList out;
        const QAbstractItemModel* m = w.form()->DBGrid1->model();
        for (int row = 0; row < m->rowCount(); ++row)
            out << m->index(row, 3).data().toString() + u'|' + m->index(row, 4).data().toString();
        return out;
    };
    QStringList first;
    {
        TfrmHistory window(nullptr, home.home());
        window.show();
        first = shown(window);
        EXPECT_EQ(first.size(), 6);
        EXPECT_TRUE(QTest::qWaitFor([&] { return keptRows() == 10; }, 10000)) << keptRows();
    }
    TfrmHistory again(nullptr, home.home());
    again.show();
    EXPECT_EQ(shown(again), first);
    // The stopped send says its cross holds part of the program, the brightness its lost transmitter.
    EXPECT_TRUE(first[2].contains(words(said(lc::word::PartialProgramRestore, {"LD010-0006"}))))
        << first[2].toStdString();
    EXPECT_TRUE(first[0].contains("HD110-0042")) << first[0].toStdString();
}
