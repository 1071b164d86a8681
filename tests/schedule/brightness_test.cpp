// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/brightness.h"
#include "settings/ini_file.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace lc;
using lc::test::TempHome;

// Automatic gives index 0 whatever the level, while manual gives the level itself. The byte keeps
// both values, with the mode in the upper four bits: mode 2 and level 3 make 2 * 16 + 3 = 35, and
// fromByte takes them apart again.
TEST(Brightness, IndexCommandAndByte) {
    struct Case {
        int mode, level, index;
    } cases[] = {{1, 1, 0}, {1, 3, 0}, {2, 1, 1}, {2, 2, 2}, {2, 3, 3}};
    for (const Case& c : cases)
        EXPECT_EQ((Brightness{c.mode, c.level}.index()), c.index);
    EXPECT_EQ(brightnessCommand(ProgramKind::Normal, 0), QByteArray("\xDC\x30\xFF\x27", 4));
    EXPECT_EQ(brightnessCommand(ProgramKind::OnDuty, 3), QByteArray("\xDE\x33", 2));
    EXPECT_EQ((Brightness{2, 3}.byte()), 35);
    EXPECT_EQ(Brightness::fromByte(35).mode, 2);
    EXPECT_EQ(Brightness::fromByte(35).level, 3);
}

// One panel serves both kinds of program in turn, so its state carries over from step to step and
// the order of the steps matters. Results are read through a new IniFile, which shows that they
// reached the disk.
TEST(Brightness, PanelLoadAndStoreFollowTheSettings) {
    TempHome home;
    IniFile none(home.file("none.ini"));
    // No section: automatic.
    BrightnessPanelState panel;
    panel.load(Brightness::fromSettings(none, ProgramKind::Normal));
    EXPECT_TRUE(panel.automatic);
    EXPECT_FALSE(panel.levelsEnabled);
    EXPECT_EQ(Brightness::fromSettings(none, ProgramKind::Normal).index(), 0);

    // On duty, manual strong.
    IniFile ini(home.file("davavazo.ini"));
    // The panel was loaded as automatic; choosing a level also makes it manual.
    panel.select(3);
    ASSERT_TRUE(panel.storeSettings(ini, ProgramKind::OnDuty));
    const Brightness duty = Brightness::fromSettings(IniFile(home.file("davavazo.ini")), ProgramKind::OnDuty);
    EXPECT_EQ(duty.mode, 2);
    EXPECT_EQ(duty.level, 3);
    EXPECT_EQ(brightnessCommand(ProgramKind::OnDuty, duty.index()), QByteArray("\xDE\x33", 2));
    EXPECT_EQ(duty.byte(), 35);

    // Manual normal, then automatic: the level stays, so Bright is 18.
    panel.select(2);
    // This stores level 2 first, so that the automatic store after it has a level to keep: 1 * 16
    // + 2 = 18.
    ASSERT_TRUE(panel.storeSettings(ini, ProgramKind::Normal));
    panel.select(0);
    ASSERT_TRUE(panel.storeSettings(ini, ProgramKind::Normal));
    EXPECT_EQ(Brightness::fromSettings(IniFile(home.file("davavazo.ini")), ProgramKind::Normal).byte(), 18);

    // Only brightauto=2: manual with the panel's default level 1.
    home.write("m.ini", "[bright]\nbrightauto=2\n");
    BrightnessPanelState p2;
    p2.load(Brightness::fromSettings(IniFile(home.file("m.ini")), ProgramKind::Normal));
    EXPECT_TRUE(p2.manual);
    EXPECT_TRUE(p2.levelTicked[0]);
    // Manual ticked and no level: nothing stored.
    BrightnessPanelState p3;
    p3.tickManual();
    // With no level ticked, store hands back the mode it was given.
    EXPECT_EQ(p3.store({1, 2}).mode, 1);
    // An odd mode leaves the buttons as they were.
    p3.load({7, 1});
    EXPECT_TRUE(p3.manual);
}
