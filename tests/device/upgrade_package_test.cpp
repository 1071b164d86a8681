// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/upgrade_package.h"
#include "settings/ini_file.h"
#include "support/qt_print.h"
#include "support/temp_home.h"
#include "support/zip_writer.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>

using namespace lc;
using namespace lc::upgrade;
using lc::test::TempHome;
using lc::test::writeZip;

namespace {

// Takes upgrade packages through their whole path: a zip is unpacked into a folder, the folder is
// read into firmware and animations, and these are either installed on the PC or handed out as
// uploads for each cross. The unpacking tests look as much at what is left on disk as at the
// result, because a refused package must leave nothing behind and must not disturb an earlier one.
// Each test works in its own temporary home, and the archives or folders it needs are written
// there first.
QStringList filesUnder(const QString& dir) {
    QStringList out;
    // Folders and hidden entries are listed too, so that an empty directory or a hidden temporary
    // file left by a refused package also shows up. A folder that does not exist gives an empty
    // list.
    QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

}  // namespace

TEST(UpgradePackage, HostileArchivesAreRefusedAndWriteNothing) {
    TempHome home;
    // Each row pairs a piece of the expected error with the entries that cause it. Where a good
    // entry comes before the bad one, as in the first row, the good one must not be written
    // either.
    std::vector<std::pair<const char*, std::vector<std::pair<QByteArray, QByteArray>>>> cases = {
        {"a \"..\" in its path", {{"bin/LD0.bin", "x"}, {"../x", "evil"}}},
        {"a \"..\" in its path", {{"..\\x", "evil"}}},
        {"an absolute path", {{"/abs", "evil"}}},
        {"a drive letter", {{"C:\\x", "evil"}}},
        {"a \":\" in its name", {{"bin/LD0.bin:stream", "evil"}}},
        {"a device name (nul.txt)", {{"AnimData/nul.txt", "evil"}}},
        {"a symbolic link", {{"AnimData/7/LD0/link", "->/etc/passwd"}}},
        {"a decompression bomb", {{"bin/LD0.bin", QByteArray(60 * 1024 * 1024, '\0')}}},
        {"the same name but for case", {{"bin/LD0.bin", "a"}, {"BIN/ld0.BIN", "b"}}},
        {"an empty animation file", {{"AnimData/7/LD0/7.txtbin", ""}}},
        {"a control character", {{"bin/LD0\n.bin", "evil"}}},
        {"a control character", {{"bin/LD0\x7f.bin", "evil"}}},
        {"a \".\" in its path", {{"bin/./LD0.bin", "evil"}}},
    };
    std::vector<std::pair<QByteArray, QByteArray>> many;
    // The names are short and all different, with one byte of data each, so nothing but their
    // number can be the objection.
    for (int i = 0; i < 10001; ++i)
        many.emplace_back(QByteArray("f/") + QByteArray::number(i), "x");
    // Only the middle of the message is given here: the real text has the count before it and the
    // limit after it.
    cases.push_back({"entries, more than a package holds", many});
    // The cases share one target folder without clearing it. That works because every one of them
    // must leave it empty.
    for (const auto& [says, entries] : cases) {
        writeZip(home.file("p.cross"), entries);
        QString folder, error;
        EXPECT_FALSE(unpackPackage(home.file("p.cross"), home.file("UpGrade"), &folder, &error)) << says;
        EXPECT_TRUE(error.contains(QLatin1String(says))) << error.toStdString();
        EXPECT_TRUE(filesUnder(home.file("UpGrade")).isEmpty())
            << filesUnder(home.file("UpGrade")).join(' ').toStdString();
        // A package unpacks into a folder of its own below UpGrade. An entry ../x would therefore
        // land in UpGrade if taken from that folder, or in the home if taken from UpGrade itself;
        // both places are checked.
        EXPECT_FALSE(QFile::exists(home.file("x")));
        EXPECT_FALSE(QFile::exists(home.file("UpGrade/x")));
    }
}

TEST(UpgradePackage, EachLimitTakesItsValueAndRefusesOneMore) {
    TempHome home;
    const qint64 mib = 1024 * 1024;
    const struct {
        const char* what;
        // The first three limits are the number of entries, the bytes of one entry and the bytes
        // of all entries together. Each pair of rows lowers one of them and leaves the others far
        // out of reach, so only that one can refuse.
        PackageLimits limits;
        lc::test::Entries entries;
        const char* says;  // null: unpacked
    } cases[] = {
        {"3 of 3 entries", {3, 64 * mib, 256 * mib, 100}, {{"a", "1"}, {"b", "2"}, {"c", "3"}}, nullptr},
        {"4 of 3 entries",
         {3, 64 * mib, 256 * mib, 100},
         {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}},
         "4 entries, more than a package holds (3)"},
        {"10 of 10 bytes", {4096, 10, 256 * mib, 100}, {{"a", QByteArray(10, 'x')}}, nullptr},
        {"11 of 10 bytes",
         {4096, 10, 256 * mib, 100},
         {{"a", QByteArray(11, 'x')}},
         "entry \"a\": larger than"},
        {"10 of 10 in all",
         {4096, 64 * mib, 10, 100},
         {{"a", QByteArray(4, 'x')}, {"b", QByteArray(6, 'y')}},
         nullptr},
        {"11 of 10 in all",
         {4096, 64 * mib, 10, 100},
         {{"a", QByteArray(4, 'x')}, {"b", QByteArray(7, 'y')}},
         "it would unpack to more than"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A case that succeeds leaves its unpacked folder behind, which would make the next
        // refused case fail its check for an empty folder.
        QDir(home.file("UpGrade")).removeRecursively();
        writeZip(home.file("p.cross"), c.entries);
        UnpackOptions options;
        options.limits = c.limits;
        QString folder, error;
        // A null text means that unpacking should succeed, so the expected result is simply
        // whether the text is missing.
        EXPECT_EQ(unpackPackage(home.file("p.cross"), home.file("UpGrade"), &folder, &error, options),
                  !c.says)
            << error.toStdString();
        if (c.says) {
            EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
            EXPECT_TRUE(filesUnder(home.file("UpGrade")).isEmpty());
        }
    }
}

TEST(UpgradePackage, ADamagedEntryIsRefusedAndTheOldFolderStays) {
    TempHome home;
    writeZip(home.file("p.cross"), {{"bin/LD0.bin", "first"}});
    QString folder, error;
    ASSERT_TRUE(unpackPackage(home.file("p.cross"), home.file("UpGrade"), &folder, &error))
        << error.toStdString();
    // The package folder takes its name from the archive without the extension: p.cross becomes p.
    // A second package of that name therefore aims at the same folder.
    EXPECT_EQ(folder, home.file("UpGrade/p"));
    EXPECT_EQ(home.read("UpGrade/p/bin/LD0.bin"), "first");
    // A second package of that name whose data does not match its CRC.
    writeZip(home.file("p.cross"), {{"bin/LD0.bin", QByteArray(5000, 'z')}});
    QByteArray bytes = home.read("p.cross");
    // The first place where the name occurs is the entry's own header, since a zip keeps its
    // directory at the end. The 11 is the length of the name, which moves the position past it.
    const qsizetype data = bytes.indexOf("bin/LD0.bin") + 11;
    // An exclusive or with a value other than zero always changes the byte, whatever it was
    // before.
    bytes[data + 20] = char(bytes[data + 20] ^ 0x55);
    home.write("p.cross", bytes);
    EXPECT_FALSE(unpackPackage(home.file("p.cross"), home.file("UpGrade"), &folder, &error));
    EXPECT_FALSE(error.isEmpty());
    // The old content must survive, so the new data has to be checked before it replaces the
    // folder that is already there.
    EXPECT_EQ(home.read("UpGrade/p/bin/LD0.bin"), "first");
    // Nothing but the old package may remain, which also rules out a half-unpacked folder next to
    // it, hidden or not.
    EXPECT_EQ(QDir(home.file("UpGrade")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"p"});
}

TEST(UpgradePackage, ALinkInThePlaceOfThePackageFolderIsNotFollowed) {
    TempHome home, outside;
    outside.write("precious.txt", "keep me");
    QDir().mkpath(home.file("UpGrade"));
    // The link sits exactly where p.cross will be unpacked and leads to a folder outside the home.
    // Clearing the old package through it would delete precious.txt.
    ASSERT_TRUE(QFile::link(outside.path(), home.file("UpGrade/p")));
    writeZip(home.file("p.cross"), {{"bin/LD0.bin", "firmware"}});
    QString folder, error;
    ASSERT_TRUE(unpackPackage(home.file("p.cross"), home.file("UpGrade"), &folder, &error))
        << error.toStdString();
    // The link went, not what it led to.
    EXPECT_EQ(outside.read("precious.txt"), "keep me");
    // Unpacking succeeds by putting a real folder in the link's place, so the firmware ends up
    // inside the home and not behind the link.
    EXPECT_FALSE(QFileInfo(home.file("UpGrade/p")).isSymLink());
    EXPECT_EQ(home.read("UpGrade/p/bin/LD0.bin"), "firmware");
}

TEST(UpgradePackage, AnimationsAreFoundByNumberAndStyle) {
    TempHome home;
    writeZip(home.file("p.cross"),
             {
                 {"bin/LD0_160101.bin", "image"},
                 {"bin/readme.txt", "not firmware"},
                 {"AnimData/07/LD0/Config.ini", "[setting]\nStaticFrame=4\n"},  // no 07.txtbin
                 {"AnimData/12/LD0/12.txtbin", "twelve"},
                 {"AnimData/12/HD1/12.txtbin", "twelve hd"},
                 {"AnimData/abc/LD0/abc.txtbin", "x"},
                 {"AnimData/300/LD0/300.txtbin", "x"},
                 {"Change.ini", "[System]\nWillUpdate=1\n"},
             });
    QString folder, error;
    ASSERT_TRUE(unpackPackage(home.file("p.cross"), home.file("UpGrade"), &folder, &error))
        << error.toStdString();
    const PackageContents c = readPackage(folder);
    // The style is matched although the file name goes on with _160101 after it.
    EXPECT_EQ(c.firmwareFor(u"LD0"), folder + "/bin/LD0_160101.bin");
    EXPECT_TRUE(c.firmwareFor(u"HD1").isEmpty());
    // Folders are counted whether they can be used or not: 07, 12, abc and 300. Folder 12 counts
    // once although it holds two styles.
    EXPECT_EQ(c.animationFolders, 4);
    EXPECT_EQ(c.skipped.size(), 2);
    EXPECT_TRUE(c.willUpdate);
    EXPECT_FALSE(c.hasApp);
    const std::vector<AnimationUpload> ld0 = c.animationsFor(u"LD0");
    ASSERT_EQ(ld0.size(), 1u);  // 07 lacks 07.txtbin
    EXPECT_EQ(ld0[0].number, 12);
    // Folder 12 has a file of the same name under LD0 and under HD1, so the content shows that the
    // right style was read.
    EXPECT_EQ(ld0[0].file, "twelve");
    // Folder 12 has no Config.ini, so this is the default. The value 4 belongs to folder 07 and
    // must not carry over.
    EXPECT_EQ(ld0[0].staticFrame, 3);
    EXPECT_EQ(ld0[0].mirrorId, 126);
}

TEST(UpgradePackage, InstallingAnAnimationOnThePc) {
    TempHome home(true);
    // The list starts with entries of its own, to show that installing extends it and does not
    // replace it.
    IniFile(home.file("davavazo.ini")).writeString(u"AnimationList", u"LDList", "1,17");
    const QString style = home.file("UpGrade/p/AnimData/7/LD0");
    QDir().mkpath(style + "/flash/Static");
    home.write("UpGrade/p/AnimData/7/LD0/Config.ini",
               "[Country]\nENGLISH=Snow\nFRANCAIS=Neige\nITALIANO=Neve\nNEDERLANDS=Sneeuw\n");
    home.write("UpGrade/p/AnimData/7/LD0/flash/7.swf", "swf");
    home.write("UpGrade/p/AnimData/7/LD0/flash/7.gif", "gif");
    home.write("UpGrade/p/AnimData/7/LD0/flash/Static/7.gif", "still");
    // The upload is filled in by hand, so this test depends neither on unpacking nor on
    // readPackage.
    AnimationUpload a;
    a.number = 7;
    a.folderName = "7";
    a.styleFolder = style;
    QString error;
    EXPECT_TRUE(installAnimation(home.path(), a, "5.0.53 160101", &error)) << error.toStdString();
    const IniFile settings(home.file("davavazo.ini"));
    EXPECT_EQ(settings.readString(u"AnimationList", u"LDList", {}), "1,17");  // "7" occurs in "17"
    EXPECT_EQ(settings.readString(u"system", u"Caption", {}), "TERNO 5.0.53 160101");
    // The list of names counts from 0 and the animations from 1, so animation 7 is found at index
    // 6.
    EXPECT_EQ(IniFile(home.file("language/ENGLISH.ini"))
                  .readString(u"Translations", u"filetypeForm.ComboBox2Items.6", {}),
              "Snow");
    EXPECT_EQ(IniFile(home.file("language/NEDERLANDS.ini"))
                  .readString(u"Translations", u"filetypeForm.ComboBox2Items.6", {}),
              "Sneeuw");
    EXPECT_EQ(home.read("video/7.gif"), "gif");
    EXPECT_EQ(home.read("video/7.swf"), "swf");
    // The still picture comes from flash/Static but goes to video/Ani_Static, so it does not
    // collide with the moving 7.gif in video.
    EXPECT_EQ(home.read("video/Ani_Static/7.gif"), "still");
    a.number = 8;
    a.folderName = "8";
    EXPECT_TRUE(installAnimation(home.path(), a, "5.0.53 160101"));
    // The new number goes to the end, after a comma, and the entries before it keep their order.
    EXPECT_EQ(IniFile(home.file("davavazo.ini")).readString(u"AnimationList", u"LDList", {}), "1,17,8");
    // A package that names an animation in some languages only: the others
    // name it by its own number.
    home.write("UpGrade/p/AnimData/7/LD0/Config.ini", "[Country]\nENGLISH=Snow\nFRANCAIS=Neige\nITALIANO=\n");
    // Number 9 has not been installed before, so its names at index 8 can only come from this
    // install. Italian has an empty value and Dutch has no line at all; both must lead to the same
    // substitute name.
    a.number = 9;
    a.folderName = "9";
    EXPECT_TRUE(installAnimation(home.path(), a, "5.0.53 160101"));
    const auto name8 = [&](const char* language) {
        // The file is opened anew on each call, so the answer is what was really saved to disk.
        return IniFile(home.file(QStringLiteral("language/%1.ini").arg(language)))
            .readString(u"Translations", u"filetypeForm.ComboBox2Items.8", {});
    };
    EXPECT_EQ(name8("FRANCAIS"), "Neige");
    EXPECT_EQ(name8("ITALIANO"), "Animation 9");
    EXPECT_EQ(name8("NEDERLANDS"), "Animation 9");

    // "LOAD" installs an animation once for all its crosses.
    const AnimationInstaller install = installerFor(home.path());
    CrossUpload cross;
    cross.newLabel = "5.0.53 160101";
    a.number = 7;
    a.folderName = "7";
    ASSERT_TRUE(install(cross, a, &error));
    // The deleted clip serves as a marker: a second real install would bring it back. The second
    // call still has to report success, because the animation is already in place for the next
    // cross.
    QFile::remove(home.file("video/7.gif"));
    ASSERT_TRUE(install(cross, a, &error));
    EXPECT_FALSE(QFile::exists(home.file("video/7.gif")));

    // A clip that cannot be written fails the install, and says which.
    QFile::remove(home.file("video/Ani_Static/7.gif"));
    // A directory with the name of the clip stands in its way, so no file can be written there.
    QDir().mkpath(home.file("video/Ani_Static/7.gif"));
    error.clear();
    // Called directly and not through the installer above, which has already handled animation 7
    // and would report success without writing anything.
    EXPECT_FALSE(installAnimation(home.path(), a, "5.0.53 160101", &error));
    EXPECT_TRUE(error.contains("Ani_Static/7.gif")) << error.toStdString();
}

TEST(UpgradePackage, UploadsShareOneReadingPerStyle) {
    TempHome home;
    home.write("p/bin/LD0.bin", QByteArray(4, 'x') + QByteArray::fromHex("16010105") + QByteArray(100, 'y'));
    home.write("p/AnimData/7/LD0/7.txtbin", "seven");
    const PackageContents c = readPackage(home.file("p"));
    // The serial without an image stands between two that share a style. It still gets a row, an
    // empty one, so the rows stay in step with the serials.
    const std::vector<CrossUpload> rows = c.uploadsFor({"LD010-0006", "GB010-0001", "LD010-0007"});
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].serial, "LD010-0006");
    // The image is 4, 4 and 100 bytes, 108 together, so it is handed over whole.
    EXPECT_EQ(rows[0].firmware.size(), 108);
    EXPECT_EQ(rows[0].newLabel, c.newLabelFor("LD010-0006"));
    EXPECT_TRUE(rows[1].firmware.isEmpty());  // no image for GB0
    EXPECT_TRUE(rows[1].animations.empty());
    ASSERT_EQ(rows[2].animations.size(), 1u);
    // The same bytes, not a second copy.
    EXPECT_EQ(rows[2].firmware.constData(), rows[0].firmware.constData());
    // Equal addresses prove that both rows share one buffer. constData is needed here, since data
    // on a shared QByteArray may make a copy of its own first.
    EXPECT_EQ(rows[2].animations[0].file.constData(), rows[0].animations[0].file.constData());
}
