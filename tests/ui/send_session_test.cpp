// SPDX-License-Identifier: GPL-3.0-or-later
// The send chain on its own: a send session and its dialogs, without the
// main window. Escape or the close button in any dialog of the chain stops
// it: nothing goes out and nothing is recorded.

#include "ui/send_session.h"
#include "history/history_store.h"
#include "i18n/messages.h"
#include "i18n/words.h"
#include "settings/ini_file.h"
#include "shell_fixture.h"
#include "sim/link_factory.h"
#include "support/temp_home.h"
#include "ui/bright_forms.h"
#include "ui/device_job.h"
#include "ui/formerror.h"
#include "ui/new_time.h"
#include "ui/regedit_show.h"
#include "ui/time_form.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>

using namespace lc;
using lc::test::Autopilot;
using lc::test::TempHome;

namespace {

// A session with its dialogs on a plain parent, two crosses on the virtual port.
struct Chain {
    TempHome home{true};
    QWidget parent;
    EditorState editor;
    DeviceJobRunner jobs;
    SendSession session{home.home(), editor, jobs};
    Tformerror comm{home.home(), &parent};
    TFRegeditShow selection{&parent, session, home.home()};
    Tbrightform panel{&parent, session, home.home()};
    TfrmNewBright brightness{&parent, session, &panel, home.home()};
    TtimeForm hours{&parent, session, home.home()};
    TnewTime days{&parent, session, home.home()};
    QStringList asked, told;

    Chain() {
        Messages::instance().clear();
        for (const char* serial : {"LD010-0031", "LD010-0032"})
            home.write(QStringLiteral("Regedit/%1.ini").arg(serial), "[system]\nusing=0\n");
        processVirtualCross()->setSerials({"LD010-0031", "LD010-0032"});
        session.setChain({&selection, &brightness, &hours, &days, &comm});
        session.setQuestionAsker([this](const QString& q) {
            asked << q;
            return true;
        });
        session.setInformer([this](const QString& t) { told << t; });
        session.setPortChooser([] { return ports::choose(QStringLiteral("virtual")); });
        ProgramItem date;
        date.nameint = kind::Date;
        date.caption = QStringLiteral("1:Date");
        date.inmodeint = date.outmodeint = 1;
        editor.normal.items[0] = date;
        editor.normal.count = 1;
        editor.kind = ProgramKind::Normal;
    }
    int records() const {
        return QFile::exists(home.file("history.db"))
                   ? int(HistoryStore(home.file("history.db")).list().value().size())
                   : 0;
    }
    void finish() {
        for (int i = 0; i < 500 && (jobs.busy() || QApplication::activeModalWidget()); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        jobs.wait();
        QApplication::processEvents();
    }
};

void escape(QWidget* w) {
    QTest::keyClick(w, Qt::Key_Escape);
}
void closeIt(QWidget* w) {
    w->close();
}

// The dialogs of a program send, each confirmed as it comes (the first cross
// ticked in the list).
std::map<QString, std::function<void(QWidget*)>> sendDialogsConfirmed() {
    return {
        {"FRegeditShow",
         [](QWidget* w) {
             auto* s = static_cast<TFRegeditShow*>(w);
             s->toggleEntry(1);
             s->ok();
         }},
        {"frmNewBright", [](QWidget* w) { static_cast<TfrmNewBright*>(w)->confirm(); }},
        {"timeForm", [](QWidget* w) { static_cast<TtimeForm*>(w)->Valider(); }},
    };
}

}  // namespace

TEST(SendSession, EscapeOrCloseInAnyDialogOfAProgramSendStopsIt) {
    const struct {
        const char* stopsIn;  // empty: every dialog confirmed
        void (*stop)(QWidget*);
    } cases[] = {
        {"FRegeditShow", escape},  {"frmNewBright", escape}, {"timeForm", escape}, {"FRegeditShow", closeIt},
        {"frmNewBright", closeIt}, {"timeForm", closeIt},    {"", nullptr},
    };
    for (const auto& c : cases) {
        Chain chain;
        std::map<QString, std::function<void(QWidget*)>> steps = sendDialogsConfirmed();
        if (*c.stopsIn)
            steps[c.stopsIn] = c.stop;
        Autopilot pilot(steps);
        processVirtualCross()->recordWire(true);
        chain.session.send(ProgramKind::Normal);
        chain.finish();
        const QByteArray wire = processVirtualCross()->recordedWire();
        processVirtualCross()->recordWire(false);
        const bool sent = !*c.stopsIn;
        EXPECT_EQ(!wire.isEmpty(), sent) << c.stopsIn;
        EXPECT_EQ(chain.records(), sent ? 1 : 0) << c.stopsIn;
        EXPECT_EQ(chain.session.cancelFlag(), !sent) << c.stopsIn;
        EXPECT_EQ(chain.session.sendKind(), SendKind::Program) << c.stopsIn;
        // A stopped chain asks nothing more and says nothing.
        EXPECT_EQ(chain.asked.size(), sent ? 2 : 0) << c.stopsIn;
        EXPECT_TRUE(chain.told.isEmpty()) << chain.told.join(u'\n').toStdString();
        EXPECT_TRUE(chain.comm.closeAllowed() || !chain.comm.isVisible()) << c.stopsIn;
    }
}

TEST(SendSession, EscapeInTheDialogOfABrightnessOrHoursSendSendsNothing) {
    for (const SendKind kind : {SendKind::Brightness, SendKind::Hours}) {
        Chain chain;
        Autopilot pilot({{"FRegeditShow", [](QWidget* w) { static_cast<TFRegeditShow*>(w)->ok(); }}});
        QDialog* dialog =
            kind == SendKind::Brightness ? static_cast<QDialog*>(&chain.brightness) : &chain.hours;
        bool requested = false;
        QObject::connect(&chain.brightness, &TfrmNewBright::sendRequested, [&] { requested = true; });
        QObject::connect(&chain.hours, &TtimeForm::sendRequested, [&] { requested = true; });
        chain.session.beginChain();
        chain.session.setSendKind(kind);  // as the tools menu does before it shows the dialog
        dialog->show();
        escape(dialog);
        chain.finish();
        EXPECT_FALSE(dialog->isVisible()) << int(kind);
        EXPECT_FALSE(requested) << int(kind);
        EXPECT_TRUE(chain.session.cancelFlag()) << int(kind);
        EXPECT_EQ(chain.session.sendKind(), SendKind::Program) << int(kind);
        EXPECT_EQ(chain.records(), 0) << int(kind);
    }
}

TEST(SendSession, ASettingsWriteThatFailsKeepsTheDialogOpenAndSaysSo) {
    Chain chain;
    // A folder stands where the settings file should be.
    QFile::remove(chain.home.file("davavazo.ini"));
    QDir().mkpath(chain.home.file("davavazo.ini"));
    chain.session.setSendKind(SendKind::Hours);
    chain.hours.show();
    chain.hours.Valider();
    EXPECT_TRUE(chain.hours.isVisible());
    ASSERT_EQ(chain.told.size(), 1);
    EXPECT_TRUE(chain.told[0].contains("davavazo.ini")) << chain.told[0].toStdString();
    EXPECT_EQ(chain.session.sendKind(), SendKind::Hours);
    chain.told.clear();
    chain.brightness.show();
    chain.brightness.choose(2);
    chain.brightness.confirm();
    EXPECT_TRUE(chain.brightness.isVisible());
    EXPECT_EQ(chain.told.size(), 1);
    chain.brightness.close();
    chain.hours.close();
    // Opened from the menus, not by a send: closing them drops their send
    // and leaves nothing cancelled behind for the next one.
    EXPECT_EQ(chain.session.sendKind(), SendKind::Program);
    EXPECT_FALSE(chain.session.cancelFlag());
}

TEST(CommunicationWindow, WordsAnOutcomeInTheLanguageOfTheMomentItArrives) {
    // A job on the device thread reports what happened as a code; the words
    // are chosen on the window's thread, so a language changed meanwhile
    // is the one shown (and the job never reads the texts being changed).
    TempHome home;
    Tformerror comm(home.home());
    DeviceJobRunner jobs;
    comm.follow(&jobs);
    Messages::instance().setMessage("SendingOk", "Envoi réussi");
    Messages::instance().setMessage("AnswerError", "La croix n'a pas répondu");
    ASSERT_TRUE(jobs.start(ports::choose(QStringLiteral("virtual")), [](Protocol& p, const CancelToken&) {
        p.reporter()->status(ExchangeStatus::Refused);
        p.reporter()->status(ExchangeStatus::Accepted);
    }));
    jobs.wait();
    Messages::instance().setMessage("SendingOk", "Sent successfully");
    QApplication::processEvents();
    EXPECT_EQ(comm.statusText(), "Sent successfully");
    EXPECT_TRUE(comm.statusIsGreen());
    Messages::instance().clear();
}

// A send the history cannot record is not sent: the operator is told why,
// and nothing reaches the crosses.
TEST(SendSession, ASendTheHistoryCannotRecordIsNotSent) {
    Chain chain;
    ASSERT_TRUE(QDir().mkpath(chain.home.file("history.db")));  // a folder in its place
    Autopilot pilot(sendDialogsConfirmed());
    processVirtualCross()->recordWire(true);
    chain.session.send(ProgramKind::Normal);
    chain.finish();
    const QByteArray wire = processVirtualCross()->recordedWire();
    processVirtualCross()->recordWire(false);
    EXPECT_TRUE(wire.isEmpty()) << wire.toHex().toStdString();
    ASSERT_EQ(chain.told.size(), 1);
    const QString refused = lc::words(lc::word::HistoryRefused);
    EXPECT_TRUE(chain.told[0].startsWith(refused.left(refused.indexOf(u'%')))) << chain.told[0].toStdString();
}
