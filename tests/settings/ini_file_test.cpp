// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_file.h"
#include "settings/file_writes.h"
#include "support/pipes.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

using lc::IniFile;
using lc::test::TempHome;

namespace {

IniFile iniWith(const TempHome& home, const QByteArray& content) {
    home.write("t.ini", content);
    return IniFile(home.file("t.ini"));
}

}  // namespace

TEST(IniFile, NamesAreCaseInsensitiveAndMissingGivesDefault) {
    TempHome home;
    // The defaults differ from the stored 10, so a 10 can only have come from the file, whatever
    // the case of the names asked for.
    const IniFile ini = iniWith(home, "[TIME]\nSTARTH1.1=10\n");
    EXPECT_EQ(ini.readInteger(u"time", u"starth1.1", 9), 10);
    EXPECT_EQ(ini.readInteger(u"Time", u"StartH1.1", 9), 10);
    EXPECT_EQ(ini.readInteger(u"time", u"starth1.2", 14), 14);
    EXPECT_EQ(ini.readString(u"bright", u"bright", "x"), "x");
    // Opening a file that does not exist still gives a usable object: loaded() is false and the
    // read hands back the caller's default.
    const IniFile missing(home.file("nothing.ini"));
    EXPECT_FALSE(missing.loaded());
    EXPECT_EQ(missing.readString(u"system", u"Caption", "3D Ovida 5.3"), "3D Ovida 5.3");
}

// The whole text has to be one number that fits an int: 12abc is not cut to 12, 99999999999 does
// not wrap, and 09 is decimal, not a broken octal. Hexadecimal is taken with either 0x or $, so
// $10 gives 16.
TEST(IniFile, IntegerReadsFallBackToTheDefaultOnInvalidText) {
    struct Case {
        const char* stored;
        // The read below passes -1 as its default, so a row expecting -1 means that the stored
        // text was refused.
        int expected;
    } cases[] = {
        {"09", 9},
        {"  12  ", 12},
        {"-7", -7},
        {"0x1F", 31},
        {"$10", 16},
        {"12abc", -1},
        {"abc", -1},
        {"", -1},
        {"1.5", -1},
        {"99999999999", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"+3", 3},
    };
    TempHome home;
    for (const Case& c : cases) {
        const IniFile ini = iniWith(home, QByteArray("[s]\nk=") + c.stored + "\n");
        EXPECT_EQ(ini.readInteger(u"s", u"k", -1), c.expected) << "stored: " << c.stored;
    }
}

TEST(IniFile, BooleansAreIntegersAndAnyNonZeroIsTrue) {
    TempHome home;
    // d is read with both defaults, because one read alone could not tell a fallback from a fixed
    // answer.
    const IniFile ini = iniWith(home, "[s]\na=1\nb=0\nc=2\nd=yes\n");
    EXPECT_TRUE(ini.readBool(u"s", u"a", false));
    EXPECT_FALSE(ini.readBool(u"s", u"b", true));
    EXPECT_TRUE(ini.readBool(u"s", u"c", false));
    EXPECT_TRUE(ini.readBool(u"s", u"d", true));  // not a number: default
    EXPECT_FALSE(ini.readBool(u"s", u"d", false));
}

TEST(IniFile, FirstSectionAndKeyWinAndQuotesAreStripped) {
    TempHome home;
    // [A] repeats [a] in another case, so its q stays out of reach by name. In [b] the blanks
    // around the key and the equals sign are dropped, while those inside the quotes belong to the
    // value.
    const IniFile ini =
        iniWith(home, "[a]\nk=first\nk=second\n[A]\nk=other\nq=\"quoted value\"\n[b]\nq = ' x '\n");
    EXPECT_EQ(ini.readString(u"a", u"k", {}), "first");
    EXPECT_EQ(ini.readString(u"a", u"q", "none"), "none");  // lives in the second [A]
    EXPECT_EQ(ini.readString(u"b", u"q", {}), " x ");
    // Unlike a look-up by key, readSection gives the section's lines as they stand, repeated keys
    // included, but it too stops at the first [a].
    EXPECT_EQ(ini.readSection(u"a"), (QStringList{"k=first", "k=second"}));
}

TEST(IniFile, WritesKeepTheLayoutAndGoToDiskAtOnce) {
    TempHome home;
    // The three writes take three paths. CommPort matches commport and changes only the value,
    // keeping the file's spelling; font is new and goes after the last line of [system], before
    // the blank line; [bright] does not exist and is added at the end behind a blank line.
    IniFile ini = iniWith(home, "; settings\n[system]\ncommport=1\n\n[mode]\ncount=18\n");
    ASSERT_TRUE(ini.writeInteger(u"SYSTEM", u"CommPort", 12));
    ASSERT_TRUE(ini.writeString(u"system", u"font", "1"));
    ASSERT_TRUE(ini.writeString(u"bright", u"bright", "3"));
    EXPECT_EQ(home.read("t.ini"),
              "; settings\n[system]\ncommport=12\nfont=1\n\n[mode]\ncount=18\n\n[bright]\nbright=3\n");
    // A fresh reader sees the writes.
    EXPECT_EQ(IniFile(home.file("t.ini")).readInteger(u"system", u"commport", 0), 12);
}

TEST(IniFile, AfterEachWriteTheDocumentAnswersAsTheSavedFileReadAfresh) {
    // Writes that add lines in the middle, at the end and to a repeated
    // section move every line after them: each look-up of the document that
    // was written must still agree with a fresh read of what it saved.
    TempHome home;
    // The layout holds the awkward cases: a key above the first header, a repeated [a], a key
    // repeated in another case in [B], and an empty last section.
    IniFile ini = iniWith(home, "top=1\n[a]\nk=1\n\n[B]\nk=2\nK=3\n[a]\nk=4\nx=5\n[c]\n");
    // The order matters. Writing x to A must add a line to the first [a], although the second
    // already has x=5; [d] is created at the end before [c] gets its key, so that key must go in
    // ahead of [d]; the last write finds the line made by the first.
    const struct {
        const char16_t* section;
        const char16_t* key;
        const char* value;
    } writes[] = {{u"a", u"new", "n1"}, {u"b", u"k", "two"}, {u"A", u"x", "x1"},  {u"d", u"k", "d1"},
                  {u"c", u"k", "c1"},   {u"b", u"y", "y1"},  {u"a", u"NEW", "n2"}};
    // Names that are absent are asked for as well, such as section e, so that both sides must also
    // agree on what is not there.
    const QStringList sections{"a", "A", "b", "c", "d", "e"};
    const QStringList keys{"k", "K", "new", "x", "y", "top"};
    for (const auto& w : writes) {
        ASSERT_TRUE(ini.writeString(w.section, w.key, QString::fromLatin1(w.value)));
        // ini has lived through all the writes so far while saved is parsed from disk, so a line
        // position left outdated in ini shows up as a difference.
        const IniFile saved(home.file("t.ini"));
        for (const QString& section : sections) {
            EXPECT_EQ(ini.hasSection(section), saved.hasSection(section)) << section.toStdString();
            EXPECT_EQ(ini.readSection(section), saved.readSection(section)) << section.toStdString();
            for (const QString& key : keys)
                EXPECT_EQ(ini.readString(section, key, "-"), saved.readString(section, key, "-"))
                    << section.toStdString() << "/" << key.toStdString();
        }
    }
    // The figures a reader by hand would give: the first [a] took both
    // writes of "new" and x, the second [a] is never read.
    EXPECT_EQ(ini.readString(u"a", u"new", {}), "n2");
    EXPECT_EQ(ini.readString(u"a", u"x", "-"), "x1");
    EXPECT_EQ(ini.readString(u"b", u"k", {}), "two");
    EXPECT_EQ(ini.readString(u"c", u"k", {}), "c1");
    EXPECT_EQ(ini.readString(u"d", u"k", {}), "d1");
    // top=1 stands above the first header and so belongs to no section; a section of that name
    // does not exist either.
    EXPECT_EQ(ini.readString(u"top", u"top", "-"), "-");
    // The write to NEW changed the value but left the key spelled new, as it was first written.
    EXPECT_EQ(
        home.read("t.ini"),
        "top=1\n[a]\nk=1\nnew=n2\nx=x1\n\n[B]\nk=two\nK=3\ny=y1\n[a]\nk=4\nx=5\n[c]\nk=c1\n\n[d]\nk=d1\n");
}

TEST(IniFile, Windows1252IsReadAndUtf8IsWritten) {
    TempHome home;
    // The literal is split after \xe9 because a hexadecimal escape would take the following e as
    // another digit. The byte E9 followed by a plain e is not valid UTF-8, so the line has to be
    // read as Windows-1252.
    IniFile ini = iniWith(home,
                          "[mode]\nmode1=Arriv\xe9"
                          "e\nmode2=\x80uro\n");
    EXPECT_EQ(ini.readString(u"mode", u"mode1", {}), QString::fromUtf8("Arrivée"));
    EXPECT_EQ(ini.readString(u"mode", u"mode2", {}), QString::fromUtf8("€uro"));
    ASSERT_TRUE(ini.writeString(u"mode", u"no", QString::fromUtf8("Départ")));
    // The new line is UTF-8; the others keep their bytes.
    EXPECT_EQ(home.read("t.ini"), QByteArray("[mode]\nmode1=Arriv\xe9"
                                             "e\nmode2=\x80uro\nno=D\xc3\xa9part\n"));
    // UTF-8 with a byte-order mark reads as UTF-8.
    const IniFile bom = iniWith(home, "\xef\xbb\xbf[s]\nk=\xc3\xa9\n");
    EXPECT_EQ(bom.readString(u"s", u"k", {}), QString::fromUtf8("é"));
}

TEST(IniFile, MalformedBinaryAndHugeInputNeverBreakReaders) {
    TempHome home;
    // The lone [ after [s] must not end that section, since k is still found in it. A single CR
    // counts as a line break, which is what makes [t] and its k separate lines.
    const IniFile malformed =
        iniWith(home, "[unclosed\n=novalue\nnoequals\n]\n[s]\n[\n k = v \n\r\n\r[t]\rk=w\r");
    EXPECT_EQ(malformed.readString(u"s", u"k", {}), "v");
    EXPECT_EQ(malformed.readString(u"t", u"k", {}), "w");

    QByteArray binary(64 * 1024, '\0');
    QRandomGenerator rng(42);
    for (auto& b : binary)
        b = static_cast<char>(rng.bounded(256));
    // Whatever the random bytes contain, the look-up must come back with its default, here 1.
    const IniFile garbage = iniWith(home, binary);
    EXPECT_EQ(garbage.readInteger(u"system", u"commport", 1), 1);

    // The short key behind the 1 MiB value shows that reading goes on after a very long line, and
    // writing it shows that such a file can still be saved.
    const QByteArray longLine = "[s]\nk=" + QByteArray(1024 * 1024, 'x') + "\nn=5\n";
    IniFile big = iniWith(home, longLine);
    EXPECT_EQ(big.readString(u"s", u"k", {}).size(), 1024 * 1024);
    EXPECT_EQ(big.readInteger(u"s", u"n", 0), 5);
    EXPECT_TRUE(big.writeInteger(u"s", u"n", 6));
    EXPECT_EQ(IniFile(home.file("t.ini")).readInteger(u"s", u"n", 0), 6);
}

// A settings file of up to 32 MiB is read; one byte more is refused as too
// large, read from a file as from bytes. (Below the limit: the 1 MiB line
// of the test above.)
TEST(IniFile, UpToThirtyTwoMebibytesAreReadAndOneByteMoreIsNot) {
    TempHome home;
    constexpr qsizetype kMiB = 1024 * 1024;
    for (const qsizetype size : {32 * kMiB, 32 * kMiB + 1}) {
        SCOPED_TRACE(size);
        // The setting comes first and a comment line fills the rest: 9 bytes here, size - 10 of x
        // and one line break. Reading only the first 32 MiB of the larger input would therefore
        // still find v, and the test would notice.
        QByteArray bytes = "[s]\nk=v\n;";
        bytes += QByteArray(size - bytes.size() - 1, 'x') + '\n';
        ASSERT_EQ(bytes.size(), size);
        home.write("big.ini", bytes);
        const bool read = size <= 32 * kMiB;
        for (const IniFile& ini : {IniFile(home.file("big.ini")), IniFile::fromBytes(bytes)}) {
            EXPECT_EQ(ini.problem().isEmpty(), read) << ini.problem().toStdString();
            EXPECT_EQ(ini.readString(u"s", u"k", "none"), read ? "v" : "none");
        }
    }
}

TEST(IniFile, ReadOnlyFileIsNotWrittenUntilItsReadOnlyStateIsCleared) {
    TempHome home;
    home.write("t.ini", "[system]\ncommport=1\n");
    QFile::setPermissions(home.file("t.ini"), QFileDevice::ReadOwner | QFileDevice::ReadUser);
    // A user such as root may write despite the permissions, and then the refusal below could not
    // be seen.
    if (QFileInfo(home.file("t.ini")).isWritable())
        GTEST_SKIP() << "running with permissions that ignore read-only files";
    IniFile ini(home.file("t.ini"));
    EXPECT_FALSE(ini.writeInteger(u"system", u"commport", 3));
    EXPECT_EQ(home.read("t.ini"), "[system]\ncommport=1\n");
    ASSERT_TRUE(lc::clearReadOnly(home.file("t.ini")));
    // The same object writes the same value again: the refused attempt must neither block later
    // saves nor count as already stored.
    EXPECT_TRUE(ini.writeInteger(u"system", u"commport", 3));
    EXPECT_EQ(IniFile(home.file("t.ini")).readInteger(u"system", u"commport", 0), 3);
}

TEST(IniFile, AWritableFileInAReadOnlyFolderIsWrittenInPlace) {
    TempHome home;
    home.write("portable/davavazo.ini", "[system]\ncommport=1\n");
    const QString folder = home.file("portable");
    // Without write permission on the folder no file can be created or renamed in it, but the
    // existing file can still be opened and written.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    if (QFileInfo(folder).isWritable()) {
        // The folder gets its write permission back before the skip, because files in it could not
        // be deleted otherwise.
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP() << "running with permissions that ignore read-only folders";
    }
    // The results are kept in variables and judged only after the permissions are restored. The
    // two writes store 3 and then 4, so the final 4 shows that the settings write came through as
    // well.
    QString error;
    const bool written =
        lc::writeFileReplacing(home.file("portable/davavazo.ini"), "[system]\ncommport=3\n", &error);
    // A settings write there too: no lock file can be made, none is needed.
    IniFile ini(home.file("portable/davavazo.ini"));
    const bool set = ini.writeInteger(u"system", u"commport", 4);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_TRUE(written) << error.toStdString();
    EXPECT_TRUE(set) << ini.writeError().toStdString();
    EXPECT_EQ(home.read("portable/davavazo.ini"), "[system]\ncommport=4\n");
    // Hidden files are listed too, so that a lock or temporary file left behind would be found.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"davavazo.ini"});
}

TEST(IniFile, GroupedWritesSaveOnce) {
    TempHome home;
    IniFile ini(home.file("g.ini"));
    // Until endUpdate the writes change only the document in memory; endUpdate does the saving,
    // and its result tells whether that worked. The file does not exist beforehand, which is how
    // an early save would show.
    ini.beginUpdate();
    ini.writeString(u"a", u"x", "1");
    ini.writeString(u"a", u"y", "2");
    EXPECT_FALSE(QFile::exists(home.file("g.ini")));
    EXPECT_TRUE(ini.endUpdate());
    // A new file's lines end as the system's text files do.
#ifdef Q_OS_WIN
    EXPECT_EQ(home.read("g.ini"), "[a]\r\nx=1\r\ny=2\r\n");
#else
    EXPECT_EQ(home.read("g.ini"), "[a]\nx=1\ny=2\n");
#endif
}

TEST(IniFile, EachLineIsDecodedOnItsOwnAndAWriteTouchesOneLine) {
    TempHome home;
    // UTF-8 lines, one Windows-1252 line, CR LF and LF endings, no final break.
    const QByteArray before =
        "[Translations]\r\nb=D\xc3\xa9marrer\r\nc=Arriv\xe9"
        "e\nd=\xc3\xa0 bient\xc3\xb4t\r\n[s]\nk=1";
    IniFile ini = iniWith(home, before);
    EXPECT_EQ(ini.readString(u"Translations", u"b", {}), QString::fromUtf8("Démarrer"));
    EXPECT_EQ(ini.readString(u"Translations", u"c", {}), QString::fromUtf8("Arrivée"));
    EXPECT_EQ(ini.readString(u"Translations", u"d", {}), QString::fromUtf8("à bientôt"));
    // The line for c ends in a plain LF between neighbours that end in CR LF. Replacing its value
    // turns this one line into UTF-8 and must keep its own ending.
    ASSERT_TRUE(ini.writeString(u"Translations", u"c", QString::fromUtf8("Départ")));
    QByteArray expected = before;
    expected.replace(
        "c=Arriv\xe9"
        "e\n",
        "c=D\xc3\xa9part\n");
    EXPECT_EQ(home.read("t.ini"), expected);
    ASSERT_TRUE(ini.writeString(u"s", u"new", "2"));
    // The last line had no break, so one is added before the new key can follow. Both added breaks
    // are CR LF, as on the file's first line, whichever system runs the test.
    EXPECT_EQ(home.read("t.ini"), expected + "\r\nnew=2\r\n");
    // A byte-order mark stays when the first line is written.
    IniFile bom = iniWith(home, "\xef\xbb\xbfk=1\n[s]\nk=2\n");
    // The k=1 above the header has the same key but no section, so only the k under [s] may
    // change.
    ASSERT_TRUE(bom.writeString(u"s", u"k", "3"));
    EXPECT_EQ(home.read("t.ini"), "\xef\xbb\xbfk=1\n[s]\nk=3\n");
}

TEST(IniFile, AFileThatCannotBeSettingsIsSaidAndNeverWritten) {
    TempHome home;
    struct Case {
        QByteArray bytes;
        const char* says;
    };
    // The lengths are given because a byte array made from a plain literal would end at the first
    // zero byte. The first case counts 23 bytes of proper settings text and 3 binary ones; the
    // second starts with the UTF-16 little-endian byte-order mark.
    const Case cases[] = {
        {QByteArray("[system]\nportname=COM3\n\0\x01\x02", 26), "binary"},
        {QByteArray("\xff\xfe[\0s\0]\0", 8), "UTF-16"},
    };
    for (const Case& c : cases) {
        IniFile ini = iniWith(home, c.bytes);
        EXPECT_TRUE(ini.problem().contains(QLatin1String(c.says))) << ini.problem().toStdString();
        // The first file does contain portname=COM3 ahead of its binary bytes, yet the default is
        // returned: a refused file is not used in part.
        EXPECT_EQ(ini.readString(u"system", u"portname", "default"), "default");
        EXPECT_FALSE(ini.writeString(u"system", u"portname", "COM4"));
        EXPECT_EQ(home.read("t.ini"), c.bytes);
    }
    QDir().mkpath(home.file("folder.ini"));
    IniFile folder(home.file("folder.ini"));
    EXPECT_FALSE(folder.problem().isEmpty());
    EXPECT_FALSE(folder.writeString(u"a", u"b", "c"));
    EXPECT_TRUE(QFileInfo(home.file("folder.ini")).isDir());
    // A missing file is not a problem, unlike a folder in its place: the first write may create
    // it.
    EXPECT_TRUE(IniFile(home.file("missing.ini")).problem().isEmpty());
}

TEST(IniFile, WritesGoThroughLinksToRegularFilesOnly) {
    LC_NEEDS_PIPES();
    TempHome home;
    home.write("real.ini", "[a]\nx=1\n");
    ASSERT_TRUE(QFile::link(home.file("real.ini"), home.file("link.ini")));
    IniFile linked(home.file("link.ini"));
    // The new content has to reach the link's target. Putting a new file at the link's own path
    // would replace the link and leave real.ini with the old value.
    ASSERT_TRUE(linked.writeString(u"a", u"x", "2"));
    EXPECT_TRUE(QFileInfo(home.file("link.ini")).isSymLink());  // the link stays a link
    EXPECT_EQ(home.read("real.ini"), "[a]\nx=2\n");
    // A link to a pipe: nothing is written, the pipe stays a pipe.
    ASSERT_TRUE(lc::test::makePipe(home.file("pipe")));
    ASSERT_TRUE(QFile::link(home.file("pipe"), home.file("davavazo.ini")));
    // Opening a pipe to read can wait until something opens its other end, so the constructor has
    // to recognise it and report a problem instead of hanging.
    IniFile piped(home.file("davavazo.ini"));
    EXPECT_FALSE(piped.problem().isEmpty());
    EXPECT_FALSE(piped.writeString(u"a", u"x", "3"));
    QString error;
    // The lower-level function is called directly as well, since it must refuse on its own and not
    // rely on IniFile having noted the problem.
    EXPECT_FALSE(lc::writeFileReplacing(home.file("davavazo.ini"), "x", &error));
    EXPECT_TRUE(error.contains("not a regular file")) << error.toStdString();
    EXPECT_TRUE(lc::test::isPipe(home.file("pipe")));
}

TEST(IniFile, NumbersAreKeptInTheirRange) {
    TempHome home;
    const IniFile ini = iniWith(home, "[GBAnimination]\nGBADD=2147483647\nlow=-5\nok=7\n");
    // The last two arguments are the lowest and highest value allowed, both included. A number
    // outside them is moved to the nearer limit instead of being replaced by the default:
    // 2147483647 gives 254 and -5 gives 0.
    EXPECT_EQ(ini.readInteger(u"GBAnimination", u"GBADD", 0, 0, 254), 254);
    EXPECT_EQ(ini.readInteger(u"GBAnimination", u"low", 0, 0, 254), 0);
    EXPECT_EQ(ini.readInteger(u"GBAnimination", u"ok", 0, 0, 254), 7);
    // The default is held to the range too, so 300 comes back as 254.
    EXPECT_EQ(ini.readInteger(u"GBAnimination", u"none", 300, 0, 254), 254);
}

// A file read again is read as it is now, however it was changed since: in
// place with the same size, replaced, written by this program, or not at
// all; read right after the change and read once more, as settings and
// language files are when a program starts.
TEST(IniFile, AFileReadAgainIsReadAsItIsNow) {
    TempHome home;
    const QStringList names{"same-size.ini", "replaced.ini", "written.ini", "unchanged.ini", "same-time.ini"};
    for (const QString& name : names)
        home.write(name, "[s]\nk=1\n");
    // A change that leaves size and modification time as they were (a copy
    // that keeps times): only the change time tells.
    const QDateTime stamp = QDateTime::fromSecsSinceEpoch(1700000000);
    // Called before the first read and again after the change, so both reads meet the same
    // modification time. An ASSERT that fails in here leaves only the lambda, not the test.
    const auto keepTime = [&] {
        QFile f(home.file("same-time.ini"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    };
    keepTime();
    // This first read is needed: content remembered from it is what could wrongly be returned
    // after the changes below.
    for (const QString& name : names)
        ASSERT_EQ(IniFile(home.file(name)).readString(u"s", u"k", {}), "1") << name.toStdString();
    {
        QFile inPlace(home.file("same-size.ini"));
        ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
        // The header line takes 4 bytes and k= takes 2, so offset 6 is the value itself;
        // overwriting that one byte keeps the size at 8.
        ASSERT_TRUE(inPlace.seek(6));
        ASSERT_EQ(inPlace.write("2"), 1);
    }
    home.write("replaced-by.ini", "[s]\nk=2\n");
    // QFile::rename does not overwrite an existing file, so the old one is removed first. The
    // replacement has the same size as well.
    ASSERT_TRUE(QFile::remove(home.file("replaced.ini")) &&
                QFile::rename(home.file("replaced-by.ini"), home.file("replaced.ini")));
    ASSERT_TRUE(IniFile(home.file("written.ini")).writeString(u"s", u"k", "2"));
    {
        QFile inPlace(home.file("same-time.ini"));
        ASSERT_TRUE(inPlace.open(QIODevice::ReadWrite));
        ASSERT_TRUE(inPlace.seek(6));
        ASSERT_EQ(inPlace.write("2"), 1);
    }
    keepTime();
    // Read at once, and again.
    for (const QString& name : names)
        EXPECT_EQ(IniFile(home.file(name)).readString(u"s", u"k", {}), name == "unchanged.ini" ? "1" : "2")
            << name.toStdString();
    // The second round checks that what the first one may have remembered is the new content and
    // not the old.
    for (const QString& name : names)
        EXPECT_EQ(IniFile(home.file(name)).readString(u"s", u"k", {}), name == "unchanged.ini" ? "1" : "2")
            << name.toStdString();
}
