// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/selection.h"
#include "device/device_list.h"
#include "settings/ini_file.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QFile>

using namespace lc;
using lc::test::TempHome;

namespace {
// Serials come out in the model's entry order, so the lists compared below check order as well as
// membership.
QStringList checked(const SelectionModel& m) {
    QStringList out;
    for (const auto& e : m.entries())
        if (e.checked)
            out << e.serial;
    return out;
}
}  // namespace

TEST(Selection, FamiliesAreNeverChosenTogether) {
    SelectionModel m;
    // With an empty second list nothing is preselected, and entry 0 ends up checked. The entries
    // are not in the order given: GB110-0001 is passed last but sits at 0, which puts the LD
    // crosses at 1 and 2 for the toggles below.
    m.fill({"LD010-0006", "LD010-0007", "GB110-0001"}, {});
    EXPECT_EQ(checked(m), QStringList{"GB110-0001"});
    m.toggle(1);  // check LD010-0006
    EXPECT_EQ(checked(m), (QStringList{"LD010-0006", "LD010-0007"}));
    EXPECT_TRUE(m.syncOffered());
    EXPECT_EQ(m.masterSerial(), "LD010-0006");
    // Unchecking both LD crosses checks entry 0 again.
    m.toggle(1);
    // The first toggle leaves LD010-0007 checked alone; this one empties the selection, which
    // triggers the fall back to entry 0.
    m.toggle(2);
    EXPECT_EQ(checked(m), QStringList{"GB110-0001"});
}

TEST(Selection, SynchronisationNeedsOneStyleAndMasterTravels) {
    SelectionModel m;
    m.fill({"LD010-0006", "HD110-0002"}, {"LD010-0006", "HD110-0002"});
    EXPECT_EQ(checked(m).size(), 2);
    EXPECT_FALSE(m.syncOffered());  // same family, different styles
    Selection s = m.confirm(true);
    // Asking for synchronisation is not enough: when it is not offered, the master field stays at
    // the all-zero serial, as it does for confirm(false).
    EXPECT_EQ(s.masterField(), "00000-0000");

    SelectionModel two;
    two.fill({"LD010-0006", "LD010-0007"}, {"LD010-0006", "LD010-0007"});
    EXPECT_TRUE(two.syncOffered());
    s = two.confirm(true);
    EXPECT_EQ(s.targets, (QStringList{"LD010-0006", "LD010-0007"}));
    EXPECT_EQ(s.masterField(), "LD010-0006");
    EXPECT_EQ(two.confirm(false).masterField(), "00000-0000");
    EXPECT_EQ(s.currentFamily, 2);
    EXPECT_FALSE(s.nonLdFlag);

    SelectionModel gb;
    gb.fill({"GB210-0001", "FP010-0003"}, {"FP010-0003"});
    const Selection fp = gb.confirm(false);
    EXPECT_EQ(fp.targets, QStringList{"FP010-0003"});
    EXPECT_TRUE(fp.fpFlag);
    EXPECT_TRUE(fp.nonLdFlag);
    EXPECT_EQ(fp.currentFamily, 0);
}

TEST(DeviceList, AddChecksTheSerialAndUsingFollowsTheSelection) {
    TempHome home;
    const DeviceList list(home.path());
    QString error;
    // Path climbing, wrong separator, misplaced dash, lower case, slashes at the right length of
    // ten, and one character too many.
    for (const char* bad :
         {"../evil0-0000", "LD010_0006", "LD01-00006", "ld010-0006", "/etc/passw", "LD010-0006x"})
        EXPECT_FALSE(list.add(bad, home.file("davavazo.ini"), &error)) << bad;
    EXPECT_TRUE(error.contains("LD010-0006"));
    EXPECT_TRUE(list.add("LD010-0006", home.file("davavazo.ini"), &error));
    EXPECT_TRUE(list.add("FP010-0001", home.file("davavazo.ini"), &error));
    // The default is 0, so reading 1 proves that add wrote to the ini file it was handed.
    EXPECT_EQ(IniFile(home.file("davavazo.ini")).readInteger(u"system", u"style", 0), 1);
    EXPECT_EQ(list.count(), 2);
    EXPECT_FALSE(list.isUsing("LD010-0006"));
    EXPECT_TRUE(list.setUsing("LD010-0006", true));
    EXPECT_TRUE(list.isUsing("LD010-0006"));
    // Only the listed serial counts as removed; the name with a path in it must leave the settings
    // file in place.
    EXPECT_EQ(list.remove({"FP010-0001", "../davavazo"}), 1);
    EXPECT_TRUE(QFile::exists(home.file("davavazo.ini")));
    EXPECT_FALSE(list.anyFp());
}
