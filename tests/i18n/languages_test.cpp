// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/languages.h"
#include "i18n/messages.h"
#include "settings/ini_file.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace lc;
using lc::test::TempHome;

// Checks the language rules and the message store against small files in a temporary home. The
// first test reads names from a folder, the second calls plain lookup functions that need no file,
// and the third loads two files one after the other into the single shared Messages instance. As
// that instance outlives a test, it is cleared before use and again at the end.
TEST(Languages, ChooserListsLanguageFilesButNeverLumacraft) {
    TempHome home;
    for (const char* f : {"ENGLISH.ini", "FRANCAIS.ini", "Lumacraft.ini", "lumacraft.ini", "LUMACRAFT.ini",
                          "notes.txt", "SPANISH.INI"})
        home.write(QStringLiteral("language/") + f, "[Translations]\n");
    home.write("language/sub.ini/x", "");  // a folder named like a file
#ifdef Q_OS_WIN
    // Windows ignores case in names: the three Lumacraft files are one, named
    // as it was first written.
    EXPECT_EQ(languages::available(home.file("language")), (QStringList{"ENGLISH", "FRANCAIS", "SPANISH"}));
#else
    // Names are compared by case here: Lumacraft and lumacraft are left out while LUMACRAFT is
    // listed. The ending is not, so SPANISH.INI counts.
    EXPECT_EQ(languages::available(home.file("language")),
              (QStringList{"ENGLISH", "FRANCAIS", "LUMACRAFT", "SPANISH"}));
#endif
}

TEST(Languages, YesNoWordsAndLanguageRules) {
    const auto yn = languages::splitYesNo("OUI NON");
    EXPECT_EQ(yn.yes, "OUI");
    EXPECT_EQ(yn.no, "NON");
    EXPECT_EQ(languages::splitYesNo("YES NO").no, "NO");
    EXPECT_EQ(languages::faqDocument("ENGLISH"), "FAQ/FAQ_en.pdf");
    EXPECT_EQ(languages::faqDocument("NEDERLANDS"), "FAQ/FAQ_hol.pdf");
    EXPECT_EQ(languages::faqDocument("Chinese"), "");
    EXPECT_EQ(languages::panelIndex("ITALIANO"), 4);
    EXPECT_EQ(languages::panelIndex("GERMAN"), 0);
    EXPECT_EQ(languages::flagIndex("NEDERLANDS"), 5);
    EXPECT_EQ(languages::flagIndex("DUTCH"), 5);
    // An unknown language gives -1, as 0 could be taken for a real index.
    EXPECT_EQ(languages::flagIndex("Klingon"), -1);
}

TEST(Messages, ALanguageWithoutAKeyKeepsThePreviousText) {
    TempHome home;
    home.write("a.ini", "[Message]\nSending=Envoi\n[NewMessage]\nHISTORYTIME=Date\n");
    home.write("b.ini", "[Message]\nSending=Sending\n");
    Messages& m = Messages::instance();
    m.clear();
    EXPECT_EQ(msg(u"Sending"), "");
    m.load(IniFile(home.file("a.ini")));
    // Loading adds to what is held: b.ini replaces Sending, and HISTORYTIME stays from a.ini.
    m.load(IniFile(home.file("b.ini")));
    EXPECT_EQ(msg(u"Sending"), "Sending");
    EXPECT_EQ(newMsg(u"HISTORYTIME"), "Date");
    EXPECT_EQ(newMsg(u"HISTORYNAME"), "");
    m.clear();
}
