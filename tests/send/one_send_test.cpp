// SPDX-License-Identifier: GPL-3.0-or-later
// One send, two callers: the window's send chain and ledcrossctl, given the
// same program, crosses and settings, put the same bytes on the wire and
// leave the same history.

#include "cli/cli_support.h"
#include "history/history_recorder.h"
#include "i18n/messages.h"
#include "program/program_operations.h"
#include "settings/ini_file.h"
#include "sim/link_factory.h"
#include "support/temp_home.h"
#include "ui/bright_forms.h"
#include "ui/main_window.h"
#include "ui/new_time.h"
#include "ui/regedit_show.h"
#include "ui/send_session.h"
#include "ui/shell_fixture.h"
#include "ui/time_form.h"
#include "ui_regedit_show.h"
#include "ui_tpform.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCryptographicHash>

using namespace lc;
using lc::test::Autopilot;
using lc::test::TempHome;

namespace {

struct Case {
    const char* name;
    QStringList crosses;  // the device list; every cross of it is chosen
    // 0 sends the program, 1 the clock, 2 the brightness, 3 the opening hours; both senders switch
    // on the same numbers.
    int sendKind = 0;
    // Read for program sends only, where it picks the program's kind in the window and --on-duty
    // on the command line.
    bool onDuty = false;
    // Set it for program sends only: the window applies it in its cross selection, but the command
    // line passes --sync for sendKind 0 alone.
    bool sync = false;
    QByteArray program;   // a program send's description
    int brightness = -1;  // a brightness send's button: 0 automatic … 3 strong
};

// A home on the virtual port, in English, with a schedule and brightness
// of its own and the crosses of the case.
void prepare(const TempHome& home, const Case& c) {
    IniFile ini(home.file("davavazo.ini"));
    ini.writeString(u"system", u"portname", "virtual");
    ini.writeString(u"Language", u"Language", "ENGLISH");
    ini.writeString(u"bright", u"brightauto", "2");
    ini.writeString(u"bright", u"bright", "3");
    ini.writeString(u"bright", u"Sbrightauto", "1");
    ini.writeString(u"time", u"starth1.1", "08");
    ini.writeString(u"time", u"endm5.2", "45");
    ini.writeString(u"time", u"NormalCheck", "1");
    // The dates run from 01-03-2099 to 06-03-2099, far enough ahead that none is past when the
    // test runs.
    for (int i = 1; i <= 6; ++i)
        ini.writeString(u"time", QStringLiteral("SpecialTimeYear%1").arg(i),
                        QStringLiteral("0%1-03-2099").arg(i));
    ini.writeString(u"time", u"SpecialTime1", "7");
    ini.writeString(u"time", u"SpecialTimeCheck3", "1");
    for (const QString& serial : c.crosses)
        home.write("Regedit/" + serial + ".ini", "[system]\nusing=0\n");
    // Both homes get their p.db from the same description through the same function, so a
    // difference found later comes from the sending. A case without a program gets no p.db. ASSERT
    // needs a function that returns void, which this one does.
    if (!c.program.isEmpty()) {
        std::vector<program_file::Record> records;
        QString error;
        ASSERT_TRUE(cli::programFromDescription(c.program, c.onDuty, home.home(), &records, &error))
            << error.toStdString();
        ASSERT_TRUE(program_file::writeRecords(home.file("p.db"), records, &error)) << error.toStdString();
    }
}

// The wire with the clock's time blanked: the one thing two sends differ in.
QByteArray withoutClockTime(QByteArray wire, const QStringList& crosses) {
    for (const QString& serial : crosses) {
        // A clock message is found by the cross's serial followed by the byte 0xDA; the 13 bytes
        // after it are blanked. As many bytes go in as come out, so the rest of the wire stays in
        // place for the comparison.
        const QByteArray clock = serial.toLatin1() + char(0xDA);
        for (qsizetype at = wire.indexOf(clock); at >= 0; at = wire.indexOf(clock, at + 1))
            wire.replace(at + clock.size(), 13, QByteArray(13, '\0'));
    }
    return wire;
}

void waitForTheSend(Ttpform* main) {
    // An open modal dialog counts as a send still going on. The number of rounds is limited, so a
    // send that does not finish leaves this loop after 1000 of them.
    for (int i = 0; i < 1000 && (main->sendRunning() || QApplication::activeModalWidget()); ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    // The port's jobs are waited for after the loop, and events are handled once more so that
    // whatever they posted is delivered before the wire is read.
    main->port().jobs().wait();
    QApplication::processEvents();
}

// The window: the program opened as "Guide" opens it, then the send chain
// with every dialog confirmed as it stands.
QByteArray sendFromTheWindow(const TempHome& home, const Case& c, QStringList* told) {
    test::Shell s(home);
    // Only the question "Sendhint" is answered with yes; any other gets no. Texts the window shows
    // are collected, and the test expects none.
    s.main()->prompts().ask = [](const QString& q) { return q == msg(u"Sendhint"); };
    s.main()->prompts().inform = [told](const QString& text) { *told << text; };
    const ProgramKind kind = c.onDuty ? ProgramKind::OnDuty : ProgramKind::Normal;
    if (!c.program.isEmpty()) {
        // The checks in here are EXPECT, because ASSERT cannot be used in a function that returns
        // a value.
        QString error;
        EXPECT_TRUE(s.main()->document().open(home.file("p.db"), OpenOperation::OpenNewDATA, kind,
                                              home.path(), home.home().settings(), s.main(), &error))
            << error.toStdString();
        s.main()->programOpened(kind);
    }
    // The pilot has to exist before the send is started below, since it answers the dialogs by
    // name as the chain opens them.
    Autopilot pilot({
        {"FRegeditShow",
         [&](QWidget* w) {
             auto* selection = static_cast<TFRegeditShow*>(w);
             // Only unchecked entries are toggled: toggling all of them would take out a cross
             // that was already chosen.
             for (int i = 0; i < int(selection->model().entries().size()); ++i)
                 if (!selection->model().entries()[size_t(i)].checked)
                     selection->toggleEntry(i);
             // Index 0 synchronises the crosses and 1 does not. It is set before ok(), which takes
             // the selection as it stands.
             selection->form()->rg1->setItemIndex(c.sync ? 0 : 1);
             selection->ok();
         }},
        {"frmNewBright", [](QWidget* w) { static_cast<TfrmNewBright*>(w)->confirm(); }},
        {"timeForm", [](QWidget* w) { static_cast<TtimeForm*>(w)->Valider(); }},
        {"newTime", [](QWidget* w) { static_cast<TnewTime*>(w)->Valider(); }},
    });
    // Recording starts only now, after the program has been opened, so the wire holds the send
    // alone.
    processVirtualCross()->recordWire(true);
    switch (c.sendKind) {
        case 0:
            c.onDuty ? s.main()->sendOnDuty() : s.main()->sendNormal();
            break;
        case 1:
            // Nothing is confirmed here; a dialog that comes up is left to the pilot.
            s.ui()->TimeMenu->trigger();
            break;
        case 2:
            s.ui()->BrightMenu->trigger();
            // The button is chosen before the form is confirmed, as confirm() sends what is chosen
            // at that moment.
            s.shell.newBright()->choose(c.brightness);
            s.shell.newBright()->confirm();
            break;
        case 3:
            s.ui()->HourMenu->trigger();
            s.shell.timeForm()->Valider();
            break;
    }
    waitForTheSend(s.main());
    const QByteArray wire = processVirtualCross()->recordedWire();
    processVirtualCross()->recordWire(false);
    return wire;
}

// ledcrossctl with the arguments that ask for the same send.
QByteArray sendFromTheCommandLine(const TempHome& home, const Case& c, int* code) {
    // The port is named here directly, and it is the same virtual port that prepare writes into
    // the settings for the window.
    const cli::Context ctx{home.home(), QStringLiteral("virtual")};
    QStringList args{"--to", c.crosses.join(u',')};
    processVirtualCross()->recordWire(true);
    switch (c.sendKind) {
        case 0:
            if (c.sync)
                args << "--sync";
            if (c.onDuty)
                args << "--on-duty";
            *code = cli::sendCommand(args << home.file("p.db"), ctx);
            break;
        case 1:
            *code = cli::setTimeCommand(args, ctx);
            break;
        case 2:
            *code = cli::brightnessCommand(
                args << QStringList{"auto", "low", "normal", "strong"}[c.brightness], ctx);
            break;
        case 3:
            *code = cli::hoursCommand(args, ctx);
            break;
    }
    const QByteArray wire = processVirtualCross()->recordedWire();
    processVirtualCross()->recordWire(false);
    return wire;
}

// Everything a record keeps but its times, the program copy's pictures as
// hashes and its paths relative to the home.
QStringList kept(const TempHome& home) {
    const HistoryStore store(home.file("history.db"));
    const std::vector<HistoryStore::Row> rows = store.list().value();
    // A send has to leave exactly one record. With another number the count itself is returned,
    // and the comparison shows it in place of the contents.
    if (rows.size() != 1)
        return {QStringLiteral("%1 records").arg(rows.size())};
    // The record is read through the plan of a restore, so the comparison covers what a restore
    // would work from.
    const RestorePlan r = planRestore(store, rows.front());
    QStringList out{QStringLiteral("kind %1 \"%2\"").arg(rows.front().ID).arg(rows.front().Name)};
    for (const HistoryStore::SnRow& sn : r.sn)
        out << QStringLiteral("Sn %1 %2 %3").arg(sn.Sn).arg(sn.SnSelect).arg(sn.Master);
    if (r.hasBright)
        out << QStringLiteral("Bright %1 %2").arg(r.bright.Brightauto).arg(r.bright.Bright);
    out << "weekly " + r.weekly << "special " + r.special;
    if (!r.programPath.isEmpty()) {
        std::vector<program_file::Record> records;
        QString error;
        // A copy that cannot be read adds its error to the list, so it shows up as a difference
        // and not as a program without items.
        if (!program_file::readRecords(openHistoryPath(home.path(), r.programPath), &records, &error))
            return out << error;
        for (const program_file::Record& x : records) {
            QString pictures;
            // Eight hex digits of the MD5 are enough to tell pictures apart and keep a failed
            // comparison readable.
            for (const QByteArray& p : x.pictures)
                pictures += QCryptographicHash::hash(p, QCryptographicHash::Md5).toHex().left(8) + u' ';
            // The two homes lie in different folders, so the home's path is replaced by a fixed
            // word; otherwise the picture paths could not be equal.
            out << QStringList{x.index,
                               x.caption,
                               x.text,
                               QString(x.dirtext).replace(home.path(), "HOME"),
                               QString::number(x.inmode),
                               QString::number(x.outmode),
                               QString::number(x.inspeed),
                               QString::number(x.stoptime),
                               QString::number(x.outspeed),
                               x.time,
                               x.name,
                               QString::number(x.showlab),
                               QString::number(x.fontsize),
                               QString::number(x.fontbold),
                               QString::number(x.Font5x7),
                               pictures,
                               x.TimeSect,
                               QString::number(x.Bright),
                               QString::number(x.flag),
                               x.date_time,
                               x.dates,
                               x.datee,
                               QString::number(x.Ctimeflag),
                               QString::number(x.isyesorno),
                               QString::number(x.GB_HDID)}
                       .join(u'|');
        }
    }
    return out;
}

// The items carry a text with an entry effect, a date window, an entry speed and a time, so these
// fields of the copy are compared with values of their own.
const QByteArray kProgram = R"({"items":[
    {"name":141,"text":"Pharmacie","inmode":3},
    {"name":138,"window":{"from":"2099-03-05 08:30","to":"2099-04-12 19:05"}},
    {"name":2,"inspeed":131},
    {"name":139,"time":"1"}]})";

// The values after the crosses are sendKind, onDuty, sync, the program and the brightness button,
// in that order; -1 means that no button is used.
const Case kCases[] = {
    {"ProgramToOneCross", {"LD010-0016"}, 0, false, false, kProgram, -1},
    {"ProgramToTwoCrossesSynchronised", {"LD010-0016", "LD010-0017"}, 0, false, true, kProgram, -1},
    {"OnDutyProgramToAnHdCross",
     {"HD110-0021"},
     0,
     true,
     false,
     R"({"items":[{"name":141,"text":"GARDE"},{"name":1,"inspeed":3}]})",
     -1},
    {"ClockToTwoCrosses", {"LD010-0016", "LD010-0017"}, 1, false, false, {}, -1},
    {"BrightnessToOneCross", {"GB010-0003"}, 2, false, false, {}, 1},
    {"OpeningHoursToTwoCrosses", {"LD010-0016", "LD010-0017"}, 3, false, false, {}, -1},
};

}  // namespace

class OneSend : public ::testing::TestWithParam<Case> {};

TEST_P(OneSend, TheWindowAndTheCommandLineSendAndRecordTheSame) {
    const Case& c = GetParam();
    // Each caller gets a home of its own, because each writes a history and kept() expects a
    // single record in it.
    TempHome windowHome(true), cliHome(true);
    prepare(windowHome, c);
    prepare(cliHome, c);
    QStringList told;
    // The window's shell is gone when this returns, so it no longer uses the virtual cross that
    // the command line sends to next.
    const QByteArray fromWindow = sendFromTheWindow(windowHome, c, &told);
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    // The code starts at a value that is no success, so a sendKind that runs no command fails the
    // check below.
    int code = -1;
    const QByteArray fromCommandLine = sendFromTheCommandLine(cliHome, c, &code);
    EXPECT_EQ(code, 0);

    // Two empty wires would compare equal, so the window must first have sent something.
    ASSERT_GT(fromWindow.size(), 20);
    // Hex with blanks between the bytes makes a difference readable in the failure message.
    EXPECT_EQ(withoutClockTime(fromWindow, c.crosses).toHex(' '),
              withoutClockTime(fromCommandLine, c.crosses).toHex(' '));
    const QStringList windowKept = kept(windowHome), cliKept = kept(cliHome);
    EXPECT_EQ(windowKept.join(u'\n').toStdString(), cliKept.join(u'\n').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Sends, OneSend, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             // GoogleTest wants these names unique and made of letters, digits and
                             // underscores, so the case names hold no blanks.
                             return std::string(info.param.name);
                         });
