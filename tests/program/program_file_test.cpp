// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_file.h"
#include "program/program_operations.h"
#include "settings/ini_file.h"
#include "support/pipes.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QtEndian>

using namespace lc;
using lc::test::TempHome;

namespace {

// A 48 × 16 4-bit bitmap file (header only matters to the reader's check).
QByteArray smallBmp(char marker) {
    // The marker is a single byte after the complete placeholder, so the header fields stay as
    // they were while pictures with different markers compare unequal.
    QByteArray b = program_file::placeholderBitmap();
    b.append(marker);
    return b;
}

// `n` counts texts from 0 and the caption position from 1, so text 0 gets position 1 and a bitmap
// path ending in Texte.0_0.bmp. `stoptime` is 7 and `english_arabe` is left unset; the round trip
// test looks for that 7 in `english_arabe` after reading.
ProgramItem textItem(const QString& home, int n, const QString& text) {
    ProgramItem it;
    it.nameint = kind::Texte;
    it.caption = itemCaption(n + 1, QStringLiteral("Texte.%1").arg(n));
    it.datastring = text;
    it.dirstr = textBitmapPath(home, QStringLiteral("Texte.%1").arg(n), n);
    it.inmodeint = it.outmodeint = 3;
    it.fontsize = 9;
    it.showlab_1 = 0x60;
    it.stoptime = 7;
    return it;
}

// `position` is the 1-based number in the caption, one more than the slot the item goes into. Font
// size 12 and `showlab_1` 0x30 belong together: the reader works the second out from the first, so
// changing one alone breaks the round trip.
ProgramItem simpleItem(int code, int position, const QString& label) {
    ProgramItem it;
    it.nameint = uint8_t(code);
    it.caption = itemCaption(position, label);
    it.datastring = label;
    it.inmodeint = it.outmodeint = 1;
    it.showlab = 1;
    it.showlab_1 = 0x30;
    it.fontsize = 12;
    return it;
}

// `home` must stay the first member: `settings` takes its path from it during construction, and
// members are built in declaration order. Tests write the ini after the fixture exists and still
// expect its values in what they save.
struct Fixture {
    TempHome home;
    EditorState state;
    Settings settings{home.file("davavazo.ini")};

    // Texte "Bonjour", a date item, an animation of kind 5; Texte bitmaps on disk.
    void makeProgram() {
        ProgramTable& t = state.normal;
        t.items[0] = textItem(home.path(), 0, "Bonjour");
        t.items[1] = simpleItem(kind::Date, 2, "Date");
        // An item left out of the play list is stored with "1" in the record's `time`, an included
        // one with "0".
        t.items[1].included = false;
        t.items[2] = simpleItem(5, 3, "Heart");
        // On disk this becomes bit 7 of `inspeed`: speed 3 is stored as 3 | 0x80 = 131.
        t.items[2].Check_BB = 1;
        t.count = 3;
        // Saving puts this 4 in the text item's `outmode`, in place of the exit effect 3 that
        // textItem() gave it.
        state.bitmapCounter = 4;
        // Each style gets its own file, marked with the first letter of the style name, so HD3
        // ends in 'H'. Styles that share a first letter have equal contents.
        for (const QString& style : program_file::pictureStyles())
            home.write("Texte.0_0_" + style + ".bmp", smallBmp(style[0].toLatin1()));
    }
};

// Keeps the schedule strings that opening a program hands over, weekly and special apart, so a
// test can tell which call was made and how often. Both calls report success and leave the error
// string alone.
struct Sink : ScheduleSink {
    QStringList weekly, special;
    bool loadWeekly(const QString& s, QString*) override {
        weekly << s;
        return true;
    }
    bool loadSpecial(const QString& s, QString*) override {
        special << s;
        return true;
    }
};

}  // namespace

TEST(ProgramFile, RecordsAreStoredInDescendingOrderAndReadBackIntoTheirSlots) {
    Fixture f;
    f.makeProgram();
    f.home.write("davavazo.ini", "[bright]\nbrightauto=2\nbright=3\n");
    QString error;
    ASSERT_TRUE(
        saveProgram(f.home.file("Data1/p.db"), ProgramKind::Normal, f.state, "SNAPSHOT", f.settings, &error))
        << error.toStdString();

    // Raw records come in stored order, highest slot first. With three items, raw[0] is the
    // animation in slot 2, raw[1] the date in slot 1 and raw[2] the text in slot 0.
    std::vector<program_file::Record> raw;
    ASSERT_TRUE(program_file::readRecords(f.home.file("Data1/p.db"), &raw, &error));
    ASSERT_EQ(raw.size(), 3u);
    EXPECT_EQ(raw[0].index, "2");
    EXPECT_EQ(raw[1].index, "1");
    EXPECT_EQ(raw[2].index, "0");
    for (const auto& r : raw) {
        // Brightness packs the mode and the level into one number: brightauto 2 and bright 3 give
        // 2 × 16 + 3 = 35.
        EXPECT_EQ(r.Bright, 35);
        EXPECT_EQ(r.TimeSect, "SNAPSHOT");
        EXPECT_EQ(r.Ctimeflag, 1);
        EXPECT_EQ(r.dates, "NO");
        EXPECT_EQ(r.date_time, "0000000000000000000000000000");
    }
    EXPECT_EQ(raw[2].outmode, 4);         // the bitmap counter of the text item
    EXPECT_EQ(raw[0].inspeed, 3 | 0x80);  // static flag in bit 7
    EXPECT_EQ(raw[1].time, "1");
    EXPECT_EQ(raw[2].time, "0");
    // The kind code is stored as text, so kind 5 reads back as the string "5".
    EXPECT_EQ(raw[0].name, "5");
    // An animation stores ten placeholders, a text item its bitmaps.
    for (int p = 0; p < 10; ++p) {
        EXPECT_EQ(raw[0].pictures[size_t(p)], program_file::placeholderBitmap());
        EXPECT_EQ(raw[2].pictures[size_t(p)], smallBmp(program_file::pictureStyles()[p][0].toLatin1()));
    }

    // Read back: same slots and captions, brightness written to the settings.
    f.home.write("davavazo.ini", "[bright]\nbrightauto=1\nbright=1\n");
    // The ini now says 1 and 1, so the 2 and 3 checked further down can only have come out of the
    // program file.
    EditorState other;
    Sink sink;
    ASSERT_TRUE(openProgram(f.home.file("Data1/p.db"), OpenOperation::Open1, ProgramKind::Normal, other,
                            f.home.path(), f.settings, &sink, &error));
    EXPECT_EQ(other.normal.count, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(other.normal.items[size_t(i)].caption, f.state.normal.items[size_t(i)].caption);
    // The stored 131 is split again: bit 7 gives `Check_BB` 1 and the rest gives speed 3.
    EXPECT_EQ(other.normal.items[2].Check_BB, 1);
    EXPECT_EQ(other.normal.items[2].inspeed, 3);
    EXPECT_FALSE(other.normal.items[1].included);
    EXPECT_EQ(other.normal.items[1].showlab_1, 0x30);  // from fontsize 12
    EXPECT_EQ(other.normal.items[0].showlab_1, 0x60);
    EXPECT_EQ(other.normal.items[0].english_arabe, 7);
    EXPECT_EQ(other.bitmapCounter, 4);
    const IniFile ini(f.home.file("davavazo.ini"));
    EXPECT_EQ(ini.readInteger(u"bright", u"brightauto", 0), 2);
    EXPECT_EQ(ini.readInteger(u"bright", u"bright", 0), 3);
    // All three records carry the same snapshot, yet the sink must receive it once, not once per
    // record.
    EXPECT_EQ(sink.weekly, QStringList{"SNAPSHOT"});
}

// A text item's picture is kept up to 4 MiB and 65535 pixels wide; one
// byte or one pixel more makes it the placeholder, on saving as on reading.
TEST(ProgramFile, PicturesUpToTheirLimitsAreKeptAndOneMoreIsNot) {
    constexpr qint64 kMiB = 1024 * 1024;
    const struct {
        qint64 bytes;
        qint32 width;
        bool kept;
    } cases[] = {
        {4 * kMiB - 1, 48, true}, {4 * kMiB, 48, true}, {4 * kMiB + 1, 48, false},
        {200, 65534, true},       {200, 65535, true},   {200, 65536, false},
    };
    // The column is looked up by style name, so the test does not depend on where LD0 stands in
    // the list.
    const qsizetype ld0 = program_file::pictureStyles().indexOf(QStringLiteral("LD0"));
    ASSERT_GE(ld0, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bytes) + " bytes, " + std::to_string(c.width) + " pixels wide");
        Fixture f;
        f.makeProgram();
        QByteArray picture = program_file::placeholderBitmap();
        // Resizing fixes the total byte count and fills any added bytes with zeros; the header at
        // the front is kept.
        picture.resize(c.bytes, '\0');
        // Offset 18 is the width field of a BMP: 14 bytes of file header, then the 4-byte size of
        // the info header. It is a little-endian 32-bit number, whatever the machine's own byte
        // order.
        qToLittleEndian<qint32>(c.width, picture.data() + 18);
        f.home.write("Texte.0_0_LD0.bmp", picture);
        QString error;
        ASSERT_TRUE(saveProgram(f.home.file("p.db"), ProgramKind::Normal, f.state, "", f.settings, &error))
            << error.toStdString();
        std::vector<program_file::Record> raw;
        ASSERT_TRUE(program_file::readRecords(f.home.file("p.db"), &raw, &error)) << error.toStdString();
        ASSERT_EQ(raw.size(), 3u);
        const QByteArray& read = raw[2].pictures[size_t(ld0)];
        EXPECT_EQ(read.size(), c.kept ? c.bytes : program_file::placeholderBitmap().size());
        // The comparison sits inside EXPECT_TRUE so that a failure does not print two pictures of
        // up to 4 MiB.
        EXPECT_TRUE(read == (c.kept ? picture : program_file::placeholderBitmap()));
    }
}

TEST(ProgramFile, OpeningWritesTheBrightnessOfItsProgramKindOnly) {
    // Both programs at once, every key its own value: a file keeps the
    // brightness and the date windows of its own kind, and opening it gives
    // them back to that kind only.
    for (ProgramKind kind : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        // Expected values below are chosen by this flag; the on-duty program uses the ini keys
        // that start with S.
        const bool duty = kind == ProgramKind::OnDuty;
        Fixture f;
        f.home.write("davavazo.ini", "[bright]\nbrightauto=2\nbright=3\nSbrightauto=1\nSbright=2\n");
        // The loop variable `kind` hides the namespace of the same name, but a name before :: is
        // looked up among namespaces and types only, so `kind::Date` still means the constant.
        f.state.table(kind).items[0] = simpleItem(kind::Date, 1, "Date");
        f.state.table(kind).count = 1;
        f.state.windows(kind).setWindow(0, QDate(2024, 3, 5), QDate(2024, 3, 5), QTime(8, 30), QTime(19, 5));
        QString error;
        ASSERT_TRUE(saveProgram(f.home.file("p.db"), kind, f.state, "", f.settings, &error));
        std::vector<program_file::Record> raw;
        ASSERT_TRUE(program_file::readRecords(f.home.file("p.db"), &raw, &error));
        // On duty, mode 1 and level 2 give 0x12; for the normal program, mode 2 and level 3 give
        // 0x23.
        EXPECT_EQ(raw[0].Bright, duty ? 0x12 : 0x23) << duty;  // mode × 16 + level
        // The window is 14 bytes written as 28 hex digits: start date 240305, end date 240305,
        // start time 0830, end time 1905, then four zero bytes.
        EXPECT_EQ(raw[0].date_time, "2403052403050830190500000000") << duty;
        // Every key now differs from what the file holds. After opening, the pair of the opened
        // kind must show the stored values, and the other pair these new ones.
        f.home.write("davavazo.ini", "[bright]\nbrightauto=1\nbright=1\nSbrightauto=3\nSbright=3\n");
        EditorState other;
        // The other kind gets a window of its own before the open. This reference is read again
        // afterwards, to show that opening left that window in place.
        TheDateAndTime& otherKind = duty ? other.normalWindows : other.onDutyWindows;
        otherKind.setWindow(0, QDate(2025, 6, 1), QDate(2025, 6, 2), QTime(9, 0), QTime(10, 0));
        ASSERT_TRUE(openProgram(f.home.file("p.db"), OpenOperation::Open1, kind, other, f.home.path(),
                                f.settings, nullptr, &error));
        const IniFile ini(f.home.file("davavazo.ini"));
        EXPECT_EQ(ini.readInteger(u"bright", u"brightauto", 0), duty ? 1 : 2) << duty;
        EXPECT_EQ(ini.readInteger(u"bright", u"bright", 0), duty ? 1 : 3) << duty;
        EXPECT_EQ(ini.readInteger(u"bright", u"Sbrightauto", 0), duty ? 1 : 3) << duty;
        EXPECT_EQ(ini.readInteger(u"bright", u"Sbright", 0), duty ? 2 : 3) << duty;
        EXPECT_EQ(other.table(kind).count, 1);
        const TheDateAndTime& opened = other.windows(kind);
        EXPECT_EQ(opened.flag[0], 1) << duty;
        EXPECT_EQ(windowBytesToHex(opened.date_time[0]), "2403052403050830190500000000") << duty;
        EXPECT_EQ(otherKind.flag[0], 1) << duty;
        EXPECT_EQ(windowBytesToHex(otherKind.date_time[0]), "2506012506020900100000000000") << duty;
    }
}

TEST(ProgramFile, SpacesTravelAsNullAndEmptyTextAsTexte) {
    Fixture f;
    f.state.normal.items[0] = simpleItem(kind::Heure, 1, "Heure");
    f.state.normal.items[0].datastring = "   ";
    f.state.normal.items[1] = simpleItem(kind::Heure, 2, "Heure");
    f.state.normal.items[1].datastring = "";
    f.state.normal.count = 2;
    QString error;
    ASSERT_TRUE(saveProgram(f.home.file("n.db"), ProgramKind::Normal, f.state, "", f.settings, &error));
    std::vector<program_file::Record> raw;
    ASSERT_TRUE(program_file::readRecords(f.home.file("n.db"), &raw, &error));
    // Slot 0 is the last record, so raw[1] is the item with three spaces and raw[0] the one with
    // empty text.
    EXPECT_EQ(raw[1].text, "NULL");
    EXPECT_EQ(raw[0].text, "Texte");
    EXPECT_EQ(raw[0].dirtext, "Texte");  // dirtext takes the text when empty
    EditorState other;
    ASSERT_TRUE(openProgram(f.home.file("n.db"), OpenOperation::Open1, ProgramKind::Normal, other,
                            f.home.path(), f.settings, nullptr, &error));
    // "NULL" only says that the text was blank, not how long it was: three spaces come back as
    // one.
    EXPECT_EQ(other.normal.items[0].datastring, " ");
}

TEST(ProgramFile, AMovedFileStillOpensAndRecreatesItsBitmapsInTheHome) {
    Fixture f;
    f.makeProgram();
    QString error;
    ASSERT_TRUE(saveProgram(f.home.file("p.db"), ProgramKind::Normal, f.state, "", f.settings, &error));
    TempHome elsewhere;
    ASSERT_TRUE(QFile::rename(f.home.file("p.db"), elsewhere.file("moved.db")));
    // A third, empty home makes sure that bitmaps found there were written by opening the file and
    // not left over from saving.
    TempHome newHome;
    EditorState other;
    ASSERT_TRUE(openProgram(elsewhere.file("moved.db"), OpenOperation::Open1, ProgramKind::Normal, other,
                            newHome.path(), Settings(newHome.file("davavazo.ini")), nullptr, &error))
        << error.toStdString();
    // The stored path points into the first home; only its file name is used, joined to the home
    // given to openProgram().
    EXPECT_EQ(other.normal.items[0].dirstr, newHome.file("Texte.0_0.bmp"));
    EXPECT_EQ(newHome.read("Texte.0_0_HD3.bmp"), smallBmp('H'));
    // The bitmap without a style suffix was never written by the fixture, and opening creates it
    // as the placeholder.
    EXPECT_EQ(newHome.read("Texte.0_0.bmp"), program_file::placeholderBitmap());
    EXPECT_FALSE(QFile::exists(newHome.file("Texte.0_0_CF0.bmp")));  // CF0 is not stored
}

TEST(ProgramFile, OnDutyScheduleIsAppliedOnlyByOpenNewData) {
    Fixture f;
    f.state.onDuty.items[0] = simpleItem(kind::Date, 1, "Date");
    f.state.onDuty.count = 1;
    f.state.crossFamily = 2;
    QString error;
    // The date string takes the place of the schedule snapshot here; for an on-duty program it
    // goes to the sink's special schedule, not the weekly one.
    ASSERT_TRUE(saveProgram(f.home.file("Data2/HD/d.db"), ProgramKind::OnDuty, f.state, "05-03-2027",
                            f.settings, &error));
    std::vector<program_file::Record> raw;
    ASSERT_TRUE(program_file::readRecords(f.home.file("Data2/HD/d.db"), &raw, &error));
    EXPECT_EQ(raw[0].GB_HDID, 2);
    // State and sink are new for each operation, so a count of 1 belongs to that operation alone.
    for (OpenOperation op :
         {OpenOperation::Open1, OpenOperation::OpenHistoryofProgramData, OpenOperation::OpenNewDATA}) {
        EditorState other;
        Sink sink;
        ASSERT_TRUE(openProgram(f.home.file("Data2/HD/d.db"), op, ProgramKind::OnDuty, other, f.home.path(),
                                f.settings, &sink, &error));
        EXPECT_TRUE(sink.weekly.isEmpty());
        EXPECT_EQ(sink.special.size(), op == OpenOperation::OpenNewDATA ? 1 : 0);
    }
    // Both helpers keep just the file name of the path they are given and put it in a known
    // folder. The history path has Windows separators, which must be split on every platform.
    EXPECT_EQ(openNewDataPath("/h/Data2/HD", "/elsewhere/d.db"), "/h/Data2/HD/d.db");
    EXPECT_EQ(openHistoryPath("/h", "C:\\old\\temp\\12.db"), "/h/temp/12.db");
    EXPECT_EQ(programFolder(ProgramKind::Normal, 1), "Data1/GB");
    // Unlike the normal program with family 1, this combination has no subfolder.
    EXPECT_EQ(programFolder(ProgramKind::OnDuty, 3), "Data2");
}

TEST(ProgramFile, AFailedSaveLeavesTheOldFileWhole) {
    Fixture f;
    f.makeProgram();
    QString error;
    ASSERT_TRUE(saveProgram(f.home.file("keep.db"), ProgramKind::Normal, f.state, "", f.settings, &error));
    const QByteArray before = f.home.read("keep.db");
    // A record the table refuses (a NULL in a required field) fails the save half-way.
    program_file::SaveContext ctx;
    std::vector<program_file::Record> records =
        program_file::recordsFor(f.state.normal, f.state.normalWindows, ctx);
    // A null QString is bound as SQL NULL, while an empty but non-null string would be stored as
    // text and accepted. Choosing the middle record lets one row go in before the failure.
    records[1].caption = QString();
    EXPECT_FALSE(program_file::writeRecords(f.home.file("keep.db"), records, &error));
    EXPECT_TRUE(error.contains("keep.db"));
    EXPECT_EQ(f.home.read("keep.db"), before);
    // No temporary file is left behind.
    EXPECT_EQ(QDir(f.home.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden).size(), 0);
}

namespace {

// Writes a database with arbitrary SQL, for hostile files.
void writeRawDatabase(const QString& path, const QStringList& statements) {
    // Qt keeps connections in a registry by name, and adding one under a name in use replaces the
    // old one. A fresh UUID keeps this clear of connections opened elsewhere.
    const QString name = QUuid::createUuid().toString();
    {
        // The inner block ends the lives of `db` and `q` before removeDatabase(), which needs the
        // connection to be out of use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Journal and syncing are off only to make the files quickly. A caller can still change
        // the mode with a statement of its own, as the WAL test does.
        q.exec("PRAGMA journal_mode=OFF");
        q.exec("PRAGMA synchronous=OFF");
        for (const QString& s : statements)
            ASSERT_TRUE(q.exec(s)) << s.toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

// The arguments are pasted in as SQL expressions, so strings must bring their own quotes. That is
// also what lets a caller pass zeroblob() or randomblob() as the picture.
QString insertRow(const QString& index, const QString& dirtext, const QString& picture = "zeroblob(60)",
                  const QString& name = "'141'") {
    // The INSERT names no columns, so these values must follow the order of columnNames(): 17
    // here, then 10 pictures, then 9 more, 36 in all. SQLite refuses the row if the count differs
    // from the table's.
    QStringList v{index, "'1:Texte.0'", "'x'", dirtext, "3", "0", "3", "5", "5",
                  "'0'", name,          "0",   "9",     "0", "0", "0", "0"};
    // The given picture goes into Picture1; the others hold a small blob.
    v << picture;
    for (int i = 1; i < 10; ++i)
        v << "zeroblob(60)";
    v << "''"
      << "17"
      << "0"
      << "''"
      << "'NO'"
      << "'NO'"
      << "1"
      << "0"
      << "2";
    return "INSERT INTO items VALUES (" + v.join(',') + ")";
}

// The columns have no types or constraints, so SQLite takes any value in them, including ones a
// saved program would not contain.
QString createTable() {
    QStringList cols;
    for (const QString& c : program_file::columnNames())
        cols << '"' + c + '"';
    return "CREATE TABLE items (" + cols.join(',') + ")";
}

}  // namespace

// A program file holds at most 45 records: 45 are read, 46 refused.
TEST(ProgramFile, FortyFiveRecordsAreReadAndFortySixRefused) {
    TempHome home;
    for (const int rows : {44, 45, 46}) {
        SCOPED_TRACE(rows);
        // Rows go in from the highest index down, as in a saved file; 45 rows use the indexes 44
        // to 0.
        QStringList statements{createTable()};
        for (int i = rows - 1; i >= 0; --i)
            statements << insertRow(QStringLiteral("'%1'").arg(i), "'Texte.0_0.bmp'");
        const QString path = home.file(QStringLiteral("rows%1.db").arg(rows));
        writeRawDatabase(path, statements);
        std::vector<program_file::Record> records;
        QString error;
        const bool read = program_file::readRecords(path, &records, &error);
        EXPECT_EQ(read, rows <= 45) << error.toStdString();
        if (read) {
            EXPECT_EQ(records.size(), size_t(rows));
        } else {
            EXPECT_TRUE(error.contains("more than 45 items")) << error.toStdString();
        }
    }
}

TEST(ProgramFile, HostileFilesFailCleanlyAndLeaveTheCurrentProgram) {
    Fixture f;
    f.makeProgram();
    QString error;
    ASSERT_TRUE(saveProgram(f.home.file("good.db"), ProgramKind::Normal, f.state, "", f.settings, &error));
    const QByteArray good = f.home.read("good.db");

    // A third of a real file still starts with a valid SQLite header, so the damage shows only
    // once the contents are read.
    f.home.write("truncated.db", good.left(good.size() / 3));
    f.home.write("text.db", "this is not a database");
    // SQLite takes a zero-byte file for an empty database, so it is the absent table that must
    // make this one fail.
    f.home.write("empty.db", "");
    writeRawDatabase(f.home.file("schema.db"),
                     {"CREATE TABLE items (a, b, c)", "INSERT INTO items VALUES (1,2,3)"});
    // The right table without rows counts as a failure too, not as an empty program.
    writeRawDatabase(f.home.file("norows.db"), {createTable()});
    writeRawDatabase(f.home.file("index999.db"), {createTable(), insertRow("'999'", "'Texte.0_0.bmp'")});

    for (const char* name :
         {"truncated.db", "text.db", "empty.db", "schema.db", "norows.db", "index999.db", "missing.db"}) {
        EditorState current;
        // An item of its own in the current program would reveal an open that clears or fills the
        // state before it has finished checking the file.
        current.normal.items[0].caption = "1:Mine";
        current.normal.count = 1;
        // Without this, the message of the previous file would satisfy the check that an error was
        // given.
        error.clear();
        EXPECT_FALSE(openProgram(f.home.file(name), OpenOperation::Open1, ProgramKind::Normal, current,
                                 f.home.path(), f.settings, nullptr, &error))
            << name;
        EXPECT_FALSE(error.isEmpty()) << name;
        EXPECT_EQ(current.normal.count, 1) << name;
        EXPECT_EQ(current.normal.items[0].caption, "1:Mine") << name;
    }
}

// A program file is data: a view, a trigger, a virtual table or a computed
// column in it (code that would run on every read) is refused by name.
TEST(ProgramFile, FilesThatWouldRunCodeOnAReadAreRefused) {
    TempHome home;
    const QString good = insertRow("'0'", "'Texte.0_0.bmp'");
    QStringList virtualColumns;
    for (const QString& c : program_file::columnNames())
        virtualColumns << '"' + c + '"';
    QString generated = createTable();
    // The replacement relies on createTable() putting the column name in double quotes. No row is
    // added to this table: SQLite takes no value for a computed column, so insertRow() would have
    // one too many.
    generated.replace("\"Picture9\"", "\"Picture9\" GENERATED ALWAYS AS (zeroblob(100))");
    // `said` is a word the error must contain, so a file refused for some unrelated reason does
    // not pass.
    const struct {
        const char* name;
        QStringList statements;
        const char* said;
    } cases[] = {
        {"view",
         {createTable(), good, "ALTER TABLE items RENAME TO data", "CREATE VIEW items AS SELECT * FROM data"},
         "view"},
        {"trigger",
         {createTable(), good, "CREATE TRIGGER t AFTER DELETE ON items BEGIN SELECT 1; END"},
         "trigger"},
        {"virtual",
         {"CREATE VIRTUAL TABLE items USING fts5(" + virtualColumns.join(',') + ")"},
         "virtual table"},
        {"generated", {generated}, "computed columns"},
    };
    for (const auto& c : cases) {
        const QString path = home.file(QString::fromLatin1(c.name) + ".db");
        writeRawDatabase(path, c.statements);
        std::vector<program_file::Record> records;
        QString error;
        EXPECT_FALSE(program_file::readRecords(path, &records, &error)) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.said))) << c.name << ": " << error.toStdString();
    }
    // The same table without them reads.
    writeRawDatabase(home.file("plain.db"), {createTable(), good});
    std::vector<program_file::Record> records;
    QString error;
    EXPECT_TRUE(program_file::readRecords(home.file("plain.db"), &records, &error)) << error.toStdString();
    EXPECT_EQ(records.size(), 1u);
}

TEST(ProgramFile, HostileContentStaysInsideTheHomeAndBounded) {
    TempHome home;
    TempHome outside;
    // An absolute path outside the home, already in quotes for insertRow().
    const QString escape = "'" + outside.file("evil.bmp") + "'";
    writeRawDatabase(home.file("h.db"),
                     {createTable(),
                      // last item first: slot 3 … slot 0
                      insertRow("'3'", "'../../escape.bmp'"), insertRow("'2'", escape),
                      insertRow("'1'", "'C:\\\\Windows\\\\davavazo.ini'", "randomblob(300)"),
                      insertRow("'0'", "'Texte.0_0.bmp'", "zeroblob(50 * 1024 * 1024)")});
    // Written before the open, so that the stored path ending in davavazo.ini has a real file to
    // threaten.
    home.write("davavazo.ini", "[system]\nfont=1\n");
    EditorState state;
    QString error;
    ASSERT_TRUE(openProgram(home.file("h.db"), OpenOperation::Open1, ProgramKind::Normal, state, home.path(),
                            Settings(home.file("davavazo.ini")), nullptr, &error))
        << error.toStdString();
    EXPECT_EQ(state.normal.count, 4);
    for (int s = 0; s < 4; ++s)
        EXPECT_TRUE(state.normal.items[size_t(s)].dirstr.startsWith(home.path() + "/")) << s;
    // The folders of a stored path are dropped, whether they climb with ../ or are absolute: both
    // files land directly in the home.
    EXPECT_EQ(state.normal.items[3].dirstr, home.file("escape.bmp"));
    EXPECT_EQ(state.normal.items[2].dirstr, home.file("evil.bmp"));
    EXPECT_FALSE(QFile::exists(outside.file("evil_LD0.bmp")));
    EXPECT_FALSE(QFile::exists(outside.file("evil.bmp")));
    // A stored path naming the settings file never overwrites it.
    EXPECT_EQ(home.read("davavazo.ini").left(8), "[system]");
    // Pictures that are not bitmaps (random bytes, a 50 MB blob) become placeholders.
    EXPECT_EQ(home.read("Texte.0_0_LD0.bmp"), program_file::placeholderBitmap());
    const QStringList written = QDir(home.path()).entryList({"*.bmp"}, QDir::Files);
    // Each of the four items may write at most its ten style pictures and one bitmap without a
    // suffix, 44 files in all.
    EXPECT_LE(written.size(), 4 * 11);

    // 100 000 more rows that a program cannot hold.
    writeRawDatabase(home.file("h.db"),
                     {"WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c LIMIT 100000) "
                      "INSERT INTO items SELECT '0','c','t','d',0,0,0,0,0,'0','1',0,0,0,0,0,0,"
                      "x'00',x'00',x'00',x'00',x'00',x'00',x'00',x'00',x'00',x'00',"
                      "'',0,0,'','','',0,0,0 FROM c"});
    // Such a file is refused at once, and the program in hand stays.
    EXPECT_FALSE(openProgram(home.file("h.db"), OpenOperation::Open1, ProgramKind::Normal, state, home.path(),
                             Settings(home.file("davavazo.ini")), nullptr, &error));
    EXPECT_TRUE(error.contains("more than 45 items")) << error.toStdString();
    // The four items are those of the first, successful open.
    EXPECT_EQ(state.normal.count, 4);
}

TEST(ProgramFile, SavesGoThroughLinksToRegularFilesAndReadsWriteNothing) {
    LC_NEEDS_PIPES();
    Fixture f;
    f.makeProgram();
    QString error;
    // Through a link: the file it names is replaced, the link stays.
    f.home.write("real.db", "old");
    ASSERT_TRUE(QFile::link(f.home.file("real.db"), f.home.file("link.db")));
    ASSERT_TRUE(saveProgram(f.home.file("link.db"), ProgramKind::Normal, f.state, "", f.settings, &error))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo(f.home.file("link.db")).isSymLink());
    // Every SQLite database begins with this text, so the target of the link now holds the saved
    // program and not "old".
    EXPECT_TRUE(f.home.read("real.db").startsWith("SQLite format 3"));
    // Onto a pipe, directly or through a link: refused, the pipe stays.
    ASSERT_TRUE(lc::test::makePipe(f.home.file("pipe")));
    ASSERT_TRUE(QFile::link(f.home.file("pipe"), f.home.file("piped.db")));
    for (const char* name : {"pipe", "piped.db"}) {
        EXPECT_FALSE(saveProgram(f.home.file(name), ProgramKind::Normal, f.state, "", f.settings, &error))
            << name;
        EXPECT_TRUE(error.contains("not a regular file")) << error.toStdString();
    }
    EXPECT_TRUE(lc::test::isPipe(f.home.file("pipe")));
    EditorState state;
    // Opening a pipe for reading normally waits for a writer, so a reader that did not check the
    // file type first could hang here instead of failing.
    EXPECT_FALSE(openProgram(f.home.file("pipe"), OpenOperation::Open1, ProgramKind::Normal, state,
                             f.home.path(), f.settings, nullptr, &error));

    // A file in WAL mode is read without a file appearing beside it.
    ASSERT_TRUE(saveProgram(f.home.file("wal/p.db"), ProgramKind::Normal, f.state, "", f.settings, &error));
    // WAL mode is recorded in the database file itself, so it is still in force when the program
    // is opened later.
    writeRawDatabase(f.home.file("wal/p.db"), {"PRAGMA journal_mode=WAL"});
    // Reading a WAL database ordinarily makes SQLite create -wal and -shm files next to it;
    // comparing the folder before and after would show them.
    const QStringList before = QDir(f.home.file("wal")).entryList(QDir::Files);
    EXPECT_TRUE(openProgram(f.home.file("wal/p.db"), OpenOperation::Open1, ProgramKind::Normal, state,
                            f.home.path(), f.settings, nullptr, &error))
        << error.toStdString();
    EXPECT_EQ(QDir(f.home.file("wal")).entryList(QDir::Files), before);
}
