// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/data_home.h"
#include "settings/ini_file.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using lc::DataHome;
using lc::privateRuntimeFolder;
using lc::test::TempHome;

TEST(DataHome, OptionThenEnvironmentThenPortableThenPerUser) {
    TempHome exe;
    TempHome user;
    DataHome::Source s;
    EXPECT_EQ(DataHome::choose("/opt/a", "/opt/b", exe.path(), user.path(), &s), "/opt/a");
    EXPECT_EQ(s, DataHome::Source::Option);
    EXPECT_EQ(DataHome::choose("", "/opt/b", exe.path(), user.path(), &s), "/opt/b");
    EXPECT_EQ(s, DataHome::Source::Environment);
    EXPECT_EQ(DataHome::choose("", "", exe.path(), user.path(), &s), user.path());
    EXPECT_EQ(s, DataHome::Source::PerUser);
    exe.write("davavazo.ini", "[system]\n");
    EXPECT_EQ(DataHome::choose("", "", exe.path(), user.path(), &s), exe.path());
    EXPECT_EQ(s, DataHome::Source::Portable);
}

TEST(DataHome, HomeOptionIsParsedAndRemoved) {
    EXPECT_EQ(DataHome::homeOption({"--no-splash", "--home", "/x y"}), "/x y");
    EXPECT_EQ(DataHome::homeOption({"--home=/z"}), "/z");
    EXPECT_EQ(DataHome::homeOption({"--home"}), "");
    EXPECT_EQ(DataHome::withoutHomeOption({"a", "--home", "/x", "b", "--home=/y"}), (QStringList{"a", "b"}));
}

TEST(DataHome, AHomeSeededHalfWayGetsNoSettingsFileAndIsSeededWholeNextTime) {
    TempHome seed;
    seed.write("davavazo.ini", "[system]\nfont=0\n");
    seed.write("Data1.txt", "data");
    seed.write("language/ENGLISH.ini", "[Translations]\n");
    seed.write("language/FRANCAIS.ini", "[Translations]\nfr=1\n");
    TempHome target;
    // A file where the seed has a folder stops the copy part-way.
    target.write("home/language", "in the way");
    QString why;
    EXPECT_FALSE(DataHome::seedIfLacking(target.file("home"), seed.path(), &why));
    EXPECT_TRUE(why.contains("language")) << why.toStdString();
    // Nothing took its name: without its settings file the home is seeded
    // again at the next start, and no temporary copy is left behind.
    EXPECT_FALSE(QFileInfo::exists(target.file("home/davavazo.ini")));
    EXPECT_FALSE(QFileInfo::exists(target.file("home/Data1.txt")));
    EXPECT_EQ(QDir(target.file("home")).entryList(QDir::Files | QDir::Hidden), QStringList{"language"});
    ASSERT_TRUE(QFile::remove(target.file("home/language")));
    ASSERT_TRUE(DataHome::seedIfLacking(target.file("home"), seed.path(), &why)) << why.toStdString();
    for (const char* file : {"davavazo.ini", "Data1.txt", "language/ENGLISH.ini", "language/FRANCAIS.ini"})
        EXPECT_EQ(target.read(QString("home/") + file), seed.read(file)) << file;
    EXPECT_TRUE(QFileInfo(target.file("home/davavazo.ini")).permissions() & QFileDevice::WriteOwner);
}

TEST(DataHome, SeedsHomesWithoutSettingsAndNeverOverwrites) {
    TempHome seed;
    seed.write("davavazo.ini", "[system]\nfont=0\n");
    seed.write("language/ENGLISH.ini", "[Translations]\n");
    seed.write("keys/release.pub", "a key the installation trusts");
    TempHome target;
    const QString fresh = target.file("fresh");
    ASSERT_TRUE(DataHome::seedIfLacking(fresh, seed.path()));
    EXPECT_TRUE(QFile::exists(fresh + "/language/ENGLISH.ini"));
    // Trusted keys stay with the installation: one it stops shipping is
    // no longer trusted by the homes it seeded.
    EXPECT_FALSE(QFileInfo::exists(fresh + "/keys"));
    // The folders a home works in are made, though the seed has none.
    for (const char* folder : {"Regedit", "Data1/FP", "Data2/HD", "temp"})
        EXPECT_TRUE(QFileInfo(fresh + "/" + folder).isDir()) << folder;

        // The shipped font is a link to the system's copy: a home gets its
        // content; a link to a folder is not followed. (Debian's package; on
        // Windows the installer ships the font itself, and QFile::link makes a
        // shell shortcut, a plain file.)
#ifdef Q_OS_UNIX
    TempHome system;
    system.write("fonts/LiberationSans-Regular.ttf", "font bytes");
    system.write("private/secret.txt", "not for homes");
    ASSERT_TRUE(QFile::link(system.file("fonts/LiberationSans-Regular.ttf"), seed.file("aa.ttf")));
    ASSERT_TRUE(QFile::link(system.file("private"), seed.file("private")));
    ASSERT_TRUE(DataHome::seedIfLacking(target.file("linked"), seed.path()));
    EXPECT_EQ(target.read("linked/aa.ttf"), "font bytes");
    EXPECT_FALSE(QFileInfo(target.file("linked/aa.ttf")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(target.file("linked/private")));
#endif

    // A home without its settings file gets what it misses; its own files stay.
    target.write("used/Regedit/LD010-0006.ini", "[system]\nusing=1\n");
    target.write("used/language/ENGLISH.ini", "[Translations]\nmine=1\n");
    ASSERT_TRUE(DataHome::seedIfLacking(target.file("used"), seed.path()));
    EXPECT_TRUE(QFile::exists(target.file("used/davavazo.ini")));
    EXPECT_EQ(target.read("used/Regedit/LD010-0006.ini"), "[system]\nusing=1\n");
    EXPECT_EQ(target.read("used/language/ENGLISH.ini"), "[Translations]\nmine=1\n");
    // A home with its settings file is left alone.
    target.write("kept/davavazo.ini", "[system]\n");
    ASSERT_TRUE(DataHome::seedIfLacking(target.file("kept"), seed.path()));
    EXPECT_FALSE(QFile::exists(target.file("kept/language/ENGLISH.ini")));

    target.write("fresh/davavazo.ini", "[system]\nfont=1\n");
    ASSERT_TRUE(DataHome::copyMissing(seed.path(), fresh));
    EXPECT_EQ(target.read("fresh/davavazo.ini"), "[system]\nfont=1\n");
}

// A home an earlier version made keeps its texts and gets the new ones: a
// message the program added since would otherwise show empty.
TEST(DataHome, AnOlderHomesLanguageFilesGetTheNewTextsAndKeepTheirOwn) {
    TempHome seed;
    seed.write(
        "language/ENGLISH.ini",
        "[Message]\nSaved=Saved\nStopped=The send was stopped\n[NewMessage]\nPortBusy=The port is busy\n");
    seed.write("language/DUTCH.ini", "[Message]\nSaved=Opgeslagen\n");
    TempHome home;
    const QByteArray own = "; the operator's wording\n[Message]\nSaved=Stored!\n";
    home.write("language/ENGLISH.ini", own);
    home.write("language/DUTCH.ini", "[Message]\nSaved=Bewaard\n");
    const QDateTime untouched = QFileInfo(home.file("language/DUTCH.ini")).lastModified();
    // A language the operator added is not the program's to complete.
    home.write("language/KLINGON.ini", "[Message]\nSaved=Qapla\n");

    QString why;
    ASSERT_TRUE(DataHome::completeLanguageFiles(seed.path(), home.path(), &why)) << why.toStdString();
    const QByteArray english = home.read("language/ENGLISH.ini");
    EXPECT_TRUE(english.startsWith(own.left(own.indexOf("Stored!")))) << english.toStdString();
    EXPECT_TRUE(english.contains("Saved=Stored!\n"));
    EXPECT_FALSE(english.contains("Saved=Saved"));
    EXPECT_TRUE(english.contains("Stopped=The send was stopped\n"));
    EXPECT_TRUE(english.contains("[NewMessage]\nPortBusy=The port is busy\n")) << english.toStdString();
    lc::IniFile reread(home.file("language/ENGLISH.ini"));
    EXPECT_EQ(reread.readString(u"Message", u"Stopped", QString()), "The send was stopped");
    EXPECT_EQ(reread.readString(u"Message", u"Saved", QString()), "Stored!");
    // A copy lacking nothing is not rewritten.
    EXPECT_EQ(home.read("language/DUTCH.ini"), "[Message]\nSaved=Bewaard\n");
    EXPECT_EQ(QFileInfo(home.file("language/DUTCH.ini")).lastModified(), untouched);
    EXPECT_EQ(home.read("language/KLINGON.ini"), "[Message]\nSaved=Qapla\n");

    // A second start finds nothing to add and changes nothing.
    ASSERT_TRUE(DataHome::completeLanguageFiles(seed.path(), home.path(), &why));
    EXPECT_EQ(home.read("language/ENGLISH.ini"), english);

    // What was seen is remembered in the home's temp folder, yet a change on
    // either side is looked at again: a newer program's texts, or an old copy
    // the operator put back.
    ASSERT_TRUE(QDir().mkpath(home.file("temp")));
    ASSERT_TRUE(DataHome::completeLanguageFiles(seed.path(), home.path(), &why));
    ASSERT_TRUE(QFileInfo::exists(home.file("temp/.language-files-seen")));
    seed.write("language/DUTCH.ini", "[Message]\nSaved=Opgeslagen\nStopped=Het verzenden is gestopt\n");
    ASSERT_TRUE(DataHome::completeLanguageFiles(seed.path(), home.path(), &why));
    EXPECT_EQ(home.read("language/DUTCH.ini"),
              "[Message]\nSaved=Bewaard\nStopped=Het verzenden is gestopt\n");
    home.write("language/ENGLISH.ini", own);
    ASSERT_TRUE(DataHome::completeLanguageFiles(seed.path(), home.path(), &why));
    EXPECT_EQ(home.read("language/ENGLISH.ini"), english);
}

// The window leaves a fresh home's preview pictures for after its first
// paint: the home is marked until they are all there, and whichever start
// comes next (the window's or ledcrossctl's) completes a home left marked.
TEST(DataHome, PreviewsLeftForLaterAreCopiedWholeOnceAndAStartCutShortIsCompleted) {
    TempHome seed;
    seed.write("davavazo.ini", "[system]\nfont=0\n");
    seed.write("language/ENGLISH.ini", "[Translations]\n");
    seed.write("video/cross/cross.gif", "GIF89a cross");
    seed.write("video/time/time-a/time-a-1.swf", "GIF89a time");
    seed.write("video/9.gif", "GIF89a nine");
    seed.write("video/date/date-a.swf", "GIF89a date");
    const QStringList previews{"video/cross/cross.gif", "video/time/time-a/time-a-1.swf", "video/9.gif",
                               "video/date/date-a.swf"};
    TempHome target;
    const QString home = target.file("home");
    const QString mark = home + "/.previews-pending";
    QString why;
    ASSERT_TRUE(DataHome::seedIfLacking(home, seed.path(), &why, DataHome::Previews::Later))
        << why.toStdString();
    EXPECT_EQ(target.read("home/davavazo.ini"), seed.read("davavazo.ini"));
    EXPECT_TRUE(QFileInfo::exists(home + "/language/ENGLISH.ini"));
    EXPECT_FALSE(QFileInfo::exists(home + "/video"));
    EXPECT_TRUE(QFileInfo::exists(mark));

    // The copy was cut short: one picture took its name, one was left
    // under its temporary name, and the operator put a picture of their own.
    target.write("home/video/cross/cross.gif", "GIF89a cross");
    target.write("home/video/time/time-a/time-a-1.swf.seeding", "GIF8");
    target.write("home/video/9.gif", "the operator's own");
    // A file where the seed has a folder: the copy fails, says why, and the
    // home stays marked.
    target.write("home/video/date", "in the way");
    EXPECT_FALSE(DataHome::seedPendingPreviews(home, seed.path(), &why));
    EXPECT_TRUE(why.contains("video/date")) << why.toStdString();
    EXPECT_TRUE(QFileInfo::exists(mark));
    ASSERT_TRUE(QFile::remove(home + "/video/date"));
    ASSERT_TRUE(DataHome::seedPendingPreviews(home, seed.path(), &why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(mark));
    EXPECT_EQ(target.read("home/video/time/time-a/time-a-1.swf"),
              seed.read("video/time/time-a/time-a-1.swf"));
    EXPECT_EQ(target.read("home/video/cross/cross.gif"), seed.read("video/cross/cross.gif"));
    EXPECT_EQ(target.read("home/video/date/date-a.swf"), seed.read("video/date/date-a.swf"));
    EXPECT_EQ(target.read("home/video/9.gif"), "the operator's own");
    EXPECT_FALSE(QFileInfo::exists(home + "/video/time/time-a/time-a-1.swf.seeding"));
    // Once complete, a picture the operator removes stays removed.
    ASSERT_TRUE(QFile::remove(home + "/video/cross/cross.gif"));
    EXPECT_TRUE(DataHome::seedPendingPreviews(home, seed.path(), &why));
    EXPECT_FALSE(QFileInfo::exists(home + "/video/cross/cross.gif"));

    // Seeded with the rest: everything at once, nothing marked.
    ASSERT_TRUE(DataHome::seedIfLacking(target.file("whole"), seed.path(), &why)) << why.toStdString();
    for (const QString& file : previews)
        EXPECT_EQ(target.read("whole/" + file), seed.read(file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target.file("whole/.previews-pending")));

    // A start that seeds with the rest completes a home left marked; one
    // that leaves previews for later leaves it as it is.
    ASSERT_TRUE(DataHome::seedIfLacking(target.file("cut"), seed.path(), &why, DataHome::Previews::Later));
    qputenv("LEDCROSS_SEED_DIR", QFile::encodeName(seed.path()));
    DataHome::forProcess({"--home", target.file("cut")}, &why, DataHome::Previews::Later);
    EXPECT_TRUE(QFileInfo::exists(target.file("cut/.previews-pending")));
    why.clear();
    DataHome::forProcess({"--home", target.file("cut")}, &why);
    qunsetenv("LEDCROSS_SEED_DIR");
    EXPECT_TRUE(why.isEmpty()) << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target.file("cut/.previews-pending")));
    for (const QString& file : previews)
        EXPECT_EQ(target.read("cut/" + file), seed.read(file)) << file.toStdString();
}

// The installation's seed and trusted keys: an installed program's are the
// shipped data and the administrator's keys in /etc; a build tree's (the
// build's marker beside the program) and a named seed's are that seed's. A
// program that is neither, or an installed one whose shipped data are gone,
// never looks in the build's folders: someone else could make them.
TEST(DataHome, AnInstalledProgramTrustsTheKeysInEtcAndNothingOfTheBuild) {
    const QByteArray seedVariable = qgetenv("LEDCROSS_SEED_DIR");
    TempHome prefix;
    prefix.write("share/ledcross/davavazo.ini", "[system]\n");
    ASSERT_TRUE(QDir().mkpath(prefix.file("bin")));
    TempHome broken;  // installed, its shipped data removed
    ASSERT_TRUE(QDir().mkpath(broken.file("bin")));
    TempHome elsewhere;
    ASSERT_TRUE(QDir().mkpath(elsewhere.file("src/app")));
    TempHome tree;  // a build tree of its own: build/seed, build/src/app
    tree.write("build/seed/davavazo.ini", "[system]\n");
    tree.write("build/src/app/ledcross-build-seed", "../../seed\n");
    TempHome stale;  // a marker naming a seed that is not there
    stale.write("build/src/app/ledcross-build-seed", "../../seed\n");
    TempHome named;
#ifdef Q_OS_UNIX
    const QString system = "/etc/ledcross/keys";
#else
    const QString system;
#endif
    const struct {
        QString exeDir;
        bool namedSeed;  // LEDCROSS_SEED_DIR names a seed folder
        QString seed, keys;
    } cases[] = {
        {prefix.file("bin"), false, prefix.file("share/ledcross"),
         system.isEmpty() ? prefix.file("share/ledcross/keys") : system},
        {broken.file("bin"), false, broken.file("share/ledcross"),
         system.isEmpty() ? broken.file("share/ledcross/keys") : system},
        {elsewhere.file("src/app"), false, elsewhere.file("src/share/ledcross"),
         system.isEmpty() ? elsewhere.file("src/share/ledcross/keys") : system},
        {tree.file("build/src/app"), false, tree.file("build/seed"), tree.file("build/seed/keys")},
        {stale.file("build/src/app"), false, stale.file("build/src/share/ledcross"),
         system.isEmpty() ? stale.file("build/src/share/ledcross/keys") : system},
        {prefix.file("bin"), true, named.path(), named.file("keys")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exeDir.toStdString());
        if (c.namedSeed)
            qputenv("LEDCROSS_SEED_DIR", QFile::encodeName(named.path()));
        else
            qunsetenv("LEDCROSS_SEED_DIR");
        EXPECT_EQ(DataHome::seedDirectory(c.exeDir), c.seed);
        EXPECT_EQ(DataHome::installationKeyFolder(c.exeDir), c.keys);
        EXPECT_FALSE(
            DataHome::installationKeyFolder(c.exeDir).startsWith(QStringLiteral(LEDCROSS_BINARY_DIR)));
    }
    // This test is a program of the build tree: it finds the build's seed.
    qunsetenv("LEDCROSS_SEED_DIR");
    // (absolute as this system says it: Wine puts the drive Z: before the build's path)
    EXPECT_EQ(DataHome::seedDirectory(QCoreApplication::applicationDirPath()),
              QFileInfo(QStringLiteral(LEDCROSS_BINARY_DIR "/seed")).absoluteFilePath());
    if (seedVariable.isNull())
        qunsetenv("LEDCROSS_SEED_DIR");
    else
        qputenv("LEDCROSS_SEED_DIR", seedVariable);
}

TEST(DataHome, PathsResolveInsideTheHome) {
    const DataHome home("/data/home");
    EXPECT_EQ(home.filePath(u"video\\CROSS\\CROSS.SWF"), "/data/home/video/CROSS/CROSS.SWF");
    EXPECT_EQ(home.filePath(u"\\history.mdb"), "/data/home/history.mdb");
    EXPECT_EQ(home.settingsPath(), "/data/home/davavazo.ini");
}

// A fresh home speaks the user's language when it ships a file for it.
TEST(DataHome, AFreshHomePicksTheLanguageOfTheUsersLocale) {
    const struct {
        const char* locale;
        const char* language;  // empty: the shipped default stays
    } cases[] = {
        {"fr_BE", "FRANCAIS"}, {"en_GB", "ENGLISH"}, {"nl_NL", "NEDERLANDS"},
        {"it_IT", "ITALIANO"}, {"de_DE", ""},        {"C", ""},
    };
    for (const auto& c : cases) {
        TempHome home;
        home.write("davavazo.ini", "[Language]\nLanguage=FRANCAIS\n");
        for (const char* l : {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"})
            home.write(QString("language/%1.ini").arg(l), "[Translations]\n");
        EXPECT_EQ(DataHome::pickLanguageFor(home.path(), QLocale(c.locale)), QString(c.language)) << c.locale;
        EXPECT_EQ(lc::IniFile(home.file("davavazo.ini")).readString(u"Language", u"Language", ""),
                  *c.language ? QString(c.language) : QString("FRANCAIS"))
            << c.locale;
    }
    // A language without its file keeps the default.
    TempHome home;
    home.write("davavazo.ini", "[Language]\nLanguage=FRANCAIS\n");
    EXPECT_EQ(DataHome::pickLanguageFor(home.path(), QLocale("it_IT")), QString());
}

#ifdef Q_OS_UNIX
// The runtime folder made when the session has none: only ever this user's
// own folder that nobody else may enter; anything else is refused by name.
TEST(DataHome, TheRuntimeFolderIsPrivateOrRefused) {
    QTemporaryDir tmp;
    const QString other = tmp.filePath("mine");
    ASSERT_TRUE(QDir().mkpath(other));
    ::chmod(QFile::encodeName(other).constData(), 0700);
    const struct {
        const char* name;
        std::function<void(const QByteArray&)> prepare;
        bool accepted;
        const char* said;
    } cases[] = {
        {"missing: made 0700", [](const QByteArray&) {}, true, ""},
        {"own, 0700", [](const QByteArray& p) { ::mkdir(p.constData(), 0700); }, true, ""},
        {"own, 0755",
         [](const QByteArray& p) {
             ::mkdir(p.constData(), 0700);
             ::chmod(p.constData(), 0755);
         },
         false, "mode 0755"},
        {"a file",
         [](const QByteArray& p) {
             QFile f(QFile::decodeName(p));
             f.open(QIODevice::WriteOnly);
         },
         false, "not a folder"},
        {"a link to a private folder",
         [&](const QByteArray& p) {
             EXPECT_EQ(::symlink(QFile::encodeName(other).constData(), p.constData()), 0);
         },
         false, "not a folder"},
        {"another owner",
         [](const QByteArray& p) {
             ::mkdir(p.constData(), 0700);
             EXPECT_EQ(::chown(p.constData(), 54321, 54321), 0);
         },
         false, "another user"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (QString(c.name) == "another owner" && ::getuid() != 0)
            continue;  // only root can give a folder away
        const QString dir = tmp.filePath(QStringLiteral("runtime-%1").arg(&c - cases));
        c.prepare(QFile::encodeName(dir));
        QString error;
        EXPECT_EQ(privateRuntimeFolder(dir, &error), c.accepted) << error.toStdString();
        if (c.accepted) {
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(dir).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        } else {
            EXPECT_TRUE(error.contains(dir) && error.contains(c.said)) << error.toStdString();
        }
    }
}
#endif
