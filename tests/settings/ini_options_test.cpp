// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/ini_options.h"
#include "settings/ini_file.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using lc::IniFile;
using lc::TIniOptions;
using lc::test::TempHome;

// Exercises how TIniOptions moves settings between an ini file and properties looked up by name. A
// property's name is its section and key run together without the dot or hyphen, so starth1.1 in
// [time] is read as "timestarth11" and non-stop7 as "timenonstop7". Tests that use files get a
// TempHome of their own, and saved results are read back through IniFile, so the file's text is
// checked apart from the object that wrote it.
TEST(TIniOptions, MissingKeysTakeTheRecordDefaults) {
    TempHome home;
    TIniOptions o;
    EXPECT_FALSE(o.LoadFromFile(home.file("none.ini")));
    EXPECT_EQ(o.integer(u"timestarth11"), 9);
    EXPECT_EQ(o.integer(u"timestarth12"), 14);
    EXPECT_EQ(o.integer(u"timeendh71"), 12);
    EXPECT_EQ(o.integer(u"timeendh72"), 18);
    EXPECT_EQ(o.integer(u"timestartm35"), 0);  // no such property
    EXPECT_TRUE(o.boolean(u"timenonstop7"));
    EXPECT_FALSE(o.boolean(u"timeNormalCheck"));
    EXPECT_EQ(o.integer(u"timeNormalCloseth"), 18);
    EXPECT_EQ(o.integer(u"timeNormalStartth"), 9);
    EXPECT_EQ(o.text(u"timeSpecialTimeYear6"), "2013-01-01");
    EXPECT_EQ(o.text(u"timeSpecialTime12"), "00");
    EXPECT_EQ(o.integer(u"brightbrightauto"), 2);
    EXPECT_EQ(o.integer(u"brightSbright"), 2);
}

TEST(TIniOptions, SaveWritesEveryKeyInTheRecordOrder) {
    TempHome home;
    TIniOptions o;
    ASSERT_TRUE(o.SaveToFile(home.file("s.ini")));
    const IniFile ini(home.file("s.ini"));
    QStringList expected;
    // The period is the outer loop and the day the inner one, so the four keys of starth1.1 are
    // followed by those of starth2.1, and period 2 starts only after day 7.
    for (int p = 1; p <= 2; ++p)
        for (int d = 1; d <= 7; ++d)
            for (const char* k : {"starth", "startm", "endh", "endm"})
                expected << QStringLiteral("%1%2.%3").arg(QLatin1String(k)).arg(d).arg(p);
    for (int d = 1; d <= 7; ++d)
        expected << QStringLiteral("non-stop%1").arg(d);
    expected << "NormalCloseth"
             << "NormalClosetm"
             << "NormalStartth"
             << "NormalStarttm"
             << "NormalCheck";
    for (int i = 1; i <= 6; ++i)
        expected << QStringLiteral("SpecialTimeYear%1").arg(i);
    for (int i = 1; i <= 12; ++i)
        expected << QStringLiteral("SpecialTime%1").arg(i);
    EXPECT_EQ(ini.readKeys(u"time"), expected);
    EXPECT_EQ(ini.readKeys(u"bright"), (QStringList{"brightauto", "bright", "Sbrightauto", "Sbright"}));
    // Comparing the whole line also pins the hour's form: 9, with no leading zero.
    EXPECT_EQ(ini.readSection(u"time").first(), "starth1.1=9");
    EXPECT_EQ(ini.readString(u"time", u"non-stop1", {}), "1");
    EXPECT_EQ(o.properties().front().name, "timestarth11");
    // Two periods of seven days with four keys each make 56 properties, so index 55 is the last of
    // them: day 7, period 2.
    EXPECT_EQ(o.properties()[55].name, "timeendm72");
    EXPECT_EQ(o.properties().back().name, "brightSbright");
}

TEST(TIniOptions, BrightnessRestoreRewritesTheSectionsAndUnpadsHours) {
    TempHome home;
    // Most keys are left out on purpose, so the save has to fill them in beside the few that were
    // loaded.
    home.write("davavazo.ini",
               "[time]\nstarth1.1=09\nSpecialTimeYear1=01-02-2024\n[bright]\nbrightauto=1\nbright=3\n");
    TIniOptions o;
    ASSERT_TRUE(o.LoadFromFile(home.file("davavazo.ini")));
    EXPECT_EQ(o.integer(u"timestarth11"), 9);
    o.setInteger(u"brightSbrightauto", 2);
    o.setInteger(u"brightSbright", 3);
    ASSERT_TRUE(o.SaveToFile(home.file("davavazo.ini")));
    const IniFile ini(home.file("davavazo.ini"));
    // Read as a string because an integer read could not tell "09" from "9".
    EXPECT_EQ(ini.readString(u"time", u"starth1.1", {}), "9");
    EXPECT_EQ(ini.readString(u"time", u"starth2.1", {}), "9");  // created with the record default
    EXPECT_EQ(ini.readString(u"time", u"endh2.2", {}), "18");
    // The date keeps its day-first text; it is not rewritten in the year-first form of the
    // default.
    EXPECT_EQ(ini.readString(u"time", u"SpecialTimeYear1", {}), "01-02-2024");
    EXPECT_EQ(ini.readString(u"time", u"SpecialTimeYear2", {}), "2013-01-01");
    // The loaded pair must survive the setters above, which touch only the keys starting with S.
    EXPECT_EQ(ini.readInteger(u"bright", u"brightauto", 0), 1);
    EXPECT_EQ(ini.readInteger(u"bright", u"bright", 0), 3);
    EXPECT_EQ(ini.readInteger(u"bright", u"Sbrightauto", 0), 2);
    EXPECT_EQ(ini.readInteger(u"bright", u"Sbright", 0), 3);
}

TEST(TIniOptions, LoadWithoutFileChangesNothing) {
    TIniOptions o;
    o.setInteger(u"brightbright", 1);
    o.LoadSettings(nullptr);
    EXPECT_EQ(o.integer(u"brightbright"), 1);
}
