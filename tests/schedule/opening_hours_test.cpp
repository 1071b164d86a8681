// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/opening_hours.h"
#include "settings/ini_file.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace lc;
using lc::test::TempHome;

namespace {

// Day d: period 1 and period 2 as "HH:MM" texts.
void setDay(WeeklySchedule& s, int d, const char* p1s, const char* p1e, const char* p2s, const char* p2e) {
    // In the order of the day's fields, each text giving two of them.
    const char* t[4] = {p1s, p1e, p2s, p2e};
    for (int k = 0; k < 4; ++k) {
        const int period = k / 2 + 1;
        // Slots 0 and 1 are the start's hour and minute, 2 and 3 the end's. For k = 3 this gives
        // period 2, slot 2: the hour goes to slot 2 and the minute to slot 3.
        const int slot = (k % 2) * 2;
        // Written straight into the fields, so nothing is carried to later times and the
        // switch-off time is not updated. A test that needs it must call recomputeSwitchOff
        // itself.
        s.field(WeeklySchedule::fieldNumber(d, period, slot)) = QString(t[k]).left(2);
        s.field(WeeklySchedule::fieldNumber(d, period, slot + 1)) = QString(t[k]).mid(3, 2);
    }
}

// Gives the day as "start end start end", so one comparison covers all eight fields. An even slot
// is an hour and gets a colon after it, an odd one a minute and gets a space.
QString day(const WeeklySchedule& s, int d) {
    QString out;
    for (int p = 1; p <= 2; ++p)
        for (int slot = 0; slot < 4; ++slot)
            out += s.field(WeeklySchedule::fieldNumber(d, p, slot)) + (slot % 2 ? " " : ":");
    return out.trimmed();
}

}  // namespace

TEST(OpeningHours, FirstUseShowsTheDialogDefaults) {
    TempHome home;
    const WeeklySchedule s = WeeklySchedule::fromSettings(IniFile(home.file("none.ini")));
    EXPECT_EQ(day(s, 1), "09:00 17:00 09:00 17:00");
    EXPECT_FALSE(s.nonStop[3]);
    EXPECT_FALSE(s.switchOff);
    EXPECT_EQ(s.offHour + s.offMinute + s.onHour + s.onMinute, "18000900");
    // Fields are numbered through period 1 of all seven days before period 2 begins: (period - 1)
    // * 28 + (day - 1) * 4 + slot + 1. Day 7, period 1, slot 3 is thus 24 + 3 + 1 = 28, and
    // Monday's second period starts at 29.
    EXPECT_EQ(WeeklySchedule::settingsKey(1), "starth1.1");
    EXPECT_EQ(WeeklySchedule::settingsKey(4), "endm1.1");
    EXPECT_EQ(WeeklySchedule::settingsKey(28), "endm7.1");  // the last of period 1
    EXPECT_EQ(WeeklySchedule::settingsKey(29), "starth1.2");
    EXPECT_EQ(WeeklySchedule::settingsKey(56), "endm7.2");
}

// Two limits hold together: the switch-off time is never before the latest second end of the week,
// and the switch-on time never after the switch-off time. The steps build on each other, so their
// order matters.
TEST(OpeningHours, SwitchOffAndOnPickers) {
    WeeklySchedule s;
    for (int d = 1; d <= 7; ++d)
        setDay(s, d, "09:00", "12:00", "14:00", "19:00");
    // Wednesday alone sets the lower limit, 19:30.
    setDay(s, 3, "09:00", "12:00", "14:00", "19:30");
    s.onHour = "20";
    s.onMinute = "00";
    s.pickSwitchOffHour(17);  // never before the latest period-2 end
    EXPECT_EQ(s.offHour + ":" + s.offMinute, "19:30");
    EXPECT_EQ(s.onHour + ":" + s.onMinute, "19:30");  // brought back to the switch-off time
    s.pickSwitchOffHour(22);
    s.pickSwitchOffMinute(15);
    EXPECT_EQ(s.offHour + ":" + s.offMinute, "22:15");
    s.pickSwitchOnHour(23);
    // Hour 23 is cut to the switch-off hour, 22, and the minute becomes 00, which keeps the time
    // before 22:15.
    EXPECT_EQ(s.onHour + ":" + s.onMinute, "22:00");
    s.pickSwitchOnMinute(40);
    // In the switch-off hour the minute is limited too, so 40 becomes 15. At 08 the same pick goes
    // through.
    EXPECT_EQ(s.onMinute, "15");
    s.pickSwitchOnHour(8);
    s.pickSwitchOnMinute(40);
    EXPECT_EQ(s.onHour + ":" + s.onMinute, "08:40");
    // Non-numeric text from an edited settings file: nothing applied.
    s.field(1) = "xx";
    EXPECT_FALSE(s.pick(2, 30));
}

TEST(OpeningHours, SnapshotPayloadAndSettingsRoundTrip) {
    TempHome home;
    WeeklySchedule s;
    setDay(s, 1, "08:30", "12:00", "13:30", "19:00");
    // Field 5 is Tuesday's first start hour, found at characters 8 and 9 of the snapshot.
    s.field(5) = "7";  // a one-character value is padded
    // This array counts days from 0, unlike fieldNumber and the settings keys: index 1 is Tuesday
    // and is stored as non-stop2.
    s.nonStop[1] = true;
    s.switchOff = true;
    s.offHour = "20";
    s.offMinute = "5";
    s.onHour = "07";
    s.onMinute = "00";
    const QString snap = s.snapshot();
    // 56 fields of two digits make 112, then come seven non-stop flags, one switch-off flag and
    // eight digits for the two times. The fields stand in number order, so Monday's second period
    // begins at 28 * 2.
    ASSERT_EQ(snap.size(), 128);
    EXPECT_EQ(snap.left(8), "08301200");
    EXPECT_EQ(snap.mid(8, 2), "07");
    EXPECT_EQ(snap.mid(28 * 2, 8), "13301900");
    EXPECT_EQ(snap.mid(112, 7), "0100000");
    EXPECT_EQ(snap.mid(119), "120050700");

    const QString timeness = s.Timeness();
    // Unlike the snapshot, this goes day by day with both periods together: 7 * 16 digits. It is
    // the form in which a non-stop day's own times are replaced.
    ASSERT_EQ(timeness.size(), 112);
    EXPECT_EQ(timeness.left(16), "0830120013301900");
    EXPECT_EQ(timeness.mid(16, 16), "0000235923590000");  // non-stop Tuesday
    EXPECT_EQ(s.TimeStop(), "2005");
    EXPECT_EQ(s.TimeStart(), "0700");
    s.switchOff = false;
    // With the switch-off disabled both times read 2400, whatever the fields hold.
    EXPECT_EQ(s.TimeStop(), "2400");
    EXPECT_EQ(s.TimeStart(), "2400");
    s.switchOff = true;

    WeeklySchedule loaded;
    ASSERT_TRUE(loaded.loadSnapshot(snap));
    EXPECT_EQ(loaded.snapshot(), snap);
    IniFile ini(home.file("davavazo.ini"));
    ASSERT_TRUE(loaded.writeSettings(ini));
    EXPECT_EQ(WeeklySchedule::fromSettings(IniFile(home.file("davavazo.ini"))).snapshot(), snap);
    EXPECT_EQ(IniFile(home.file("davavazo.ini")).readString(u"time", u"non-stop2", {}), "1");
    EXPECT_FALSE(loaded.loadSnapshot("too short"));
}

// An arrow key steps one field like a spin box, and a value chosen from the
// field's list does the same: the other days and the day's earlier times
// never change; later times rise only as far as the new one, and a time is
// never set below the one before it.
TEST(OpeningHours, AStepChangesItsFieldAndRaisesLaterTimesOnlyAsNeeded) {
    const struct {
        const char* name;
        int period, slot, value;
        const char* expected;  // Monday afterwards
    } cases[] = {
        {"first start hour down", 1, 0, 8, "08:00 12:30 14:00 19:30"},
        {"first start hour up, still before its end", 1, 0, 11, "11:00 12:30 14:00 19:30"},
        {"first start hour past its end: the end follows", 1, 0, 13, "13:00 13:00 14:00 19:30"},
        {"first start hour past both periods", 1, 0, 21, "21:00 21:00 21:00 21:00"},
        {"first end minute", 1, 3, 45, "09:00 12:45 14:00 19:30"},
        {"first end hour below its start: held at the start", 1, 2, 8, "09:00 09:00 14:00 19:30"},
        {"first end hour 18: the second period starts then, its end stays", 1, 2, 18,
         "09:00 18:30 18:30 19:30"},
        {"second start hour below the first end: held there", 2, 0, 11, "09:00 12:30 12:30 19:30"},
        {"second end minute down", 2, 3, 25, "09:00 12:30 14:00 19:25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WeeklySchedule s;
        for (int d = 1; d <= 7; ++d)
            setDay(s, d, "09:00", "12:30", "14:00", "19:30");
        const WeeklySchedule before = s;
        WeeklySchedule picked = s;
        ASSERT_TRUE(s.step(WeeklySchedule::fieldNumber(1, c.period, c.slot), c.value));
        EXPECT_EQ(day(s, 1), c.expected);
        ASSERT_TRUE(picked.pick(WeeklySchedule::fieldNumber(1, c.period, c.slot), c.value));
        EXPECT_EQ(picked.snapshot(), s.snapshot());
        for (int d = 2; d <= 7; ++d)
            EXPECT_EQ(day(s, d), day(before, d));
    }
    // The switch-off time follows the latest end of the week.
    WeeklySchedule s;
    setDay(s, 3, "09:00", "12:00", "14:00", "19:30");
    s.recomputeSwitchOff();
    ASSERT_TRUE(s.step(WeeklySchedule::fieldNumber(3, 2, 2), 20));
    EXPECT_EQ(s.offHour + ":" + s.offMinute, "20:30");
    // A day whose fields are not numbers is left alone.
    s.field(1) = "x";
    EXPECT_FALSE(s.step(2, 5));
    EXPECT_EQ(s.field(2), "00");
}
