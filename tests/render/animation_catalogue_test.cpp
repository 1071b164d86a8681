// SPDX-License-Identifier: GPL-3.0-or-later
// The animations' names in the shipped language files (data/language), on
// the shipped lists of data/davavazo.ini.

#include "render/animation_catalogue.h"
#include "i18n/languages.h"
#include "settings/ini_file.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace lc;

// Each animation is named for itself in every language, whichever cross
// family's list holds it and wherever that list puts it.
TEST(AnimationCatalogue, NamesFollowTheAnimationNumberInEveryLanguageAndList) {
    const test::TempHome home(true);
    const IniFile settings(home.file("davavazo.ini"));
    const struct {
        const char* language;
        const char* star;      // animation 5
        const char* heart;     // animation 4
        const char* flashing;  // animation 41
    } cases[] = {
        {"FRANCAIS", "Étoile", "Cœur", "Croix clignotante"},
        {"ENGLISH", "Star", "Heart", "Flashing cross"},
        {"NEDERLANDS", "Ster", "Hart", "Knipperend kruis"},
        {"ITALIANO", "Stella", "Cuore", "Croce lampeggiante"},
    };
    for (const auto& c : cases) {
        const IniFile language(languages::filePath(home.path(), QString::fromLatin1(c.language)));
        // Families 2 (LD), 1 (GB, without FP) and 0 (FP: GBList alone).
        for (const int family : {2, 1, 0}) {
            SCOPED_TRACE(std::string(c.language) + " family " + std::to_string(family));
            AnimationCatalogue catalogue;
            ASSERT_TRUE(catalogue.build(settings, family, family == 0));
            catalogue.loadNames(language);
            ASSERT_EQ(catalogue.names().size(), catalogue.size());
            EXPECT_EQ(catalogue.nameOf(5), QString::fromUtf8(c.star));
            EXPECT_EQ(catalogue.nameOf(4), QString::fromUtf8(c.heart));
            if (family > 0) {
                EXPECT_EQ(catalogue.nameOf(41), QString::fromUtf8(c.flashing));
            }
            // Every animation the lists offer has a name of its own.
            for (const QString& name : catalogue.names())
                EXPECT_FALSE(name.startsWith(QLatin1String("Animation "))) << name.toStdString();
        }
    }
    // An animation the language file does not name is named by its number.
    AnimationCatalogue other;
    IniFile(home.file("lists.ini")).writeString(u"AnimationList", u"LDList", "5,126");
    ASSERT_TRUE(other.build(IniFile(home.file("lists.ini")), 2, false));
    other.loadNames(IniFile(languages::filePath(home.path(), "ITALIANO")));
    EXPECT_EQ(other.names(), (QStringList{"Stella", "Animation 126"}));
}
