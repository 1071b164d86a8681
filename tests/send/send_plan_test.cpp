// SPDX-License-Identifier: GPL-3.0-or-later
// The core of a send and of a restore, without a window: what a plan
// carries, what it refuses before any byte, and what a restore puts back or
// leaves untouched when it cannot.

#include "send/send_plan.h"
#include "history/history_recorder.h"
#include "program/item_editor.h"
#include "program/program_operations.h"
#include "render/bmp_io.h"
#include "send/restore.h"
#include "settings/ini_file.h"
#include "support/history_oracle.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>
#include <limits>

using namespace lc;
using lc::test::expectedListing;
using lc::test::listing;
using lc::test::TempHome;

namespace {

ProgramItem item(int code) {
    ProgramItem it;
    // Items made here differ in their code only, so the tests tell them apart by nameint.
    it.nameint = uint8_t(code);
    it.caption = QStringLiteral("item");
    it.inmodeint = it.outmodeint = 1;
    it.GBHDarray = 2;
    return it;
}

EditorState program(ProgramKind kind, std::initializer_list<int> codes) {
    EditorState s;
    // Only the table of this kind is filled, through count as the next free place; the other
    // program stays as a new state has it.
    ProgramTable& t = s.table(kind);
    for (int code : codes)
        t.items[size_t(t.count++)] = item(code);
    s.kind = kind;
    return s;
}

SendRequest programRequest(EditorState* state, ProgramKind kind, const QStringList& crosses) {
    // The request keeps a pointer to the state, so the state has to outlive every makePlan call
    // with it. Schedule, brightness and time are left unset, and the plan then takes the stored
    // ones.
    SendRequest r;
    r.sendKind = SendKind::Program;
    r.programKind = kind;
    r.selection = Selection::of(crosses, false);
    r.program = state;
    return r;
}

void writeFutureSpecialDays(const TempHome& home) {
    // These keys are added to the settings the home already has. Tests that also write
    // davavazo.ini as a whole do that first, or the dates would be lost.
    IniFile ini(home.file("davavazo.ini"));
    for (int i = 1; i <= 6; ++i)
        ini.writeString(u"time", QStringLiteral("SpecialTimeYear%1").arg(i),
                        QStringLiteral("0%1-05-2099").arg(i));
}

// A program send recorded in the history of the home; its record number.
qint64 recordProgramSend(const TempHome& home, ProgramKind kind) {
    // Nothing is sent here: the plan is made and recorded, which is all a restore needs. The copy
    // holds two items, and its record number names its file in temp.
    EditorState state = program(kind, {kind::Date, kind::Heure});
    SendPlan plan;
    QString error;
    Said refusal;
    EXPECT_TRUE(makePlan(programRequest(&state, kind, {"LD010-0006"}), home.home(), &plan, &refusal))
        << words(refusal).toStdString();
    const qint64 b = recordPlan(plan, home.home(), &error);
    EXPECT_GT(b, 0) << error.toStdString();
    return b;
}

}  // namespace

TEST(SendPlan, CarriesTheStoredScheduleAndBrightnessUnlessTheCallerNamesOthers) {
    TempHome home;
    home.write("davavazo.ini", "[bright]\nbrightauto=2\nbright=3\n[time]\nstarth1.1=7\nNormalCheck=1\n");
    EditorState state = program(ProgramKind::Normal, {kind::Date});
    SendPlan stored, named;
    Said refusal;
    ASSERT_TRUE(makePlan(programRequest(&state, ProgramKind::Normal, {"LD010-0006"}), home.home(), &stored,
                         &refusal));
    // A one-character field goes out as two digits.
    EXPECT_EQ(stored.db.Timeness.left(4), "0700");
    EXPECT_EQ(stored.db.TimeStop, "1800");
    EXPECT_EQ(stored.db.Brightness, QByteArray::fromHex("DC33FF27"));
    // Two digits for each field, so the snapshot has 64 fields.
    EXPECT_EQ(stored.record.weeklySnapshot.size(), 128);
    EXPECT_EQ(stored.masterField, "00000-0000");

    SendRequest r = programRequest(&state, ProgramKind::Normal, {"LD010-0006"});
    r.brightness = Brightness{1, 1};
    QString snapshot = stored.record.weeklySnapshot;
    // The first two digits are the field starth1.1, so the named plan has to start with "1000"
    // where the stored one starts with "0700".
    snapshot.replace(0, 2, "10");
    r.scheduleSnapshot = snapshot;
    ASSERT_TRUE(makePlan(r, home.home(), &named, &refusal));
    EXPECT_EQ(named.db.Timeness.left(4), "1000");
    EXPECT_EQ(named.db.Brightness, QByteArray::fromHex("DC30FF27"));
    // The record keeps the caller's {1, 1} as the byte 0x11, not the 2 and 3 of the settings.
    EXPECT_EQ(named.record.brightness.byte(), 0x11);
}

TEST(SendPlan, ASyncedSelectionAssignsTheFirstCrossAsMaster) {
    TempHome home;
    EditorState state = program(ProgramKind::Normal, {kind::Date});
    SendRequest r = programRequest(&state, ProgramKind::Normal, {"LD010-0006", "LD010-0007"});
    SendPlan plan;
    Said refusal;
    // Offered and answered "yes", or offered and answered "no".
    for (bool yes : {true, false}) {
        r.selection = Selection::of({"LD010-0006", "LD010-0007"}, yes);
        ASSERT_TRUE(makePlan(r, home.home(), &plan, &refusal));
        // The first cross of the selection becomes the master. Without synchronising, the field
        // holds the number of no cross, and plan, record and program copy all have to agree on it.
        EXPECT_EQ(plan.masterField, yes ? "LD010-0006" : "00000-0000");
        EXPECT_EQ(plan.record.synchronised, yes);
        EXPECT_EQ(plan.copy.isyesorno, yes);
    }
    // Not offered for crosses of two styles, whatever the answer.
    r.selection = Selection::of({"LD010-0006", "HD110-0007"}, true);
    // The plan is still made for these two styles; only the synchronising is dropped.
    ASSERT_TRUE(makePlan(r, home.home(), &plan, &refusal));
    EXPECT_EQ(plan.masterField, "00000-0000");
    EXPECT_FALSE(plan.record.synchronised);  // the history says what went out
    EXPECT_TRUE(plan.program.catalogue.size() > 0 || !plan.program.fpSelected);
}

TEST(SendPlan, AProgramAtItsCapacityGoesOutAndOneItemMoreIsRefused) {
    const struct {
        ProgramKind kind;
        int items;
        const char* refusal;  // empty: planned
    } cases[] = {
        {ProgramKind::Normal, 44, ""},
        {ProgramKind::Normal, 45, "a normal program holds at most 44 items (45 given)"},
        {ProgramKind::OnDuty, 6, ""},
        {ProgramKind::OnDuty, 7, "an on-duty program holds at most 6 items (7 given)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        TempHome home;
        writeFutureSpecialDays(home);
        // The program starts empty and is filled up to the number of the case, so 44 and 45 items,
        // or 6 and 7, lie on the two sides of the limit.
        EditorState state = program(c.kind, {});
        ProgramTable& t = state.table(c.kind);
        while (t.count < c.items)
            t.items[size_t(t.count++)] = item(kind::Date);
        SendPlan plan;
        Said refusal;
        // An empty refusal text means that the plan has to succeed. The text is compared below in
        // either case, so a plan that succeeds must leave the refusal empty.
        EXPECT_EQ(makePlan(programRequest(&state, c.kind, {"LD010-0006"}), home.home(), &plan, &refusal),
                  !*c.refusal)
            << words(refusal).toStdString();
        EXPECT_EQ(words(refusal), QString::fromLatin1(c.refusal));
    }
}

TEST(SendPlan, AFieldThatIsNoTwoDigitTimeIsRefusedByNameBeforeAnything) {
    const struct {
        const char* settings;
        SendKind sendKind;
        ProgramKind kind;
        const char* named;
    } cases[] = {
        {"[time]\nstarth1.1=123\n", SendKind::Program, ProgramKind::Normal, "starth1.1"},
        {"[time]\nendm7.2=\n", SendKind::Hours, ProgramKind::Normal, "endm7.2"},
        {"[time]\nNormalClosetm=5x\n", SendKind::Hours, ProgramKind::Normal, "NormalClosetm"},
        {"[time]\nSpecialTime12=123\n", SendKind::Program, ProgramKind::OnDuty, "SpecialTime12"},
        {"[time]\nNormalStartth=x9\n", SendKind::Hours, ProgramKind::Normal, "NormalStartth"},
        {"[time]\nstartm3.1=\xd9\xa0\xd9\xa9\n", SendKind::Hours, ProgramKind::Normal,
         "startm3.1"},  // Arabic-Indic 09
        // Two digits, but no hour or minute: a cross would be sent 99:99.
        {"[time]\nstarth1.1=99\n", SendKind::Program, ProgramKind::Normal, "starth1.1"},
        {"[time]\nendh7.2=25\n", SendKind::Hours, ProgramKind::Normal, "endh7.2"},
        {"[time]\nendm7.2=60\n", SendKind::Hours, ProgramKind::Normal, "endm7.2"},
        {"[time]\nNormalCloseth=99\n", SendKind::Hours, ProgramKind::Normal, "NormalCloseth"},
        {"[time]\nSpecialTime2=75\n", SendKind::Program, ProgramKind::OnDuty, "SpecialTime2"},
    };
    for (const auto& c : cases) {
        TempHome home;
        home.write("davavazo.ini", c.settings);
        // The special dates are good in every case, so an on-duty plan can only be refused for the
        // time field under test.
        writeFutureSpecialDays(home);
        EditorState state = program(c.kind, {kind::Date});
        SendRequest r = programRequest(&state, c.kind, {"LD010-0006"});
        // The request starts as a program send; the cases for opening hours change its kind only
        // here.
        r.sendKind = c.sendKind;
        SendPlan plan;
        Said refusal;
        EXPECT_FALSE(makePlan(r, home.home(), &plan, &refusal)) << c.named;
        // The refusal has to name the settings key, so that the user can find the wrong field.
        EXPECT_TRUE(words(refusal).contains(c.named)) << words(refusal).toStdString();
        // The refusal must come before anything is recorded: not even an empty history may be left
        // behind.
        EXPECT_FALSE(QFile::exists(home.file("history.db")));
    }
    // The other side: the last hour and the last minute go out.
    TempHome home;
    // Hour 24 is accepted here, while the cases above refuse 25 and minute 60.
    home.write("davavazo.ini",
               "[time]\nstarth1.1=00\nstartm1.1=00\nendh1.1=24\nendm1.1=59\nNormalStarttm=59\n");
    EditorState state = program(ProgramKind::Normal, {kind::Date});
    SendPlan plan;
    Said refusal;
    EXPECT_TRUE(
        makePlan(programRequest(&state, ProgramKind::Normal, {"LD010-0006"}), home.home(), &plan, &refusal))
        << words(refusal).toStdString();
    // Start hour, start minute, end hour and end minute, two digits each: 00, 00, 24, 59.
    EXPECT_EQ(plan.db.Timeness.left(8), "00002459");
}

// A plan decides from what it is given and changes nothing it is given: the
// text items go out (and into the history) with their entry effect as exit
// effect, while the program being edited keeps its own (the window's document
// takes that change as a step of its own once the send goes out); the
// caller's time, not the computer's, says which special days are past; a
// special-days snapshot whose dates do not read is refused, not sent mixed
// with the settings' own.
TEST(SendPlan, DecidesFromWhatItIsGivenAndLeavesTheProgramAsItIs) {
    TempHome home;
    writeFutureSpecialDays(home);
    EditorState state = program(ProgramKind::Normal, {kind::Texte});
    QImage picture(320, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(writeBmp4(home.file("text_LD0.bmp"), picture));
    state.normal.items[0].dirstr = home.file("text.bmp");
    // Entry and exit effect differ, so the plan's change of the exit effect from 1 to 5 can be
    // seen, and so could a change of the edited program.
    state.normal.items[0].inmodeint = 5;
    state.normal.items[0].outmodeint = 1;
    SendPlan plan;
    QString error;
    Said refusal;
    // Crosses of LD and GB kind cannot share one send; unlike the LD and HD pair of the
    // synchronising test, this is refused and not just sent unsynchronised.
    EXPECT_FALSE(makePlan(programRequest(&state, ProgramKind::Normal, {"LD010-0006", "GB010-0003"}),
                          home.home(), &plan, &refusal));
    EXPECT_EQ(refusal.code, "SendMixedKinds");
    EXPECT_EQ(state.normal.items[0].outmodeint, 1);
    ASSERT_TRUE(
        makePlan(programRequest(&state, ProgramKind::Normal, {"LD010-0006"}), home.home(), &plan, &refusal))
        << words(refusal).toStdString();
    EXPECT_EQ(plan.program.items[0].outmodeint, 5);
    EXPECT_EQ(plan.copy.normal.items[0].outmodeint, 5);
    EXPECT_EQ(state.normal.items[0].outmodeint, 1);

    EditorState duty = program(ProgramKind::OnDuty, {kind::Date});
    SendRequest r = programRequest(&duty, ProgramKind::OnDuty, {"LD010-0006"});
    // Seen from 2100-03-01 the stored 01-05-2099 is past, and that day itself goes out as
    // 21000301. Seen from 2098-01-01 the stored date is still ahead and goes out as 20990501.
    r.now = QDateTime(QDate(2100, 3, 1), QTime(12, 0));
    ASSERT_TRUE(makePlan(r, home.home(), &plan, &refusal)) << words(refusal).toStdString();
    EXPECT_EQ(plan.db.Timeness.left(8), "21000301");  // 01-05-2099 is past by then
    EXPECT_EQ(plan.record.now, r.now);
    r.now = QDateTime(QDate(2098, 1, 1), QTime(12, 0));
    ASSERT_TRUE(makePlan(r, home.home(), &plan, &refusal));
    EXPECT_EQ(plan.db.Timeness.left(8), "20990501");

    const QString good = plan.record.specialSnapshot;
    QString bad = good;
    // The snapshot begins with its dates, ten characters each, so the second one starts at
    // position 10.
    bad.replace(10, 10, "31-02-2099");  // the second date does not exist
    // The good snapshot has to come first: the check after the loop reads the refusal left by the
    // bad one.
    for (const QString& snapshot : {good, bad}) {
        r.scheduleSnapshot = snapshot;
        const bool planned = makePlan(r, home.home(), &plan, &refusal);
        EXPECT_EQ(planned, snapshot == good) << error.toStdString();
    }
    EXPECT_EQ(refusal.code, "SpecialSnapshotUnread");
}

TEST(SendPlan, AnOnDutyCopyIsKeptForTheFamilyOfItsCrosses) {
    TempHome home;
    writeFutureSpecialDays(home);
    const qint64 b = recordProgramSend(home, ProgramKind::OnDuty);
    std::vector<program_file::Record> records;
    QString error;
    // The copy of a recorded program lies in temp under the record's number.
    ASSERT_TRUE(program_file::readRecords(home.file(QStringLiteral("temp/%1.db").arg(b)), &records, &error));
    ASSERT_EQ(records.size(), 2u);
    for (const auto& r : records)
        EXPECT_EQ(r.GB_HDID, 2);
}

TEST(SendPlan, EachProgramGoesOutWithItsOwnDateWindowsAndARestoreKeepsTheOther) {
    TempHome home;
    writeFutureSpecialDays(home);
    // The normal program has a window on item 1 only, the on-duty one on item 2 only.
    EditorState state = program(ProgramKind::Normal, {kind::Date, kind::Heure});
    // Only the on-duty table is taken from the second state, so one state now holds both programs
    // with the same two items.
    state.onDuty = program(ProgramKind::OnDuty, {kind::Date, kind::Heure}).onDuty;
    // Windows are counted from 0, so index 0 belongs to the first item and index 1 to the second.
    state.normalWindows.setWindow(0, QDate(2024, 3, 5), QDate(2024, 4, 12), QTime(8, 30), QTime(19, 5));
    state.onDutyWindows.setWindow(1, QDate(2025, 6, 1), QDate(2025, 6, 2), QTime(9, 0), QTime(10, 0));
    const QByteArray normalWindow = state.normalWindows.Tanswer[0].toLatin1();
    const QByteArray dutyWindow = state.onDutyWindows.Tanswer[1].toLatin1();
    // With equal windows a plan that took the other program's window would go unnoticed.
    ASSERT_NE(normalWindow, dutyWindow);
    struct Case {
        ProgramKind kind;
        std::array<bool, 2> windowed;
        QByteArray window;
    };
    for (const Case& c : {Case{ProgramKind::Normal, {true, false}, normalWindow},
                          Case{ProgramKind::OnDuty, {false, true}, dutyWindow}}) {
        SendPlan plan;
        QString error;
        Said refusal;
        ASSERT_TRUE(makePlan(programRequest(&state, c.kind, {"LD010-0006"}), home.home(), &plan, &refusal))
            << words(refusal).toStdString();
        // Each item has an entry here, with or without a window; its first byte is 1 when there is
        // a window and 0 when there is none.
        ASSERT_EQ(plan.program.windows.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(plan.program.windows[i].at(0), c.windowed[i] ? 1 : 0) << i;
            if (c.windowed[i]) {
                EXPECT_EQ(plan.program.windows[i], c.window);
            }
        }
    }
    // Restoring a normal send (no windows) replaces the normal windows only.
    recordProgramSend(home, ProgramKind::Normal);
    const HistoryStore store(home.file("history.db"));
    Restore r;
    QString error;
    Said refusal;
    Said failure;
    ASSERT_TRUE(readRestore(store, store.list().value().front(), home.home(), &r, &failure))
        << words(failure).toStdString();
    ASSERT_TRUE(applyRestore(r, home.home(), &state, &failure)) << words(failure).toStdString();
    EXPECT_EQ(state.normalWindows.flag[0], 0);
    EXPECT_EQ(state.onDutyWindows.flag[1], 1);
    EXPECT_EQ(state.onDutyWindows.Tanswer[1].toLatin1(), dutyWindow);
}

TEST(Restore, PutsTheRecordedSettingsAndProgramBack) {
    // The normal program's brightness keys, and the on-duty program's.
    for (ProgramKind kind : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        const bool duty = kind == ProgramKind::OnDuty;
        TempHome home;
        // The on-duty program has its brightness under the same keys with an S in front; each
        // round sets only the pair of its own kind.
        home.write("davavazo.ini",
                   duty ? "[bright]\nSbrightauto=2\nSbright=1\n" : "[bright]\nbrightauto=2\nbright=1\n");
        writeFutureSpecialDays(home);
        const qint64 b = recordProgramSend(home, kind);
        // Everything changes after the send.
        home.write("davavazo.ini",
                   "[bright]\nbrightauto=1\nbright=3\nSbrightauto=1\nSbright=3\n[time]\nstarth1.1=11\n");
        EditorState editor = program(kind, {kind::Temperature});
        const HistoryStore store(home.file("history.db"));
        Restore r;
        QString error;
        Said failure;
        // A restore has two steps: readRestore reads and checks the record, and applyRestore then
        // changes the settings and the program.
        ASSERT_TRUE(readRestore(store, store.list().value().front(), home.home(), &r, &failure))
            << words(failure).toStdString();
        ASSERT_TRUE(applyRestore(r, home.home(), &editor, &failure)) << words(failure).toStdString();
        const IniFile ini(home.file("davavazo.ini"));
        EXPECT_EQ(ini.readInteger(u"bright", duty ? u"Sbrightauto" : u"brightauto", 0), 2) << duty;
        EXPECT_EQ(ini.readInteger(u"bright", duty ? u"Sbright" : u"bright", 0), 1) << duty;
        // The other program's keys are left as they are.
        EXPECT_EQ(ini.readInteger(u"bright", duty ? u"bright" : u"Sbright", 0), 3) << duty;
        // The start hour was not in the settings at the time of the send, so the record holds the
        // default "09", which replaces the later 11. The special date was dropped from the
        // settings altogether and comes back from the record.
        if (duty)
            EXPECT_EQ(ini.readString(u"time", u"SpecialTimeYear1", {}), "01-05-2099");
        else
            EXPECT_EQ(ini.readString(u"time", u"starth1.1", {}), "09");
        // Two items, not three: the restored program takes the place of the one in the editor and
        // is not added to it.
        EXPECT_EQ(editor.table(kind).count, 2) << duty;
        EXPECT_EQ(editor.table(kind).items[1].nameint, kind::Heure) << duty;
        EXPECT_EQ(r.serials, QStringList{"LD010-0006"});
        EXPECT_EQ(r.sendKind(), SendKind::Program);
        (void)b;
    }
}

TEST(Restore, ARecordThatCannotBeRestoredChangesNothing) {
    const struct {
        const char* name;
        std::function<void(const TempHome&, qint64)> damage;
        const char* says;
    } cases[] = {
        {"copy gone",
         [](const TempHome& h, qint64 b) { QFile::remove(h.file(QStringLiteral("temp/%1.db").arg(b))); },
         "cannot be read"},
        {"copy not a program",
         [](const TempHome& h, qint64 b) { h.write(QStringLiteral("temp/%1.db").arg(b), "junk"); },
         "cannot be read"},
        {"brightness out of range",
         [](const TempHome& h, qint64 b) {
             HistoryStore store(h.file("history.db"));
             store.addBright(b, 99999, 2, false);  // a later row wins
         },
         "out of range"},
        {"opening hours shifted",
         [](const TempHome& h, qint64 b) {
             // This makes 129 digits where a snapshot has 128. The extra digit moves each later
             // field by one place, so the pairs no longer mean what was recorded.
             HistoryStore store(h.file("history.db"));
             store.addNormalTimePeriod(b, "123" + QString(126, '0'));  // a field of three digits
         },
         "can be restored"},
    };
    for (const auto& c : cases) {
        TempHome home;
        home.write("davavazo.ini", "[bright]\nbrightauto=2\nbright=1\n");
        const qint64 b = recordProgramSend(home, ProgramKind::Normal);
        c.damage(home, b);
        // The settings are read after the damage and before the restore, so the comparison shows
        // only what the restore did.
        const QByteArray settings = home.read("davavazo.ini");
        EditorState editor = program(ProgramKind::Normal, {kind::Temperature});
        editor.pending = true;
        const HistoryStore store(home.file("history.db"));
        Restore r;
        Said failure;
        // The record is refused while it is being read, so applyRestore is never reached and
        // neither settings nor editor are touched.
        EXPECT_FALSE(readRestore(store, store.list().value().front(), home.home(), &r, &failure)) << c.name;
        EXPECT_TRUE(words(failure).contains(c.says)) << c.name << ": " << words(failure).toStdString();
        EXPECT_EQ(home.read("davavazo.ini"), settings) << c.name;
        EXPECT_EQ(editor.normal.count, 1) << c.name;
        EXPECT_EQ(editor.normal.items[0].nameint, kind::Temperature) << c.name;
    }
}

TEST(Restore, AFailedSettingsWriteLeavesTheProgramBeingEdited) {
    TempHome home;
    const qint64 b = recordProgramSend(home, ProgramKind::Normal);
    (void)b;
    const HistoryStore store(home.file("history.db"));
    Restore r;
    Said error;
    ASSERT_TRUE(readRestore(store, store.list().value().front(), home.home(), &r, &error));
    // The settings file cannot be written: a folder stands in its place.
    QFile::remove(home.file("davavazo.ini"));
    // The folder can be made only once the file of that name is gone; opening it for writing then
    // fails.
    QDir().mkpath(home.file("davavazo.ini"));
    EditorState editor = program(ProgramKind::Normal, {kind::Temperature});
    EXPECT_FALSE(applyRestore(r, home.home(), &editor, &error));
    // Brightness is the setting whose write fails. The settings have to be written before the
    // editor's program is replaced, or a failure would leave the two out of step.
    EXPECT_EQ(error.code, "RestoreBrightnessNotWritten");
    EXPECT_TRUE(words(error).contains("davavazo.ini")) << words(error).toStdString();
    EXPECT_EQ(editor.normal.count, 1);
    EXPECT_EQ(editor.normal.items[0].nameint, kind::Temperature);
}

// The whole history read at once, and page by page, gives each record what
// reading it alone gives: its crosses and its steps in the order written,
// nothing of another. Rows are usually written record by record; a send
// that ends late writes its rows after a newer one's, and reads the same.
TEST(HistoryEntries, AgreeWithReadingEachRecordAlone) {
    // A short history and one long enough to be read in several batches;
    // rows written record by record or out of order; a file with its
    // journal beside it, or with a write-ahead log (read on one connection).
    struct Case {
        // With 7 as with 637 records the newest has i % 7 == 6, and therefore six steps; the last
        // check of the test relies on that.
        int records;
        bool late;
        bool wal;
    };
    for (const Case c : {Case{7, false, false}, Case{7, true, false}, Case{637, false, false},
                         Case{637, true, false}, Case{637, true, true}}) {
        SCOPED_TRACE(
            QStringLiteral("%1 records%2%3")
                .arg(c.records)
                .arg(c.late ? ", rows written out of record order" : "", c.wal ? ", write-ahead log" : "")
                .toStdString());
        TempHome home;
        if (c.wal) {
            {
                // The handle and the query live in this inner block, because Qt wants none left on
                // a connection when it is removed. SQLite keeps the WAL mode in the file, so the
                // store opened later uses it too.
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("wal"));
                db.setDatabaseName(home.file("history.db"));
                ASSERT_TRUE(db.open());
                QSqlQuery q(db);
                ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next());
                ASSERT_EQ(q.value(0).toString(), "wal");
            }
            QSqlDatabase::removeDatabase(QStringLiteral("wal"));
        }
        {
            HistoryStore store(home.file("history.db"));
            ASSERT_TRUE(store.begin());
            const QDateTime when(QDate(2026, 3, 1), QTime(9, 0));
            // The records are created in order at once, but their rows are put off into these
            // functions, so that they can be written in another order.
            std::vector<std::function<void()>> writes;
            for (int i = 0; i < c.records; ++i) {
                const qint64 id = store.newRecord(i % 3, QStringLiteral("send %1").arg(i), when.addSecs(i));
                // The id and i are copied, since they are gone when the function runs; the store
                // is used by reference and lives to the end of the block.
                writes.push_back([&store, id, i] {
                    for (int k = 0; k < i % 3; ++k)
                        ASSERT_TRUE(store.addSn(id, QStringLiteral("LD010-000%1").arg(k + 6), true, k == 0));
                    std::vector<HistoryStore::OutcomeRow> steps;
                    // Record i gets i % 7 steps, so a multiple of 7 has none. Step 3 is the only
                    // refused one and belongs to LD010-0007, as does step 0.
                    for (int s = 0; s < i % 7; ++s)
                        steps.push_back({s % 3 ? "LD010-0006" : "LD010-0007", s % 2 ? "clock" : "brightness",
                                         s, s == 3 ? "refused" : "accepted", 6, 6,
                                         i % 5 ? QString() : "no answer"});
                    if (!steps.empty()) {
                        ASSERT_TRUE(store.addOutcome(id, steps));
                    }
                });
            }
            // Out of order: of the last seven sends, the second and fifth
            // sends' rows come last, and the newest's before the oldest's.
            if (c.late) {
                const auto last = writes.end() - 7;
                // The seven functions are copied out before the erase, which makes the iterator
                // invalid.
                std::vector<std::function<void()>> seven(last, writes.end());
                writes.erase(last, writes.end());
                for (const int n : {0, 6, 2, 3, 5, 1, 4})
                    writes.push_back(seven[size_t(n)]);
            }
            for (const auto& write : writes)
                write();
            ASSERT_TRUE(store.commit());
            // Rows of a record that is not listed are passed over.
            ASSERT_TRUE(store.addOutcome(c.records + 5, {{"LD010-0009", "clock", 0, "accepted", 6, 6, {}}}));
        }
        const HistoryStore store(home.file("history.db"));
        const auto entries = historyEntries(store);
        ASSERT_TRUE(entries.has_value());
        ASSERT_EQ(entries->size(), size_t(c.records));
        std::vector<HistoryEntry> paged;
        // Each page holds up to 300 records older than the given number, newest first, so the last
        // number of a page is where the next begins. 637 records come as 300, 300 and 37, and an
        // empty page ends the loop.
        for (qint64 before = std::numeric_limits<qint64>::max();;) {
            const auto page = historyPage(store, before, 300);
            ASSERT_TRUE(page.has_value());
            if (page->empty())
                break;
            paged.insert(paged.end(), page->begin(), page->end());
            before = page->back().row.Bianhao;
        }
        ASSERT_EQ(paged.size(), entries->size());
        EXPECT_EQ(entries->front().row.Name, QStringLiteral("send %1").arg(c.records - 1));  // newest first
        for (size_t n = 0; n < entries->size(); ++n) {
            for (const HistoryEntry& e : {(*entries)[n], paged[n]}) {
                SCOPED_TRACE(e.row.Bianhao);
                // Records are numbered from 1 without gaps and listed newest first: with 637 of
                // them, entry 0 is number 637 and the last is number 1.
                ASSERT_EQ(e.row.Bianhao, qint64(entries->size() - n));
                QStringList crosses;
                for (const auto& s : store.sn(e.row.Bianhao))
                    crosses << s.Sn;
                EXPECT_EQ(e.crosses, crosses);
                // Record number b was written with i = b - 1, so it must have (b - 1) % 7 steps,
                // however its rows were ordered in the file.
                ASSERT_EQ(recordedOutcome(store, e.row.Bianhao).steps.size(),
                          size_t((e.row.Bianhao - 1) % 7));
                EXPECT_EQ(listing(e.result), expectedListing(home.file("history.db"), e.row.Bianhao));
            }
        }
        // The newest record has steps 0 to 5. Step 0 puts LD010-0007 first, step 3 is its refusal,
        // and the steps of LD010-0006 were all accepted; one failed cross makes the send failed.
        EXPECT_EQ(listing((*entries)[0].result), "LD010-0007 clock 3 refused; LD010-0006 accepted => failed");
    }
}

// A whole listing reads the history as it was when it began: a send
// recorded meanwhile waits for it to end.
TEST(HistoryEntries, AWriterWaitsForAWholeListing) {
    TempHome home;
    {
        HistoryStore store(home.file("history.db"));
        for (int i = 0; i < 3; ++i) {
            const qint64 id =
                store.newRecord(4, QStringLiteral("send %1").arg(i), QDateTime::currentDateTime());
            ASSERT_TRUE(store.addOutcome(id, {{"LD010-0006", "clock", 0, "accepted", 6, 6, {}}}));
        }
    }
    QSqlDatabase writer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
    writer.setDatabaseName(home.file("history.db"));
    // Without a waiting time a locked file refuses the write at once; otherwise it would wait for
    // a listing that cannot go on until the write returns.
    writer.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    ASSERT_TRUE(writer.open());
    const auto write = [&] {
        // The row would add a refused step of another cross to record 1, so a write that got
        // through would also show in what is listed.
        return QSqlQuery(writer).exec(
            QStringLiteral("insert into Outcome (ID,Sn,Step,Item,Result,Answer,Expected,"
                           "Detail) values (1,'LD010-0007','clock',0,'refused',6,0,'')"));
    };
    const HistoryStore store(home.file("history.db"));
    int visited = 0;
    ASSERT_TRUE(forEachHistoryEntry(store, [&](const HistoryEntry& e) {
        // The write is tried from inside the first visit, while the listing still has records to
        // read.
        if (++visited == 1) {
            EXPECT_FALSE(write()) << "written during the listing";
        }
        EXPECT_EQ(listing(e.result), "LD010-0006 accepted => accepted");
    }));
    EXPECT_EQ(visited, 3);
    // The same write succeeds once the listing has ended, which shows that the lock had refused it
    // and not the statement. Record 1 then has its own step and this one.
    EXPECT_TRUE(write());
    EXPECT_EQ(recordedOutcome(store, 1).steps.size(), 2u);
    writer.close();
    // The handle is given up before the connection is removed, because Qt counts a connection as
    // in use as long as a handle to it exists.
    writer = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("writer"));
}
