#include "settings/data_home.h"
#include "settings/ini_file.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using lc::DataHome;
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

TEST(DataHome, SeedsHomesWithoutSettingsAndNeverOverwrites) {
    TempHome seed;
    seed.write("davavazo.ini", "[system]\nfont=0\n");
    seed.write("language/ENGLISH.ini", "[Translations]\n");
    TempHome target;
    const QString fresh = target.file("fresh");
    ASSERT_TRUE(DataHome::seedIfLacking(fresh, seed.path()));
    EXPECT_TRUE(QFile::exists(fresh + "/language/ENGLISH.ini"));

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
        {"fr_BE", "FRANCAIS"}, {"en_GB", "ENGLISH"}, {"nl_NL", "NEDERLANDS"}, {"it_IT", "ITALIANO"},
        {"de_DE", ""},         {"C", ""},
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
