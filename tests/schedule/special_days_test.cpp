// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/special_days.h"
#include "settings/ini_file.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace lc;
using lc::test::TempHome;

namespace {
const QDate kToday(2026, 12, 12);

SpecialDays rows() {
    SpecialDays s(kToday);
    const QDate d[6] = {{2027, 1, 5}, {2027, 1, 6}, {2027, 2, 1}, {2027, 2, 2}, {2027, 3, 1}, {2027, 3, 3}};
    for (int i = 0; i < 6; ++i)
        s.dates[size_t(i)] = d[i];
    return s;
}
}  // namespace

TEST(SpecialDays, OrderingPushesLaterEntriesOnly) {
    SpecialDays s = rows();
    // Row 1's start moves past row 2: row 1's end and row 2 follow, row 3 stays.
    s.dates[0] = QDate(2027, 2, 10);
    s.times[0] = "08";
    s.times[1] = "30";
    s.reorderFrom(1);
    EXPECT_EQ(s.dates[1], QDate(2027, 2, 10));
    EXPECT_EQ(s.dates[2], QDate(2027, 2, 10));
    EXPECT_EQ(s.dates[3], QDate(2027, 2, 10));
    EXPECT_EQ(s.times[6], "08");  // row 2 start hour took row 1's time
    EXPECT_EQ(s.dates[4], QDate(2027, 3, 1));
    // An earlier change never moves earlier entries back.
    SpecialDays t = rows();
    t.dates[2] = QDate(2027, 1, 1);
    t.reorderFrom(3);
    EXPECT_EQ(t.dates[0], QDate(2027, 1, 5));
    EXPECT_EQ(t.dates[1], QDate(2027, 1, 6));
    EXPECT_EQ(t.dates[2], QDate(2027, 1, 6));  // pulled up to the end of row 1
    EXPECT_EQ(t.orderKey(1), "2701050000");
}

// A start time chosen from its list leaves the row's end where it was
// unless the start passes it.
TEST(SpecialDays, APickedStartTimeMovesItsEndOnlyWhenItPassesIt) {
    SpecialDays s = rows();  // 00:00 to 23:55 each row
    s.pickTime(1, "10");
    EXPECT_EQ(s.times[0] + s.times[1] + s.times[2] + s.times[3], "10002355");
    SpecialDays same = rows();
    same.dates[1] = same.dates[0];
    same.times[2] = "09";
    same.pickTime(1, "10");  // past its end on the same day: the end follows
    EXPECT_EQ(same.times[2] + same.times[3], "1000");
}

// A date moved forward pushes the later entries by whole days, keeping
// their times of day: a period that lasted some time still does.
TEST(SpecialDays, ADateMovedForwardCollapsesNoPeriod) {
    SpecialDays s = rows();
    s.times = {"19", "00", "09", "00", "19", "00", "23", "55", "08", "00", "08", "00"};
    s.unused[2] = true;
    // Row 1: 05-01 19:00 to 06-01 09:00; row 2: 01-02 19:00 to 02-02 23:55.
    s.setDate(1, QDate(2027, 2, 1));           // row 1 now starts on row 2's first day
    EXPECT_EQ(s.dates[1], QDate(2027, 2, 2));  // its end: 09:00 the next day
    EXPECT_EQ(s.times[2] + s.times[3], "0900");
    EXPECT_EQ(s.dates[2], QDate(2027, 2, 2));  // row 2 starts after it, at its own 19:00
    EXPECT_EQ(s.times[4] + s.times[5], "1900");
    EXPECT_EQ(s.dates[3], QDate(2027, 2, 2));
    EXPECT_EQ(s.times[6] + s.times[7], "2355");
    EXPECT_EQ(s.periods().size(), 2u);
    // An end that starts and ends at the same time of day keeps its day's length.
    SpecialDays day = rows();
    day.times = {"19", "00", "19", "00", "00", "00", "23", "55", "00", "00", "23", "55"};
    day.setDate(1, QDate(2027, 1, 6));
    EXPECT_EQ(day.dates[1], QDate(2027, 1, 7));
    // Earlier entries never move; an end typed before its start is brought up once finished.
    SpecialDays back = rows();
    back.setDate(2, QDate(2027, 1, 1));
    EXPECT_EQ(back.dates[0], QDate(2027, 1, 5));
    EXPECT_EQ(back.dates[1], QDate(2027, 1, 1));
    back.holdDate(2);
    EXPECT_EQ(back.dates[1], QDate(2027, 1, 5));
    EXPECT_EQ(back.times[2] + back.times[3], "2355");
}

TEST(SpecialDays, PayloadRepeatsTheStartOfAnUnusedRow) {
    SpecialDays s = rows();
    s.times = {"08", "00", "20", "00", "09", "30", "18", "00", "10", "15", "12", "45"};
    s.unused[2] = true;
    const QString t = s.Timeness();
    ASSERT_EQ(t.size(), 72);
    EXPECT_EQ(t.left(24), "202701050800202701062000");
    EXPECT_EQ(t.mid(48), "202703011015202703011015");
    const QString snap = s.snapshot();
    ASSERT_EQ(snap.size(), 87);
    EXPECT_EQ(snap.left(10), "05-01-2027");
    EXPECT_EQ(snap.mid(60, 4), "0800");
    EXPECT_EQ(snap.right(3), "001");
    SpecialDays back(kToday);
    ASSERT_TRUE(back.loadSnapshot(snap));
    EXPECT_EQ(back.snapshot(), snap);
}

TEST(SpecialDays, DateReadFailures) {
    TempHome home;
    // No section: the default "2012-02-10" does not read as dd-MM-yyyy.
    SpecialDays s = rows();
    QString failure;
    EXPECT_FALSE(s.loadSettings(IniFile(home.file("none.ini")), kToday, &failure));
    EXPECT_EQ(failure, "dd-MM-yyyy");
    EXPECT_EQ(s.dates[0], QDate(2027, 1, 5));  // kept

    // A bad third date: the first two are loaded, the rest keep their values.
    home.write("d.ini",
               "[time]\nSpecialTimeYear1=01-01-2020\nSpecialTimeYear2=20-01-2027\n"
               "SpecialTimeYear3=2027/02/01\nSpecialTime1=07\n");
    SpecialDays t = rows();
    EXPECT_FALSE(t.loadSettings(IniFile(home.file("d.ini")), kToday, &failure));
    EXPECT_EQ(t.dates[0], kToday);  // a past date becomes today
    EXPECT_EQ(t.dates[1], QDate(2027, 1, 20));
    EXPECT_EQ(t.dates[2], QDate(2027, 2, 1));
    EXPECT_EQ(t.times[0], "00");

    // Snapshots: without "-" ignored; a bad date reports the snapshot.
    SpecialDays u = rows();
    EXPECT_FALSE(u.loadSnapshot(""));
    EXPECT_FALSE(u.loadSnapshot("xx-yy-zzzz" + QString(77, '0'), &failure));
    EXPECT_TRUE(failure.startsWith("time:xx-yy-zzzz"));
    EXPECT_TRUE(failure.endsWith("\ndd-MM-yyyy"));

    // Written dates read back without a message.
    IniFile ini(home.file("w.ini"));
    ASSERT_TRUE(rows().writeSettings(ini));
    SpecialDays v(kToday);
    EXPECT_TRUE(v.loadSettings(IniFile(home.file("w.ini")), kToday, &failure));
    EXPECT_EQ(v.snapshot(), rows().snapshot());
}

// An arrow key steps one time field: unlike a pick, a start never copies
// into its end; a later entry moves only when the step passes it.
TEST(SpecialDays, AStepChangesItsFieldAndPushesLaterEntriesOnlyAsNeeded) {
    SpecialDays s = rows();
    for (int j = 1; j <= 12; ++j)
        s.times[size_t(j - 1)] = j % 2 ? "10" : "00";
    s.times[2] = "18";  // row 1 ends 06-01 18:00
    const SpecialDays before = s;
    s.stepTime(1, "11");  // row 1 start hour up
    EXPECT_EQ(s.times[0], "11");
    EXPECT_EQ(s.times[2], "18");  // its end stays
    for (int j = 2; j <= 12; ++j)
        EXPECT_EQ(s.times[size_t(j - 1)], before.times[size_t(j - 1)]) << j;
    // Two entries on one day: a start stepped past its end pushes the end.
    SpecialDays same = rows();
    same.dates[1] = same.dates[0];
    same.times[0] = "10";
    same.times[2] = "12";
    same.stepTime(1, "13");
    EXPECT_EQ(same.times[0], "13");
    EXPECT_EQ(same.times[2], "13");
    // An end stepped before its start is held at the start.
    same.stepTime(3, "09");
    EXPECT_EQ(same.times[2], "13");
}

TEST(SpecialDays, ThePeriodsHeldAreTheUsedRowsThatLastSomeTime) {
    using P = SpecialDays::Period;
    const P night{{2026, 12, 16}, {19, 0}, {2026, 12, 17}, {9, 0}};
    const P minute{{2026, 12, 20}, {8, 0}, {2026, 12, 20}, {8, 5}};
    SpecialDays d = SpecialDays::fromPeriods({night, minute}, kToday);
    EXPECT_EQ(d.snapshot(),
              "16-12-202617-12-202620-12-202620-12-202620-12-202620-12-2026"
              "190009000800080508050805"
              "001");
    EXPECT_EQ(d.periods(), (std::vector<P>{night, minute}));
    // A used row that ends where it starts holds nothing; an unused one neither.
    d.times[6] = "08";
    d.times[7] = "00";
    EXPECT_EQ(d.periods(), std::vector<P>{night});
    d.unused[0] = true;
    EXPECT_TRUE(d.periods().empty());
    EXPECT_TRUE(SpecialDays::fromPeriods({}, kToday).periods().empty());
}
