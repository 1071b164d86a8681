// SPDX-License-Identifier: GPL-3.0-or-later
#include "rota/rota.h"

#include <gtest/gtest.h>

using namespace lc;

namespace {

// Monday 14 December 2026, noon in Brussels: the pharmacy's computer.
const QTimeZone kZone("Europe/Brussels");
// The reading takes this moment as an argument, so no result depends on the day the tests run.
// Noon matters: the turn that ended at 11:00 today is already over, while the one from 08:00 to
// 20:00 is still under way and must be kept with its original start.
const QDateTime kNow(QDate(2026, 12, 14), QTime(12, 0), kZone);

QByteArray calendar(const QByteArray& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//rota//EN\r\n" + events + "END:VCALENDAR\r\n";
}

// The counter gives each event its own UID, so events put side by side are separate turns and not
// versions of one. Where a test needs two entries with the same UID, such as a series and its
// changed turn, it writes them out by hand. The body starts on the event's fourth line.
QByteArray event(const QByteArray& body) {
    static int uid = 0;
    return "BEGIN:VEVENT\r\nUID:turn-" + QByteArray::number(++uid) + "\r\nDTSTAMP:20261201T000000Z\r\n" + body +
           "END:VEVENT\r\n";
}

// The 0xDD payload, written out: per row the start and the end as
// YYYYMMDDHHMM; an unused row repeats its start.
struct Case {
    // This becomes part of the test's name, so it must be unique and hold only characters that
    // GoogleTest accepts there.
    const char* name;
    QByteArray events;
    std::vector<const char*> periods;  // "dd-MM-yyyy HH:mm – dd-MM-yyyy HH:mm"
    // Three rows of 24 digits, 72 in all, however few periods there are.
    const char* payload;
    int notes = 0;  // sentences about rounding, joining, leaving out
};

// "Eastern" is not a zone name of the time zone database, so the event that uses it depends on
// this block. In December the offset is -0500: 13:00 there is 18:00 UTC and 19:00 in Brussels, and
// the 14 hours of its DURATION end at 09:00.
const QByteArray kVTimezoneNewYork =
    "BEGIN:VTIMEZONE\r\nTZID:Eastern\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
    "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

// The payloads also fix what an unused row holds: the end of the last period, or midnight of the
// current day when there is none. In the rounding case 19:02:30 goes down to 19:00, 08:58 up to
// 09:00 and 23:59 up to midnight of the next day, while 19:10 stays; hence three notes.
std::vector<Case> cases() {
    return {
        {"PastTurnsAreSkippedAndAnOngoingOneKept",
         event("DTSTART:20261201T190000\r\nDTEND:20261202T090000\r\n") +          // over
             event("DTSTART:20261213T190000\r\nDTEND:20261214T110000\r\n") +      // ended an hour ago
             event("DTSTART:20261214T080000\r\nDTEND:20261214T200000\r\n") +      // under way
             event("DTSTART:20261220T190000\r\nDTEND:20261221T090000\r\n"),
         {"14-12-2026 08:00 – 14-12-2026 20:00", "20-12-2026 19:00 – 21-12-2026 09:00"},
         "202612140800202612142000" "202612201900202612210900" "202612210900202612210900"},
        {"AWeeklyRuleGivesTheNextThreeTurns",
         event("DTSTART:20261104T190000\r\nDTEND:20261105T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=WE\r\n"),
         {"16-12-2026 19:00 – 17-12-2026 09:00", "23-12-2026 19:00 – 24-12-2026 09:00",
          "30-12-2026 19:00 – 31-12-2026 09:00"},
         "202612161900202612170900" "202612231900202612240900" "202612301900202612310900",
         1},  // the fourth is for a later send
        {"AnExceptionAndAChangedTurnAreHonoured",
         "BEGIN:VEVENT\r\nUID:weekly\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261104T190000\r\n"
         "DTEND:20261105T090000\r\nRRULE:FREQ=WEEKLY;COUNT=10\r\nEXDATE:20261216T190000\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:weekly\r\nDTSTAMP:20261201T000000Z\r\nRECURRENCE-ID:20261223T190000\r\n"
         "DTSTART:20261223T200000\r\nDTEND:20261224T100000\r\nEND:VEVENT\r\n",
         {"23-12-2026 20:00 – 24-12-2026 10:00", "30-12-2026 19:00 – 31-12-2026 09:00",
          "06-01-2027 19:00 – 07-01-2027 09:00"},
         "202612232000202612241000" "202612301900202612310900" "202701061900202701070900"},
        {"ACountedRuleEndsAndACancelledTurnIsNone",
         event("DTSTART:20261210T190000\r\nDTEND:20261211T090000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n") +
             event("STATUS:CANCELLED\r\nDTSTART:20261222T190000\r\nDTEND:20261223T090000\r\n"),
         {"17-12-2026 19:00 – 18-12-2026 09:00"},
         "202612171900202612180900" "202612180900202612180900" "202612180900202612180900"},
        {"TimeZonesAreTheCrosssWallClock",
         // 13:00 in New York is 19:00 in Brussels; 18:00 UTC is 19:00 in winter.
         event("DTSTART;TZID=America/New_York:20261215T130000\r\nDTEND;TZID=America/New_York:20261216T030000\r\n") +
             event("DTSTART:20261217T180000Z\r\nDTEND:20261218T080000Z\r\n") +
             kVTimezoneNewYork +
             event("DTSTART;TZID=Eastern:20261218T130000\r\nDURATION:PT14H\r\n"),
         {"15-12-2026 19:00 – 16-12-2026 09:00", "17-12-2026 19:00 – 18-12-2026 09:00",
          "18-12-2026 19:00 – 19-12-2026 09:00"},
         "202612151900202612160900" "202612171900202612180900" "202612181900202612190900"},
        {"AnAllDayTurnRunsFromMidnightTo2355OfItsLastDay",
         event("DTSTART;VALUE=DATE:20261219\r\nDTEND;VALUE=DATE:20261221\r\n") +
             event("DTSTART;VALUE=DATE:20261225\r\n"),
         {"19-12-2026 00:00 – 20-12-2026 23:55", "25-12-2026 00:00 – 25-12-2026 23:55"},
         "202612190000202612202355" "202612250000202612252355" "202612252355202612252355"},
        {"MinutesOffTheStepsAreRoundedOutwardsAndSaid",
         event("SUMMARY:Garde\r\nDTSTART:20261215T190230\r\nDTEND:20261216T085800\r\n") +
             event("DTSTART:20261220T191000\r\nDTEND:20261220T235900\r\n"),
         {"15-12-2026 19:00 – 16-12-2026 09:00", "20-12-2026 19:10 – 21-12-2026 00:00"},
         "202612151900202612160900" "202612201910202612210000" "202612210000202612210000",
         3},
        {"TurnsThatTouchAreOnePeriod",
         event("DTSTART;VALUE=DATE:20261219\r\n") + event("DTSTART;VALUE=DATE:20261220\r\n") +
             event("DTSTART:20261221T000000\r\nDTEND:20261221T090000\r\n"),
         {"19-12-2026 00:00 – 21-12-2026 09:00"},
         "202612190000202612210900" "202612210900202612210900" "202612210900202612210900",
         2},
        {"ARuleTooLongToFollowIsSaid",  // every minute since 1 November: the first 20000 turns end on the 14th
         event("DTSTART:20261101T000000\r\nDTEND:20261101T000100\r\nRRULE:FREQ=MINUTELY\r\n"),
         {},
         "202612140000202612140000" "202612140000202612140000" "202612140000202612140000",
         1},
        {"NoTurnAheadLeavesEveryRowUnused",
         event("DTSTART:20261201T190000\r\nDTEND:20261202T090000\r\n"),
         {},
         "202612140000202612140000" "202612140000202612140000" "202612140000202612140000"},
    };
}

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of Case. Without it
// a failure would print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class RotaCases : public ::testing::TestWithParam<Case> {};

TEST_P(RotaCases, GiveThePeriodsAndPayload) {
    const Case& c = GetParam();
    rota::Reading r;
    QString error;
    // Asserted rather than expected, since the periods and notes checked below mean nothing after
    // a refused calendar.
    ASSERT_TRUE(rota::readCalendar(calendar(c.events), kNow, kZone, &r, &error)) << qPrintable(error);
    QStringList got;
    for (const rota::Period& p : r.next)
        got << rota::periodText(p);
    QStringList want;
    // The expected texts hold a dash outside ASCII, so they must be read as UTF-8.
    for (const char* p : c.periods)
        want << QString::fromUtf8(p);
    EXPECT_EQ(got, want);
    // The date is what fills the rows when no period is left: for 14 December each becomes
    // 202612140000 twice.
    EXPECT_EQ(SpecialDays::fromPeriods(r.next, kNow.date()).Timeness(), QLatin1String(c.payload));
    EXPECT_EQ(r.notes.size(), c.notes) << qPrintable(r.notes.join(u'\n'));
}

// The generator replaces the default numbering, so a failing calendar is reported by its name and
// can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Calendars, RotaCases, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rota, AMalformedCalendarIsRefusedNamingItsLine) {
    struct Bad {
        QByteArray text;
        const char* says;
    };
    const Bad bad[] = {
        {calendar(event("DTSTART:20261215T190000\r\nDTEND:2026121 6T090000\r\n")), "line 8 "},
        {calendar(event("DTSTART:20261215T190000\r\nRRULE:FREQ=WEEKLY;COUNT=x\r\n")), "line 8 "},
        {calendar(event("DTEND:20261215T190000\r\n")), "line 4: an event without a start"},
        {calendar(event("DTSTART:20261215T190000\r\nDTEND:20261214T190000\r\n")), "line 4: an event that ends before"},
        {calendar(event("DTSTART;TZID=Mars/Olympus:20261215T190000\r\n")), "line 4: the time zone Mars/Olympus"},
        {calendar(event("DTSTART:20261215T190000\r\n")).replace("END:VCALENDAR\r\n", ""), "the calendar ends before"},
        {"Subject: not a calendar\r\n", "line 1: not a calendar"},
        {"", "empty"},
    };
    for (const Bad& b : bad) {
        rota::Reading r;
        // A mark to show that a refusal leaves the caller's reading as it was, with no half-read
        // result in it.
        r.notes << "untouched";
        QString error;
        EXPECT_FALSE(rota::readCalendar(b.text, kNow, kZone, &r, &error)) << b.says;
        EXPECT_TRUE(error.contains(QLatin1String(b.says))) << qPrintable(error) << " / " << b.says;
        EXPECT_EQ(r.notes, QStringList{"untouched"});
    }
}

TEST(Rota, AFoldedLineIsOneLineAndLaterLinesKeepTheirNumbers) {
    const QByteArray text = calendar(event("SUMMARY:Garde de\r\n  nuit\r\nDTSTART:20261215T190000\r\n"
                                           "DTEND:20261216T090000\r\nRRULE:FREQ=DAILY;COUNT=x\r\n"));
    rota::Reading r;
    QString error;
    EXPECT_FALSE(rota::readCalendar(text, kNow, kZone, &r, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("line 11 "))) << qPrintable(error);
}

}  // namespace
