// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_recorder.h"
#include "history/history_store.h"
#include "settings/ini_file.h"
#include "support/history_oracle.h"
#include "support/pipes.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

using namespace lc;
using lc::test::expectedListing;
using lc::test::listing;
using lc::test::TempHome;

namespace {

SendToRecord programSend(const QStringList& targets) {
    SendToRecord s;
    s.sendKind = SendKind::Program;
    s.targets = targets;
    s.synchronised = true;
    s.weeklySnapshot = QString(128, '1');
    // The first number, 2, comes back from the store as Brightauto and the second, 3, as Bright.
    s.brightness = {2, 3};
    s.name = "Normal program";
    s.now = QDateTime(QDate(2013, 1, 8), QTime(16, 17, 42));
    return s;
}

// Plays the part of the copy saver that recordSend calls with a path: it succeeds only if both
// bytes were written, and leaves the error text untouched.
auto writeCopy = [](const QString& path, QString*) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("db") == 2;
};

}  // namespace

TEST(History, AProgramSendToThreeCrossesAddsOneRecordWithItsDetails) {
    TempHome home;
    HistoryStore store(home.file("history.db"));
    ASSERT_TRUE(store.ok()) << store.error().toStdString();
    QString error;
    const qint64 b = recordSend(store, programSend({"LD010-0006", "LD010-0007", "LD010-0008"}), home.path(),
                                writeCopy, &error);
    ASSERT_GT(b, 0) << error.toStdString();
    const auto rows = store.list().value();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].ID, 4);
    EXPECT_EQ(rows[0].Datatime, "2013-01-08 16:17:42");
    EXPECT_EQ(rows[0].Name, "Normal program");
    const auto sn = store.sn(b);
    ASSERT_EQ(sn.size(), 3u);
    EXPECT_EQ(sn[2].Sn, "LD010-0008");
    EXPECT_TRUE(sn[0].SnSelect);
    EXPECT_TRUE(sn[0].Master);
    HistoryStore::BrightRow bright;
    ASSERT_TRUE(store.bright(b, false, &bright));
    EXPECT_EQ(bright.Bright, 3);
    EXPECT_EQ(bright.Brightauto, 2);
    EXPECT_EQ(store.normalTimePeriod(b), QString(128, '1'));
    EXPECT_FALSE(store.synTime(b).isEmpty());
    // The copy is named after the record's number, so record 1 owns temp/1.db; the path kept in
    // the database and the file on disk must agree.
    EXPECT_EQ(store.program(b), home.file(QStringLiteral("temp/%1.db").arg(b)));
    EXPECT_TRUE(QFile::exists(home.file(QStringLiteral("temp/%1.db").arg(b))));
}

// Records a clock, a brightness, an hours and an on-duty program send, then checks that
// planRestore brings back what each carries. The list is newest first, so rows[0] is the on-duty
// program, rows[1] the hours, rows[2] the brightness and rows[3] the clock.
TEST(History, KindsAndRestorePlans) {
    TempHome home;
    HistoryStore store(home.file("history.db"));
    QString error;
    SendToRecord clock;
    clock.sendKind = SendKind::Clock;
    clock.targets = {"LD010-0006"};
    clock.name = "SET TIME";
    clock.now = QDateTime::currentDateTime();
    SendToRecord bright = clock;
    bright.sendKind = SendKind::Brightness;
    bright.brightness = {2, 1};
    SendToRecord hours = clock;
    hours.sendKind = SendKind::Hours;
    hours.weeklySnapshot = QString(128, '7');
    SendToRecord duty = programSend({"LD010-0006"});
    duty.programKind = ProgramKind::OnDuty;
    duty.specialSnapshot = "01-01-2027" + QString(77, '0');
    // The braces evaluate their elements from left to right, so the ids rise in the order written;
    // as arguments of a function call they would have no fixed order.
    const qint64 ids[] = {recordSend(store, clock, home.path(), writeCopy, &error),
                          recordSend(store, bright, home.path(), writeCopy, &error),
                          recordSend(store, hours, home.path(), writeCopy, &error),
                          recordSend(store, duty, home.path(), writeCopy, &error)};
    const auto rows = store.list().value();  // newest first
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Bianhao, ids[3]);
    EXPECT_EQ(rows[0].ID, 5);
    EXPECT_EQ(rows[3].ID, 0);

    const RestorePlan p1 = planRestore(store, rows[2]);
    EXPECT_EQ(p1.kind, 1);
    EXPECT_TRUE(p1.hasBright);
    EXPECT_EQ(p1.bright.Bright, 1);
    EXPECT_EQ(p1.serials(), QStringList{"LD010-0006"});
    EXPECT_EQ(planRestore(store, rows[1]).weekly, QString(128, '7'));
    const RestorePlan p5 = planRestore(store, rows[0]);
    EXPECT_EQ(p5.special.left(10), "01-01-2027");
    EXPECT_TRUE(p5.hasBright);
    EXPECT_TRUE(p5.programPath.endsWith(QStringLiteral("temp/%1.db").arg(ids[3])));
    EXPECT_FALSE(planRestore(store, rows[3]).synTime.isEmpty());

    // A kind-3 record (special periods only) restores its snapshot.
    const int k3 = store.newRecord(3, "special", QDateTime::currentDateTime());
    store.addSpecialTimePeriod(k3, "05-05-2027");
    EXPECT_EQ(planRestore(store, store.list().value().front()).special, "05-05-2027");
}

// Restoring also touches the hours. The 09 comes back as 9, and endh7.2, which the starting file
// lacks, reads 18 afterwards.
TEST(History, RestoringABrightnessRewritesTheSettingsImage) {
    TempHome home;
    home.write("davavazo.ini", "[time]\nstarth1.1=09\n[bright]\nbrightauto=1\nbright=1\n");
    // The arguments 3 and 2 end up as bright=3 and brightauto=2, replacing the 1 and 1 written
    // above; Sbright, absent before, becomes 2 as well.
    ASSERT_TRUE(restoreBrightness(home.file("davavazo.ini"), false, 3, 2));
    const IniFile ini(home.file("davavazo.ini"));
    EXPECT_EQ(ini.readString(u"time", u"starth1.1", {}), "9");
    EXPECT_EQ(ini.readString(u"time", u"endh7.2", {}), "18");
    EXPECT_EQ(ini.readInteger(u"bright", u"brightauto", 0), 2);
    EXPECT_EQ(ini.readInteger(u"bright", u"bright", 0), 3);
    EXPECT_EQ(ini.readInteger(u"bright", u"Sbright", 0), 2);
}

// The returned number comes from a counter that outlives the rows. Were it to start again, a new
// send would take the number, and with it the temp file name, of a deleted one.
TEST(History, DeleteAllEmptiesTempButKeepsFoldersAndTheCounter) {
    TempHome home;
    HistoryStore store(home.file("history.db"));
    QString error;
    const int first = recordSend(store, programSend({"LD010-0006"}), home.path(), writeCopy, &error);
    home.write("temp/sub/old.db", "x");
    ASSERT_TRUE(store.deleteAll(home.file("temp")));
    EXPECT_TRUE(store.list().value().empty());
    EXPECT_TRUE(store.sn(first).empty());
    EXPECT_TRUE(QDir(home.file("temp/sub")).exists());
    EXPECT_TRUE(QDir(home.file("temp")).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(home.file("temp/sub/old.db")));
    const int next = recordSend(store, programSend({"LD010-0006"}), home.path(), writeCopy, &error);
    EXPECT_EQ(next, first + 1);
}

TEST(History, AskingWhetherARowCanBeWrittenLeavesNone) {
    TempHome home;
    HistoryStore store(home.file("history.db"));
    ASSERT_TRUE(store.ok()) << store.error().toStdString();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(store.canWrite()) << store.error().toStdString();
    EXPECT_TRUE(store.versions().empty());
    ASSERT_TRUE(store.list().has_value());
    EXPECT_TRUE(store.list()->empty());
    // What is written after it is numbered as if it had never been asked.
    EXPECT_EQ(store.newRecord(4, "send", QDateTime::currentDateTime()), 1);
}

// Puts an apostrophe into the serial, the name and the copy's folder. Pasted unescaped into SQL,
// any of them would end its string literal early.
TEST(History, ApostrophesNeverBreakAStatement) {
    TempHome home;
    HistoryStore store(home.file("history.db"));
    QString error;
    SendToRecord s = programSend({"LD'10-0006"});
    s.name = "Programme d'été";
    const qint64 b = recordSend(store, s, home.path() + "/l'officine", writeCopy, &error);
    ASSERT_GT(b, 0) << error.toStdString();
    EXPECT_EQ(store.list().value().front().Name, QString::fromUtf8("Programme d'été"));  // kept as given
    EXPECT_EQ(store.sn(b).front().Sn, "LD'10-0006");
    EXPECT_TRUE(store.program(b).contains("l'officine"));
}

TEST(History, AMissingDatabaseIsCreatedAndAnUnwritableOneReportsAnError) {
    TempHome home;
    {
        HistoryStore created(home.file("history.db"));
        EXPECT_TRUE(created.ok());
    }
    EXPECT_TRUE(QFile::exists(home.file("history.db")));
    // SQLite creates a missing database file but not the folders above it, so this store cannot
    // open. recordSend must then return -1 with a reason instead of a number.
    HistoryStore broken(home.file("no/such/folder/history.db"));
    EXPECT_FALSE(broken.ok());
    QString error;
    EXPECT_EQ(recordSend(broken, programSend({"LD010-0006"}), home.path(), writeCopy, &error), -1);
    EXPECT_FALSE(error.isEmpty());
}

TEST(History, ACopyThatCannotBeWrittenLeavesNoRecord) {
    TempHome home;
    HistoryStore store(home.file("history.db"));
    // With a plain file at temp, the folder for the copies cannot be made. The record must not
    // survive a failed copy, or the history would list a program whose copy does not exist.
    home.write("temp", "a file where the copies' folder should be");
    QString error;
    EXPECT_EQ(recordSend(store, programSend({"LD010-0006"}), home.path(), writeCopy, &error), -1);
    EXPECT_TRUE(error.contains("not a folder")) << error.toStdString();
    EXPECT_TRUE(store.list().value().empty());
    // A copy the saver refuses: the same.
    QFile::remove(home.file("temp"));
    // This saver fails by itself and gives its own reason, which must reach the caller's error
    // text.
    auto refuse = [](const QString&, QString* why) {
        *why = QStringLiteral("bad caption");
        return false;
    };
    EXPECT_EQ(recordSend(store, programSend({"LD010-0006"}), home.path(), refuse, &error), -1);
    EXPECT_TRUE(error.contains("bad caption"));
    EXPECT_TRUE(store.list().value().empty());
    // Number 1 is the one a first record would normally take, so crosses left behind by a
    // half-written send would show here.
    EXPECT_TRUE(store.sn(1).empty());
    // And a good one is kept, numbered on.
    EXPECT_GT(recordSend(store, programSend({"LD010-0006"}), home.path(), writeCopy, &error), 0);
    EXPECT_EQ(store.list().value().size(), 1u);
}

TEST(History, NumbersBeyondThirtyTwoBitsReadBack) {
    TempHome home;
    {
        HistoryStore store(home.file("history.db"));
        QString error;
        ASSERT_GT(recordSend(store, programSend({"LD010-0006"}), home.path(), writeCopy, &error), 0);
    }
    {
        // The last number at 2^31 - 1.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "raw");
        db.setDatabaseName(home.file("history.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("UPDATE List SET Bianhao = 2147483647");
        // SQLite takes the next number of an AUTOINCREMENT table from sqlite_sequence, so this
        // entry moves along with the record and the following send gets 2147483648, which a signed
        // 32-bit int could not hold.
        QSqlQuery(db).exec("UPDATE sqlite_sequence SET seq = 2147483647 WHERE name = 'List'");
        db.close();
    }
    // The connection is removed after the block, once the QSqlDatabase and its queries are gone;
    // Qt warns about connections still in use.
    QSqlDatabase::removeDatabase("raw");
    HistoryStore store(home.file("history.db"));
    QString error;
    const qint64 b = recordSend(store, programSend({"LD010-0007"}), home.path(), writeCopy, &error);
    EXPECT_EQ(b, qint64(2147483648));
    const auto rows = store.list().value();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Bianhao, qint64(2147483648));
    EXPECT_EQ(store.sn(b).front().Sn, "LD010-0007");
    // The full number has to appear in the copy's name too; a narrowed one would read
    // temp/-2147483648.db.
    EXPECT_EQ(store.program(b), home.file("temp/2147483648.db"));
}

// The history path is a link to a pipe, so the store has to judge what the link leads to. Opening
// a pipe for reading can block for as long as it has no writer; the test expects an error instead.
TEST(History, OnlyARegularFileIsTheHistory) {
    LC_NEEDS_PIPES();
    TempHome home;
    ASSERT_TRUE(lc::test::makePipe(home.file("pipe")));
    ASSERT_TRUE(QFile::link(home.file("pipe"), home.file("history.db")));
    HistoryStore store(home.file("history.db"));
    EXPECT_FALSE(store.ok());
    EXPECT_TRUE(store.error().contains("not a regular file")) << store.error().toStdString();
    // The refusal must leave the pipe in place, not replace it with a new database.
    EXPECT_TRUE(lc::test::isPipe(home.file("pipe")));
}

// A damaged history is an error, never read as an empty or shorter one.
TEST(History, ADamagedFileIsAnErrorNotAnEmptyHistory) {
    TempHome home;
    {
        HistoryStore store(home.file("history.db"));
        QString error;
        for (int i = 0; i < 60; ++i)
            ASSERT_GT(
                recordSend(store, programSend({"LD010-0006", "LD010-0007"}), home.path(), writeCopy, &error),
                0);
    }
    const QByteArray good = home.read("history.db");
    ASSERT_GT(good.size(), 4 * 4096);
    QByteArray pageDamaged = good;
    // Page 2 starts at offset 4096. Its first 8 bytes are kept and the next 392 overwritten, so
    // the page still opens with a plausible header.
    for (int i = 4096 + 8; i < 4096 + 400; ++i)
        pageDamaged[i] = char(0xFF);
    QByteArray headerDamaged = good;
    // SQLite keeps the page size big-endian at offset 16, and it has to be a power of two. The
    // explicit length is needed because the first byte is zero.
    headerDamaged.replace(16, 2, QByteArray("\x00\x03", 2));  // a page size of 3 bytes
    // Page 2's cell pointers pushed past the page's end (by 4096): a reader
    // that does not check them wraps them back into the page and lists its
    // records as if nothing were wrong.
    QByteArray pointersOut = good;
    {
        // Byte 0 of a b-tree page gives its type: 0x05 is an interior table page with a 12-byte
        // header, 0x0D a leaf with 8. The assertion stops the test if page 2 is something else,
        // since the offsets below would be wrong.
        const int page = 4096, type = uint8_t(good[page]);
        ASSERT_TRUE(type == 0x05 || type == 0x0D) << type;
        const int header = type == 0x05 ? 12 : 8;
        const int cells = (uint8_t(good[page + 3]) << 8) | uint8_t(good[page + 4]);
        ASSERT_GT(cells, 0);
        for (int i = 0; i < cells; ++i) {
            // The pointer array follows the header, two bytes a cell. A pointer 0x0F00 (3840)
            // becomes 3840 + 4096 = 7936, stored as 0x1F 0x00. Values are read from good and
            // written to the copy.
            const int at = page + header + 2 * i;
            const int pointer = ((uint8_t(good[at]) << 8) | uint8_t(good[at + 1])) + page;
            pointersOut[at] = char(pointer >> 8);
            pointersOut[at + 1] = char(pointer & 0xFF);
        }
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not a database", QByteArray(8192, 'x')},    {"cut short", good.left(good.size() / 2)},
        {"a page overwritten", pageDamaged},          {"a bad header", headerDamaged},
        {"cell pointers past the page", pointersOut},
    };
    // Checked whole when opened, or only as far as a walk of every record
    // reads it: damage is an error either way.
    const auto walked = [](const HistoryStore& store) {
        return store.walk(
            [](const HistoryStore::Row&, const std::vector<HistoryStore::SnRow>&, const SendResult&) {});
    };
    for (const auto& c : cases) {
        for (const auto check : {HistoryStore::Check::Whole, HistoryStore::Check::AsRead}) {
            home.write("history.db", c.bytes);
            HistoryStore store(home.file("history.db"), check);
            // Damage may show at opening, at listing or at the walk; one of the three is enough,
            // and the chain stops at the first. The error text must be set whichever it was.
            const bool listed = store.ok() && store.list().has_value() && walked(store);
            EXPECT_FALSE(listed) << c.name
                                 << (check == HistoryStore::Check::Whole ? "" : ", checked as read");
            EXPECT_FALSE(store.error().isEmpty()) << c.name;
        }
    }
    // The undamaged bytes must still read in full, which shows that the failures above come from
    // the damage and not from the checks.
    home.write("history.db", good);
    HistoryStore store(home.file("history.db"), HistoryStore::Check::AsRead);
    ASSERT_TRUE(store.ok()) << store.error().toStdString();
    EXPECT_EQ(store.list().value().size(), 60u);
    EXPECT_TRUE(walked(store)) << store.error().toStdString();
}

// A whole walk reads the crosses and what they came to apart from the
// records: damage there is an error too, not a history without them.
TEST(History, DamagedRowsOfTheCrossesAreAnError) {
    for (const char* table : {"CrossResult", "Sn"}) {
        SCOPED_TRACE(table);
        TempHome home;
        {
            HistoryStore store(home.file("history.db"));
            for (int i = 0; i < 60; ++i) {
                const qint64 id =
                    store.newRecord(4, QStringLiteral("send %1").arg(i), QDateTime::currentDateTime());
                ASSERT_TRUE(store.addSn(id, QString(100, u'S'), true, false));
                ASSERT_TRUE(
                    store.addOutcome(id, {{"LD010-0006", "clock", 0, "lost", 6, 0, QString(200, u'.')}}));
            }
        }
        int page = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("pages"));
            db.setDatabaseName(home.file("history.db"));
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            ASSERT_TRUE(
                q.exec(QStringLiteral("select rootpage from sqlite_master where name = '%1'").arg(table)) &&
                q.next());
            page = q.value(0).toInt();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("pages"));
        QByteArray bytes = home.read("history.db");
        // Page 1 holds the file header and the schema, and page 2 the start of the records; damage
        // there would test something else.
        ASSERT_GT(page, 2);
        ASSERT_GE(bytes.size(), page * 4096);
        // Page n begins at (n - 1) * 4096, so page 3 covers offsets 8192 to 12287. Overwriting the
        // root makes the whole table unreachable while the file keeps its length.
        bytes.replace((page - 1) * 4096, 4096, QByteArray(4096, char(0xFF)));
        home.write("history.db", bytes);
        const HistoryStore store(home.file("history.db"), HistoryStore::Check::AsRead);
        // Opening as read does not fail on the bad page, and neither does list, which still
        // returns the 60 records.
        ASSERT_TRUE(store.ok()) << store.error().toStdString();
        EXPECT_EQ(store.list().value().size(), 60u);
        int listed = 0;
        // The walk must fail before its first callback: listed stays 0, so no record is handed out
        // without its crosses ahead of the error.
        EXPECT_FALSE(store.walk([&](const HistoryStore::Row&, const std::vector<HistoryStore::SnRow>&,
                                    const SendResult&) { ++listed; }));
        EXPECT_FALSE(store.error().isEmpty());
        EXPECT_EQ(listed, 0) << "records listed without the rows that could not be read";
    }
}

// A writer checks the whole file only when a write could take a free page
// again (a damaged list of free pages could hand out one still in use);
// else it meets only the damage it touches, and damage elsewhere stays for
// the next whole check to say.
TEST(History, AWriterChecksTheWholeFileOnlyWhenItHasFreePages) {
    for (const bool emptied : {false, true}) {
        SCOPED_TRACE(emptied ? "with free pages" : "only ever added to");
        TempHome home;
        {
            HistoryStore store(home.file("history.db"));
            for (int i = 0; i < 60; ++i)
                ASSERT_GT(store.newRecord(4, QStringLiteral("send %1 %2").arg(i).arg(QString(100, u'x')),
                                          QDateTime::currentDateTime()),
                          0);
            if (emptied) {
                ASSERT_TRUE(store.deleteAll(home.file("temp")));
                ASSERT_GT(store.newRecord(4, "after", QDateTime::currentDateTime()), 0);
            }
        }
        QByteArray bytes = home.read("history.db");
        ASSERT_GT(bytes.size(), 3 * 4096);
        bytes.replace(4096, 4096, QByteArray(4096, char(0xFF)));  // the records' first page
        home.write("history.db", bytes);
        {
            HistoryStore store(home.file("history.db"), HistoryStore::Check::Writing);
            if (emptied) {
                EXPECT_FALSE(store.ok());
                EXPECT_TRUE(store.error().contains("damaged")) << store.error().toStdString();
                // A store refused at opening must refuse writes as well, even to a table the
                // damage did not reach.
                EXPECT_FALSE(store.addVersion("LD010-0006", QDateTime::currentDateTime(), "5.0.53"));
                continue;
            }
            ASSERT_TRUE(store.ok()) << store.error().toStdString();
            // The new record has to go into the damaged table, so it fails with a negative number
            // and an error.
            EXPECT_LT(store.newRecord(4, "one more", QDateTime::currentDateTime()), 0);
            EXPECT_FALSE(store.error().isEmpty());
            // Versions are kept in pages of their own, so this write succeeds even after the
            // failed one.
            EXPECT_TRUE(store.addVersion("LD010-0006", QDateTime::currentDateTime(), "5.0.53"))
                << store.error().toStdString();
        }
        // The default check covers the whole file, so the damage that the writer passed over is
        // found now.
        const HistoryStore whole(home.file("history.db"));
        EXPECT_FALSE(whole.ok());
        EXPECT_TRUE(whole.error().contains("damaged")) << whole.error().toStdString();
    }
}

TEST(History, AnOutcomeJoinsTheGroupOfWritesItIsWrittenIn) {
    TempHome home;
    HistoryStore store(home.file("history.db"));
    const std::vector<HistoryStore::OutcomeRow> steps{{"LD010-0006", "clock", 0, "accepted", 6, 6, {}},
                                                      {"LD010-0006", "hours", 0, "refused", 0x55, 6, {}}};
    const QDateTime when(QDate(2026, 1, 1), QTime(9, 0));
    // Alone: a group of its own.
    const qint64 alone = store.newRecord(4, "alone", when);
    ASSERT_TRUE(store.addOutcome(alone, steps));
    EXPECT_EQ(store.outcome(alone).size(), 2u);
    // Inside a group: written with it, and gone with it when it is rolled back.
    for (const bool keep : {false, true}) {
        ASSERT_TRUE(store.begin());
        const qint64 id = store.newRecord(4, "grouped", when);
        // addOutcome has to join the open transaction instead of beginning its own, since SQLite
        // refuses a BEGIN inside another.
        ASSERT_TRUE(store.addOutcome(id, steps)) << store.error().toStdString();
        if (keep)
            ASSERT_TRUE(store.commit());
        else
            store.rollback();
        EXPECT_EQ(store.outcome(id).size(), keep ? 2u : 0u) << keep;
        EXPECT_EQ(store.list()->size(), keep ? 2u : 1u) << keep;
    }
    EXPECT_EQ(HistoryStore(home.file("history.db")).outcome(alone).front().Step, "clock");
}

// A reader may skip the whole-file check while the file's state is the one
// it checked: reading leaves the state as it is; any write changes it.
TEST(History, TheFileStateChangesWithEveryWriteAndWithNoRead) {
    TempHome home;
    const QString path = home.file("history.db");
    EXPECT_TRUE(HistoryStore::fileState(path).isEmpty());
    {
        HistoryStore store(path);
        ASSERT_GT(store.newRecord(4, "first", QDateTime::currentDateTime()), 0);
    }
    const QString written = HistoryStore::fileState(path);
    ASSERT_FALSE(written.isEmpty());
    {
        // A whole check and a listing are the two kinds of read tried; neither may change the
        // state, or a reader would have to check again at each opening.
        const HistoryStore store(path, HistoryStore::Check::Whole);
        ASSERT_TRUE(store.ok());
        ASSERT_EQ(store.list().value().size(), 1u);
    }
    EXPECT_EQ(HistoryStore::fileState(path), written);
    // The same number of bytes, rewritten in place: still another state.
    QThread::msleep(20);
    {
        HistoryStore store(path, HistoryStore::Check::Writing);
        ASSERT_TRUE(store.addVersion("LD010-0006", QDateTime::currentDateTime(), "5.0.53"));
    }
    EXPECT_NE(HistoryStore::fileState(path), written);
}

// What each cross came to is kept with the record and follows every step
// as it ends, in whatever order the steps end: after each one, what is
// kept (read back as a listing and one record alone, on another
// connection, as after a kill) is what the step rows themselves say.
TEST(KeptResults, FollowEveryStepAsItEnds) {
    using Row = HistoryStore::OutcomeRow;
    const auto unfinished = [](const char* serial, const char* step, int item = 0) {
        return Row{serial, step, item, "unfinished", -1, -1, {}};
    };
    const auto ended = [](const char* serial, const char* step, int item, const char* result,
                          const char* detail = "") {
        return Row{serial, step, item, result, 6, 0x15, detail};
    };
    const char* const A = "LD010-0006";
    const char* const B = "HD110-0042";
    // The steps a send to two crosses of two items plans, as not ended yet.
    const std::vector<Row> planned = {unfinished(A, "master"),        unfinished(B, "master"),
                                      unfinished(A, "clock"),         unfinished(A, "item", 1),
                                      unfinished(A, "item", 2),       unfinished(B, "clock"),
                                      unfinished(B, "item", 1),       unfinished(B, "item", 2),
                                      unfinished(A, "start-display"), unfinished(B, "start-display")};
    // A failure outranks steps still unfinished: with one master not answered and the other cross
    // cut off, the send is failed. In the last case the late acceptance of a master already lost
    // changes nothing, so that step keeps its first end.
    const struct {
        const char* name;
        std::vector<Row> ends;  // in the order they end
        const char* listed;     // at the end, written out by hand
    } cases[] = {
        {"taken whole",
         {ended(A, "master", 0, "accepted"), ended(B, "master", 0, "accepted"),
          ended(A, "clock", 0, "accepted"), ended(A, "item", 1, "accepted"), ended(A, "item", 2, "accepted"),
          ended(B, "clock", 0, "accepted"), ended(B, "item", 1, "accepted"), ended(B, "item", 2, "accepted"),
          ended(A, "start-display", 0, "accepted"), ended(B, "start-display", 0, "accepted")},
         "LD010-0006 accepted; HD110-0042 accepted => accepted"},
        {"an item refused, the rest taken",
         {ended(A, "master", 0, "accepted"), ended(B, "master", 0, "accepted"),
          ended(A, "clock", 0, "accepted"), ended(A, "item", 1, "accepted"), ended(A, "item", 2, "refused"),
          ended(B, "clock", 0, "accepted"), ended(B, "item", 1, "accepted"), ended(B, "item", 2, "accepted"),
          ended(A, "start-display", 0, "accepted"), ended(B, "start-display", 0, "accepted")},
         "LD010-0006 item 2 refused partial; HD110-0042 accepted => failed"},
        {"stopped in an item's answer, the rest skipped",
         {ended(A, "master", 0, "accepted"), ended(B, "master", 0, "accepted"),
          ended(A, "clock", 0, "accepted"), ended(A, "item", 1, "cancelled", "in-flight"),
          ended(A, "item", 2, "skipped"), ended(B, "clock", 0, "skipped"), ended(B, "item", 1, "skipped"),
          ended(B, "item", 2, "skipped"), ended(A, "start-display", 0, "skipped"),
          ended(B, "start-display", 0, "skipped")},
         "LD010-0006 item 1 cancelled partial; HD110-0042 clock 0 skipped => stopped"},
        {"cut off after the first cross's items (killed)",
         {ended(A, "master", 0, "accepted"), ended(B, "master", 0, "accepted"),
          ended(A, "clock", 0, "accepted"), ended(A, "item", 1, "accepted"), ended(A, "item", 2, "accepted")},
         "LD010-0006 start-display 0 unfinished; HD110-0042 clock 0 unfinished => unfinished"},
        {"a failure, then cut off",
         {ended(A, "master", 0, "accepted"), ended(B, "master", 0, "not-answered"),
          ended(A, "clock", 0, "accepted")},
         "LD010-0006 item 1 unfinished; HD110-0042 master 0 not-answered => failed"},
        {"steps ending late, out of their order",
         {ended(B, "item", 2, "accepted"), ended(A, "start-display", 0, "accepted"),
          ended(A, "master", 0, "lost"), ended(B, "master", 0, "accepted"), ended(A, "clock", 0, "accepted"),
          ended(A, "item", 1, "accepted"), ended(A, "item", 2, "accepted"), ended(B, "clock", 0, "accepted"),
          ended(B, "item", 1, "accepted"), ended(B, "start-display", 0, "accepted"),
          ended(A, "master", 0, "accepted")},
         "LD010-0006 master 0 lost; HD110-0042 accepted => failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString path = home.file("history.db");
        HistoryStore store(path, HistoryStore::Check::Writing);
        // The record and its planned steps are committed together, so another connection sees both
        // or neither.
        ASSERT_TRUE(store.begin());
        const qint64 id = store.newRecord(4, "program", QDateTime::currentDateTime());
        ASSERT_TRUE(store.addOutcome(id, planned));
        ASSERT_TRUE(store.commit());
        // Compares three readings after each step: the stored result of one record, the same
        // record in a walk, and expectedListing, which works from the step rows. The new reader
        // has to get its answers from the file.
        const auto check = [&](const std::string& after) {
            const HistoryStore reader(path, HistoryStore::Check::AsRead);
            const QString expected = expectedListing(path, id);
            EXPECT_EQ(listing(reader.result(id)), expected) << after;
            std::vector<QString> listed;
            ASSERT_TRUE(reader.walk([&](const HistoryStore::Row&, const std::vector<HistoryStore::SnRow>&,
                                        const SendResult& r) { listed.push_back(listing(r)); }));
            EXPECT_EQ(listed, std::vector<QString>{expected}) << after;
        };
        check("recorded");
        for (const Row& r : c.ends) {
            ASSERT_TRUE(store.setOutcomeStep(id, r)) << store.error().toStdString();
            check(r.Sn.toStdString() + " " + r.Step.toStdString() + " " + std::to_string(r.Item));
        }
        // The hand-written text has the last word: the comparison above would miss a mistake that
        // the oracle and the store share.
        EXPECT_EQ(listing(store.result(id)), QString::fromUtf8(c.listed));
        // One row a cross, however many steps.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("select count(*) from CrossResult")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 2);
        db.close();
        db = {};
        QSqlDatabase::removeDatabase(QStringLiteral("count"));
    }
}

namespace {

// Reads one number through a connection of its own, separate from any store. -1 means that the
// open or the query failed; an SQL NULL, such as max() of an empty table, comes back as 0.
qint64 sqlNumber(const QString& path, const QString& statement) {
    qint64 n = -1;
    {
        // The inner block ends the query and the handle before the name is removed, so the next
        // call can use it again.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("number"));
        db.setDatabaseName(path);
        QSqlQuery q(db);
        if (db.open() && q.exec(statement) && q.next())
            n = q.value(0).toLongLong();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("number"));
    return n;
}

}  // namespace

// A history written before what each cross came to was kept (made from SQL
// alone): opened as `history list` opens it, it is upgraded in place, once,
// and lists what its step rows say; step rows an older program adds later
// are taken in at the next opening.
TEST(KeptResults, AnOlderHistoryIsUpgradedInPlaceAndListsTheSame) {
    TempHome home;
    const QString path = home.file("history.db");
    {
        QFile script(QStringLiteral(LEDCROSS_SOURCE_DIR "/tests/data/history/older-layout.sql"));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &db), SQLITE_OK);
        // The plain SQLite interface runs the whole script in one call, where a QSqlQuery takes
        // one statement at a time.
        EXPECT_EQ(sqlite3_exec(db, script.readAll().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    std::vector<QString> expected;
    // Worked out from the step rows before a HistoryStore has touched the file. The ids fall from
    // 6 to 1 because a walk lists the newest first, so expected[2] is record 4 and expected[5]
    // record 1.
    for (qint64 id = 6; id >= 1; --id)
        expected.push_back(expectedListing(path, id));
    // The oracle itself, for two of them, by hand.
    EXPECT_EQ(expected[2], "LD010-0006 item 1 cancelled partial; HD110-0042 clock 0 skipped => stopped");
    // Record 1 names no cross, which lists as unknown rather than as accepted.
    EXPECT_EQ(expected[5], "=> unknown");
    // Opens the history anew at each call, since the opening is what upgrades it or takes in later
    // step rows. Each walked result is also compared with the same record read alone.
    const auto listed = [&] {
        const HistoryStore store(path, HistoryStore::Check::AsRead);
        std::vector<QString> out;
        EXPECT_TRUE(store.walk([&](const HistoryStore::Row& r, const std::vector<HistoryStore::SnRow>&,
                                   const SendResult& result) {
            out.push_back(listing(result));
            EXPECT_EQ(listing(store.result(r.Bianhao)), out.back()) << r.Bianhao;
        })) << store.error().toStdString();
        return out;
    };
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(sqlNumber(path, "select count(*) from CrossResult"), 10);
    // KeptUpTo marks the last step row already taken in; at the highest No, nothing is waiting.
    EXPECT_EQ(sqlNumber(path, "select max(Outcome) from KeptUpTo"),
              sqlNumber(path, "select max(No) from Outcome"));
    // Upgraded once: the next opening reads it as it is.
    const QString upgraded = HistoryStore::fileState(path);
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(HistoryStore::fileState(path), upgraded);

    // An older program records a send past the mark, without its results.
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("older"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // The history holds records 1 to 6, so this row is numbered 7, the ID that the step rows
        // below use.
        ASSERT_TRUE(
            q.exec("INSERT INTO List (ID, Datatime, Name) VALUES (4, '2024-03-07 08:00:00', 'Programme')"));
        // No CrossResult row is written along with these steps, and their No lies past the mark in
        // KeptUpTo. The next opening has to add the missing result.
        ASSERT_TRUE(
            q.exec("INSERT INTO Outcome (ID, Sn, Step, Item, Result, Answer, Expected, Detail) VALUES "
                   "(7, 'LD010-0006', 'clock', 0, 'accepted', 6, 6, ''), "
                   "(7, 'LD010-0006', 'item', 1, 'not-answered', -1, -1, '')"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("older"));
    expected.insert(expected.begin(), expectedListing(path, 7));
    EXPECT_EQ(expected.front(), "LD010-0006 item 1 not-answered => failed");
    EXPECT_EQ(listed(), expected);
    // Ten rows from before and one for the single cross of record 7: the older ones were not added
    // again.
    EXPECT_EQ(sqlNumber(path, "select count(*) from CrossResult"), 11);
}
