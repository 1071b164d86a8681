// SPDX-License-Identifier: GPL-3.0-or-later
#include "rota/rota.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

using namespace lc;

namespace {

// Monday 14 December 2026, noon in Brussels: the pharmacy's computer.
const QTimeZone kZone("Europe/Brussels");
// A fixed instant, so the expected periods do not depend on the day the tests run. Noon here is
// 11:00 UTC. A turn that ended at 11:00 local time is already over, while one running from 08:00
// to 20:00 is under way and counts as the first period.
const QDateTime kNow(QDate(2026, 12, 14), QTime(12, 0), kZone);

QByteArray calendar(const QByteArray& events) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//rota//EN\r\n" + events + "END:VCALENDAR\r\n";
}

QByteArray event(const QByteArray& body) {
    // A new UID per call keeps the events of one calendar apart. Cases that need two VEVENTs with
    // the same UID, such as a changed turn or a higher SEQUENCE, write them out by hand instead of
    // calling this.
    static int uid = 0;
    return "BEGIN:VEVENT\r\nUID:turn-" + QByteArray::number(++uid) + "\r\nDTSTAMP:20261201T000000Z\r\n" +
           body + "END:VEVENT\r\n";
}

// The 0xDD payload, written out: per row the start and the end as
// YYYYMMDDHHMM; an unused row repeats its start.
struct Case {
    // Becomes the last part of the test's name, so it must be unique within the list and hold
    // nothing but letters, digits and underscores, as GoogleTest requires.
    const char* name;
    // Everything between the calendar's header and its END line. It may also hold a VTIMEZONE or a
    // calendar property such as X-WR-TIMEZONE, not just events.
    QByteArray events;
    // Compared as a whole list, so order and number count too. An empty list means that no turn
    // lies ahead.
    std::vector<const char*> periods;  // "dd-MM-yyyy HH:mm – dd-MM-yyyy HH:mm"
    // The adjacent literals join into 72 digits: three rows of 24. A row left over after the last
    // period holds that period's end twice, so a last turn ending 21/12/2026 09:00 is followed by
    // 202612210900202612210900. With no period at all, the three rows hold midnight of the current
    // day.
    const char* payload;
    // The count must match exactly. A case that leaves it out therefore also asserts that the
    // reader had nothing to say.
    int notes = 0;  // sentences about rounding, joining, leaving out
};

// "Eastern" is not a name the system's zone database would supply, so the offsets must come from
// these rules. On 18 December the standard offset of -0500 holds: 13:00 is 18:00 UTC, which is
// 19:00 in Brussels. Falling back to the cross's own time would give 13:00 and fail the case.
const QByteArray kVTimezoneNewYork =
    "BEGIN:VTIMEZONE\r\nTZID:Eastern\r\n"
    "BEGIN:STANDARD\r\nDTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\n"
    "TZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nEND:STANDARD\r\n"
    "BEGIN:DAYLIGHT\r\nDTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\n"
    "TZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n";

// The table behind RotaCases, all of it relative to kNow: moving that instant changes which turns
// are past and so the periods, payloads and notes. Exceptions still use up a COUNT: ten weekly
// turns from 4 November end on 6 January, although 16 December is excluded and 23 December is
// moved.
std::vector<Case> cases() {
    // Notes add up per event handled. Three touching turns joined into one period give two;
    // 19:02:30 to 19:00, 08:58 to 09:00 and 23:59 to midnight give three. Turns beyond the third
    // period give one: in EveryRuleAndRdateCount the monthly rule's 1 January is left over. There
    // the RDATE with a period keeps its own two hours, while the plain one takes the event's
    // single hour.
    return {
        {"PastTurnsAreSkippedAndAnOngoingOneKept",
         event("DTSTART:20261201T190000\r\nDTEND:20261202T090000\r\n") +      // over
             event("DTSTART:20261213T190000\r\nDTEND:20261214T110000\r\n") +  // ended an hour ago
             event("DTSTART:20261214T080000\r\nDTEND:20261214T200000\r\n") +  // under way
             event("DTSTART:20261220T190000\r\nDTEND:20261221T090000\r\n"),
         {"14/12/2026 08:00 – 14/12/2026 20:00", "20/12/2026 19:00 – 21/12/2026 09:00"},
         "202612140800202612142000"
         "202612201900202612210900"
         "202612210900202612210900"},
        {"AWeeklyRuleGivesTheNextThreeTurns",
         event("DTSTART:20261104T190000\r\nDTEND:20261105T090000\r\nRRULE:FREQ=WEEKLY;BYDAY=WE\r\n"),
         {"16/12/2026 19:00 – 17/12/2026 09:00", "23/12/2026 19:00 – 24/12/2026 09:00",
          "30/12/2026 19:00 – 31/12/2026 09:00"},
         "202612161900202612170900"
         "202612231900202612240900"
         "202612301900202612310900",
         1},  // the fourth is for a later send
        {"AnExceptionAndAChangedTurnAreHonoured",
         "BEGIN:VEVENT\r\nUID:weekly\r\nDTSTAMP:20261201T000000Z\r\nDTSTART:20261104T190000\r\n"
         "DTEND:20261105T090000\r\nRRULE:FREQ=WEEKLY;COUNT=10\r\nEXDATE:20261216T190000\r\nEND:VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:weekly\r\nDTSTAMP:20261201T000000Z\r\nRECURRENCE-ID:20261223T190000\r\n"
         "DTSTART:20261223T200000\r\nDTEND:20261224T100000\r\nEND:VEVENT\r\n",
         {"23/12/2026 20:00 – 24/12/2026 10:00", "30/12/2026 19:00 – 31/12/2026 09:00",
          "06/01/2027 19:00 – 07/01/2027 09:00"},
         "202612232000202612241000"
         "202612301900202612310900"
         "202701061900202701070900"},
        {"ACountedRuleEndsAndACancelledTurnIsNone",
         event("DTSTART:20261210T190000\r\nDTEND:20261211T090000\r\nRRULE:FREQ=WEEKLY;COUNT=2\r\n") +
             event("STATUS:CANCELLED\r\nDTSTART:20261222T190000\r\nDTEND:20261223T090000\r\n"),
         {"17/12/2026 19:00 – 18/12/2026 09:00"},
         "202612171900202612180900"
         "202612180900202612180900"
         "202612180900202612180900"},
        {"TimeZonesAreTheCrosssWallClock",
         // 13:00 in New York is 19:00 in Brussels; 18:00 UTC is 19:00 in winter.
         event("DTSTART;TZID=America/New_York:20261215T130000\r\nDTEND;TZID=America/"
               "New_York:20261216T030000\r\n") +
             event("DTSTART:20261217T180000Z\r\nDTEND:20261218T080000Z\r\n") + kVTimezoneNewYork +
             event("DTSTART;TZID=Eastern:20261218T130000\r\nDURATION:PT14H\r\n"),
         {"15/12/2026 19:00 – 16/12/2026 09:00", "17/12/2026 19:00 – 18/12/2026 09:00",
          "18/12/2026 19:00 – 19/12/2026 09:00"},
         "202612151900202612160900"
         "202612171900202612180900"
         "202612181900202612190900"},
        {"AnAllDayTurnRunsFromMidnightTo2355OfItsLastDay",
         event("DTSTART;VALUE=DATE:20261219\r\nDTEND;VALUE=DATE:20261221\r\n") +
             event("DTSTART;VALUE=DATE:20261225\r\n"),
         {"19/12/2026 00:00 – 20/12/2026 23:55", "25/12/2026 00:00 – 25/12/2026 23:55"},
         "202612190000202612202355"
         "202612250000202612252355"
         "202612252355202612252355"},
        {"MinutesOffTheStepsAreRoundedOutwardsAndSaid",
         event("SUMMARY:Garde\r\nDTSTART:20261215T190230\r\nDTEND:20261216T085800\r\n") +
             event("DTSTART:20261220T191000\r\nDTEND:20261220T235900\r\n"),
         {"15/12/2026 19:00 – 16/12/2026 09:00", "20/12/2026 19:10 – 21/12/2026 00:00"},
         "202612151900202612160900"
         "202612201910202612210000"
         "202612210000202612210000",
         3},
        {"TurnsThatTouchAreOnePeriod",
         event("DTSTART;VALUE=DATE:20261219\r\n") + event("DTSTART;VALUE=DATE:20261220\r\n") +
             event("DTSTART:20261221T000000\r\nDTEND:20261221T090000\r\n"),
         {"19/12/2026 00:00 – 21/12/2026 09:00"},
         "202612190000202612210900"
         "202612210900202612210900"
         "202612210900202612210900",
         2},
        {"TheEndIsTakenInItsOwnZone",  // 08:00 UTC is 09:00 in Brussels
         event("DTSTART;TZID=Europe/Brussels:20261215T190000\r\nDTEND:20261216T080000Z\r\n"),
         {"15/12/2026 19:00 – 16/12/2026 09:00"},
         "202612151900202612160900"
         "202612160900202612160900"
         "202612160900202612160900"},
        {"ADailyRuleBegunIn1970GivesTodaysTurn",
         event("DTSTART:19700101T190000\r\nDTEND:19700102T070000\r\nRRULE:FREQ=DAILY\r\n"),
         {"14/12/2026 19:00 – 15/12/2026 07:00", "15/12/2026 19:00 – 16/12/2026 07:00",
          "16/12/2026 19:00 – 17/12/2026 07:00"},
         "202612141900202612150700"
         "202612151900202612160700"
         "202612161900202612170700",
         1},
        {"EveryRuleAndRdateCount",  // New York is 6 hours behind Brussels in winter
         event("DTSTART;TZID=America/New_York:20261101T130000\r\nDTEND;TZID=America/"
               "New_York:20261101T140000\r\n"
               "RRULE:FREQ=MONTHLY;BYMONTHDAY=1\r\nRRULE:FREQ=YEARLY;BYMONTH=12;BYMONTHDAY=20\r\n"
               "RDATE;VALUE=PERIOD;TZID=America/New_York:20261217T130000/20261217T150000\r\n"
               "RDATE;TZID=America/New_York:20261218T130000\r\n"),
         {"17/12/2026 19:00 – 17/12/2026 21:00", "18/12/2026 19:00 – 18/12/2026 20:00",
          "20/12/2026 19:00 – 20/12/2026 20:00"},
         "202612171900202612172100"
         "202612181900202612182000"
         "202612201900202612202000",
         1},
        {"TheHigherSequenceOfAnEventCounts",
         "BEGIN:VEVENT\r\nUID:moved\r\nSEQUENCE:2\r\nDTSTART:20261217T190000\r\nDTEND:20261218T090000\r\nEND:"
         "VEVENT\r\n"
         "BEGIN:VEVENT\r\nUID:moved\r\nSEQUENCE:1\r\nDTSTART:20261216T190000\r\nDTEND:20261217T090000\r\nEND:"
         "VEVENT\r\n",
         {"17/12/2026 19:00 – 18/12/2026 09:00"},
         "202612171900202612180900"
         "202612180900202612180900"
         "202612180900202612180900"},
        {"ASkippedTimeIsReadWithTheOffsetBeforeAndATwiceOneIsTheFirst",
         // 02:30 on 28 March 2027 does not exist: 03:30. 02:30 on 31 October comes
         // twice: the first (summer time), so two hours later is 03:30 winter time.
         event("DTSTART;TZID=Europe/Brussels:20270328T023000\r\nDTEND;TZID=Europe/"
               "Brussels:20270328T090000\r\n") +
             event("DTSTART;TZID=Europe/Brussels:20271031T023000\r\nDURATION:PT2H\r\n"),
         {"28/03/2027 03:30 – 28/03/2027 09:00", "31/10/2027 02:30 – 31/10/2027 03:30"},
         "202703280330202703280900"
         "202710310230202710310330"
         "202710310330202710310330"},
        {"AFileZoneThatDoesNotReachTheDateGivesWayToTheComputers",
         // The file's Berlin keeps summer time only until 2019; Berlin still has it.
         "BEGIN:VTIMEZONE\r\nTZID:Europe/Berlin\r\n"
         "BEGIN:STANDARD\r\nDTSTART:19701025T030000\r\nRRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU;UNTIL="
         "20191027T010000Z\r\n"
         "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\n"
         "BEGIN:DAYLIGHT\r\nDTSTART:19700329T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU;UNTIL="
         "20190331T010000Z\r\n"
         "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n" +
             event("DTSTART;TZID=Europe/Berlin:20270701T190000\r\nDTEND;TZID=Europe/"
                   "Berlin:20270702T090000\r\n"),
         {"01/07/2027 19:00 – 02/07/2027 09:00"},
         "202707011900202707020900"
         "202707020900202707020900"
         "202707020900202707020900",
         1},
        {"TimesWithoutAZoneAreInTheCalendarsNamedOne",  // X-WR-TIMEZONE, as Google writes it
         "X-WR-TIMEZONE:America/New_York\r\n" +
             event("DTSTART:20261215T130000\r\nDTEND:20261215T150000\r\n") +
             event("DTSTART;VALUE=DATE:20261219\r\n"),
         {"15/12/2026 19:00 – 15/12/2026 21:00", "19/12/2026 00:00 – 19/12/2026 23:55"},
         "202612151900202612152100"
         "202612190000202612192355"
         "202612192355202612192355"},
        {"WhatCannotBeUsedIsPassedOverAndSaid",
         // An empty text, an unknown property, an alarm that does not read, a
         // broken event of 2010 and an unknown zone (read as the cross's time).
         event("SUMMARY:\r\nX-WR-ANYTHING:1\r\nDTSTART:20261215T190000\r\nDTEND:20261216T090000\r\n"
               "BEGIN:VALARM\r\nACTION:DISPLAY\r\nTRIGGER:soon\r\nEND:VALARM\r\n") +
             event("DTSTART:20100101T190000\r\nDTEND:2010010 2T090000\r\n") +
             event(
                 "DTSTART;TZID=Mars/Olympus:20261217T190000\r\nDTEND;TZID=Mars/Olympus:20261218T090000\r\n"),
         {"15/12/2026 19:00 – 16/12/2026 09:00", "17/12/2026 19:00 – 18/12/2026 09:00"},
         "202612151900202612160900"
         "202612171900202612180900"
         "202612180900202612180900",
         3},
        {"ARuleForADayNoMonthHasGivesNoMoreTurns",  // and is not searched for until the year 20000
         event("DTSTART:20261215T190000\r\nDTEND:20261216T090000\r\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY="
               "30\r\n") +
             event("DTSTART:20261217T190000\r\nDTEND:20261218T090000\r\nRRULE:FREQ=YEARLY;BYMONTH=4,6;"
                   "BYMONTHDAY=31\r\n"),
         {"15/12/2026 19:00 – 16/12/2026 09:00", "17/12/2026 19:00 – 18/12/2026 09:00"},
         "202612151900202612160900"
         "202612171900202612180900"
         "202612180900202612180900"},
        {"NoTurnAheadLeavesEveryRowUnused",
         event("DTSTART:20261201T190000\r\nDTEND:20261202T090000\r\n"),
         {},
         "202612140000202612140000"
         "202612140000202612140000"
         "202612140000202612140000"},
    };
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing case would be shown as a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Holds no state: a test gets its whole input from GetParam().
class RotaCases : public ::testing::TestWithParam<Case> {};

// One reading is checked three ways: the periods as text, the payload built from those same
// periods, and the number of notes. A wrong period therefore usually fails the first two together.
TEST_P(RotaCases, GiveThePeriodsAndPayload) {
    const Case& c = GetParam();
    rota::Reading r;
    QString error;
    // Asserted rather than expected, because after a refusal there is no reading worth comparing;
    // the reader's own error is printed instead.
    ASSERT_TRUE(rota::readCalendar(calendar(c.events), kNow, kZone, &r, &error)) << qPrintable(error);
    QStringList got;
    for (const rota::Period& p : r.next)
        got << rota::periodText(p);
    // Both sides are built as string lists so that one comparison covers order, number and
    // content, and a failure prints the two lists in full.
    QStringList want;
    // The dash between start and end is not ASCII: it takes three bytes in UTF-8, and reading them
    // as Latin-1 would give three wrong characters.
    for (const char* p : c.periods)
        want << QString::fromUtf8(p);
    EXPECT_EQ(got, want);
    // The date matters when there is no period to take a time from: the unused rows then read
    // 202612140000. The payload is digits alone, so Latin-1 is enough here.
    EXPECT_EQ(SpecialDays::fromPeriods(r.next, kNow.date()).Timeness(), QLatin1String(c.payload));
    // Just the number is compared, so notes can be reworded freely; their text is printed when the
    // number is off.
    EXPECT_EQ(r.notes.size(), c.notes) << qPrintable(r.notes.join(u'\n'));
}

// ValuesIn copies the cases, so the temporary list may go away. The last argument names the tests
// after Case::name instead of by index, which lets a single case be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Calendars, RotaCases, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Rota, AMalformedCalendarIsRefusedNamingItsLine) {
    struct Bad {
        // The whole calendar, unlike Case::events, because some entries damage the frame itself: a
        // missing END:VCALENDAR, a text that is no calendar, an empty one.
        QByteArray text;
        const char* says;
    };
    const Bad bad[] = {
        {calendar(event("DTSTART:20261215T190000\r\nDTEND:2026121 6T090000\r\n")), "line 8 "},
        {calendar(event("DTSTART:20261215T190000\r\nRRULE:FREQ=WEEKLY;COUNT=x\r\n")), "line 8 "},
        {calendar(event("DTSTART:20261215T190000\r\nDTEND:20261214T190000\r\n")),
         "line 4: an event that ends before"},
        {calendar(event("DTSTART:20261215T190000\r\nDURATION:P600W\r\n")),
         "line 4: an event that lasts more than"},
        // What would cost without end: a rule every second that never matches,
        // a zone that changes every second, a thousand rules every minute.
        {calendar(event("DTSTART:20261215T190000\r\nDTEND:20261215T190001\r\n"
                        "RRULE:FREQ=SECONDLY;BYMONTH=1;BYYEARDAY=366\r\n")),
         "line 4: the rule repeats every second"},
        {calendar("BEGIN:VTIMEZONE\r\nTZID:Fast\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                  "RRULE:FREQ=SECONDLY\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:"
                  "VTIMEZONE\r\n" +
                  event("DTSTART;TZID=Fast:20261215T190000\r\n")),
         "line 8: a time zone whose changes repeat"},
        {calendar([] {
             // Built by a lambda called on the spot, so that the thousand rules can sit in the
             // table as a single entry.
             QByteArray many;
             // The intervals run from 1 to 1000 minutes; an interval of 0 would not be a valid
             // rule and would test something else.
             for (int i = 0; i < 1000; ++i)
                 many += "RRULE:FREQ=MINUTELY;INTERVAL=" + QByteArray::number(i + 1) + "\r\n";
             return event("DTSTART:20261215T190000\r\nDTEND:20261215T190100\r\n" + many);
         }()),
         "line 4: the rule repeats every minute"},
        {calendar(event("DTSTART:20261215T190000\r\n")).replace("END:VCALENDAR\r\n", ""),
         "the calendar ends before"},
        {"Subject: not a calendar\r\n", "line 1: not a calendar"},
        {"", "empty"},
    };
    // The expected text is printed with both checks, since nothing else tells which entry of the
    // loop failed.
    for (const Bad& b : bad) {
        rota::Reading r;
        // Planted beforehand to show that a refused calendar leaves the caller's reading as it
        // was: notes cleared or added before the failure would show up below.
        r.notes << "untouched";
        QString error;
        EXPECT_FALSE(rota::readCalendar(b.text, kNow, kZone, &r, &error)) << b.says;
        EXPECT_TRUE(error.contains(QLatin1String(b.says))) << qPrintable(error) << " / " << b.says;
        EXPECT_EQ(r.notes, QStringList{"untouched"});
    }
}

// A line break followed by a space continues the line before it. The reader must join such lines,
// yet go on counting them as they stand in the file, so that its errors point to the right place.
TEST(Rota, AFoldedLineIsOneLineAndLaterLinesKeepTheirNumbers) {
    const QByteArray text =
        calendar(event("SUMMARY:Garde de\r\n  nuit\r\nDTSTART:20261215T190000\r\n"
                       "DTEND:20261216T090000\r\nRRULE:FREQ=DAILY;COUNT=x\r\n"));
    rota::Reading r;
    QString error;
    EXPECT_FALSE(rota::readCalendar(text, kNow, kZone, &r, &error));
    // Counting joined lines instead of physical ones would give 10 here.
    EXPECT_TRUE(error.startsWith(QLatin1String("line 11 "))) << qPrintable(error);
}

}  // namespace

namespace {

// Real exports (tests/data/rota/real/SOURCES.md), each read at an instant in
// Paris, against the periods written out.
struct RealExport {
    // Name within tests/data/rota/real. Its part before the first dot also goes into the test's
    // name.
    const char* file;
    // The trailing Z makes Qt parse it as UTC; without it the instant would be taken in the zone
    // of the machine running the tests.
    const char* now;  // UTC
    std::vector<const char*> periods;
};

// Prints the instant as well, because one file may be read at several.
void PrintTo(const RealExport& c, std::ostream* os) {
    *os << c.file << " at " << c.now;
}

class RealExports : public ::testing::TestWithParam<RealExport> {};

// Compares just the periods; payloads and notes are left to RotaCases.
TEST_P(RealExports, GiveTheirPeriods) {
    const RealExport& c = GetParam();
    rota::Reading r;
    QString error;
    // LEDCROSS_SOURCE_DIR must be defined by the build as a string literal, since it is joined to
    // the rest of the path at compile time.
    const QString path = QStringLiteral(LEDCROSS_SOURCE_DIR "/tests/data/rota/real/") + QLatin1String(c.file);
    // The reading zone decides what is past: 2020-04-01T21:00:00Z is 23:00 on 1 April in Paris, so
    // the all-day turn of 2 April still lies ahead and comes first.
    ASSERT_TRUE(rota::readCalendarFile(path, QDateTime::fromString(QLatin1String(c.now), Qt::ISODate),
                                       QTimeZone("Europe/Paris"), &r, &error))
        << qPrintable(error);
    QStringList got, want;
    for (const rota::Period& p : r.next)
        got << rota::periodText(p);
    for (const char* p : c.periods)
        want << QString::fromUtf8(p);
    EXPECT_EQ(got, want);
}

// The two google-dst.ics entries catch a fixed offset. A meeting at 08:15 in Chicago is at 15:15
// in Paris in November, seven hours apart, but at 14:15 on 15 March 2021: America had changed to
// summer time the day before, and Europe did so on 28 March.
INSTANTIATE_TEST_SUITE_P(
    Calendars, RealExports,
    ::testing::ValuesIn(std::vector<RealExport>{
        // An all-day bin collection moved from Thursday 16 to Friday 17 April.
        {"exchange-moved-all-day.ics",
         "2020-04-01T21:00:00Z",
         {"02/04/2020 00:00 – 02/04/2020 23:55", "09/04/2020 00:00 – 09/04/2020 23:55",
          "17/04/2020 00:00 – 17/04/2020 23:55"}},
        // Chicago meetings seen from Paris, before and after the two summer-time changes.
        {"google-dst.ics",
         "2020-11-16T13:00:00Z",
         {"16/11/2020 15:15 – 16/11/2020 15:30", "16/11/2020 17:15 – 16/11/2020 17:30",
          "16/11/2020 19:30 – 16/11/2020 19:45"}},
        {"google-dst.ics",
         "2021-03-13T12:00:00Z",
         {"15/03/2021 14:15 – 15/03/2021 14:30", "15/03/2021 16:15 – 15/03/2021 16:30",
          "15/03/2021 18:30 – 15/03/2021 18:45"}},
        {"google-moved.ics",
         "2023-08-08T02:00:00Z",
         {"08/08/2023 06:00 – 08/08/2023 07:00", "10/08/2023 00:00 – 10/08/2023 23:55",
          "14/08/2023 06:00 – 14/08/2023 07:00"}},
        {"khal-london.ics", "2014-04-09T12:00:00Z", {"09/04/2014 15:00 – 09/04/2014 20:00"}},
        {"khal-rrule-recuid.ics",
         "2014-06-30T04:00:00Z",
         {"30/06/2014 07:00 – 30/06/2014 12:00", "07/07/2014 09:00 – 07/07/2014 14:00",
          "14/07/2014 07:00 – 14/07/2014 12:00"}},
        {"thunderbird-moved.ics",
         "2019-03-18T02:00:00Z",
         {"18/03/2019 04:00 – 18/03/2019 05:00", "19/03/2019 04:00 – 19/03/2019 05:00",
          "20/03/2019 04:00 – 20/03/2019 05:00"}},
        {"zimbra-instances.ics",
         "2012-10-02T16:00:00Z",
         {"02/10/2012 19:00 – 02/10/2012 19:30", "05/11/2012 19:00 – 05/11/2012 19:30",
          "06/11/2012 19:00 – 06/11/2012 19:30"}},
    }),
    [](const auto& info) {
        std::string name = info.param.file;
        // The index keeps two readings of one file apart: google-dst.ics, listed second and third,
        // gives google_dst_1 and google_dst_2 once the hyphens are replaced.
        name = name.substr(0, name.find('.')) + "_" + std::to_string(info.index);
        // GoogleTest does not accept hyphens in a test's name.
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

// With a byte order mark, or as UTF-16, a calendar reads as in UTF-8.
TEST(Rota, AByteOrderMarkOrUtf16ReadsAlike) {
    // The accented letter makes the encodings differ in more than zero bytes, so a reader that
    // merely dropped those would not do.
    const QByteArray text =
        calendar(event("SUMMARY:Garde é\r\nDTSTART:20261215T190000\r\nDTEND:20261216T090000\r\n"));
    QStringDecoder utf8(QStringConverter::Utf8);
    const QString s = utf8(text);
    // The flag is needed: by default the encoder writes no mark, and nothing at the start of the
    // data would tell the two byte orders apart.
    QStringEncoder le(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder be(QStringConverter::Utf16BE, QStringEncoder::Flag::WriteBom);
    // UTF-8 with its mark, then UTF-16 in both byte orders, all three made from the same text and
    // expected to give the same period.
    for (const QByteArray& variant :
         {QByteArray("\xEF\xBB\xBF") + text, QByteArray(le(s)), QByteArray(be(s))}) {
        rota::Reading r;
        QString error;
        ASSERT_TRUE(rota::readCalendar(variant, kNow, kZone, &r, &error)) << qPrintable(error);
        // Must stop the test on failure, as the next check reads the first element.
        ASSERT_EQ(r.next.size(), 1u);
        EXPECT_EQ(rota::periodText(r.next[0]), QStringLiteral("15/12/2026 19:00 – 16/12/2026 09:00"));
    }
}

// A calendar rewritten in place while it is read gives one version or the
// other, or is refused: never a mix of both.
TEST(Rota, AFileRewrittenWhileReadIsReadWholeOrRefused) {
    // Declared before the writer thread and removed with its content when the test ends, after the
    // thread has been joined.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("rota.ics"));
    // Two versions of one length; their halves mixed give a turn of neither.
    QByteArray padding(64 * 1024, 'x');
    // Both events of a version have the same start and end, so a whole version reads as one
    // period. The padding puts more than 64 KiB between the two pairs of dates: a file caught half
    // rewritten has one turn from each version, and reads as two periods.
    const auto version = [&](const char* start, const char* end) {
        return calendar(
            event("X-PAD:" + padding + "\r\nDTSTART:" + start + "\r\nDTEND:" + end + "\r\n") +
            event(QByteArray("X-PAD:") + padding + "\r\nDTSTART:" + start + "\r\nDTEND:" + end + "\r\n"));
    };
    const QByteArray a = version("20261215T190000", "20261216T090000");
    const QByteArray b = version("20261217T190000", "20261218T090000");
    // The writer overwrites without shortening the file, so a shorter version would keep the tail
    // of the longer one. The UID counter could cause this by gaining a digit between the two
    // calls, for example from 9 to 10.
    ASSERT_EQ(a.size(), b.size());
    {
        // The inner scope closes the file, and so writes it out, before the writer thread starts:
        // the first read finds a complete version or one being replaced.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(a);
    }
    // Set by the test and read by the writer thread, hence atomic.
    std::atomic<bool> stop{false};
    // Captures by reference, so the path, both versions and the flag have to outlive the thread.
    // It starts with b, because a is already in the file.
    std::thread writer([&] {
        for (int n = 0; !stop; ++n) {
            QFile f(path);
            // ReadWrite rather than WriteOnly, which in Qt empties the file on opening. The old
            // content has to stay until it is overwritten for a mix of both versions to exist on
            // disk.
            if (!f.open(QIODevice::ReadWrite))
                continue;
            const QByteArray& text = n % 2 ? a : b;
            for (qsizetype at = 0; at < text.size(); at += 4096) {  // in place, a piece at a time
                f.write(text.mid(at, 4096));
                // Hands the piece to the system at once. Otherwise QFile would gather several
                // pieces in its buffer and there would be fewer half-written states for the reader
                // to meet.
                f.flush();
            }
        }
    });
    int whole = 0;
    // Either outcome of an attempt is accepted, a refusal or a whole version; what fails the test
    // is a reading that matches neither.
    for (int i = 0; i < 3; ++i) {
        rota::Reading r;
        QString error;
        if (!rota::readCalendarFile(path, kNow, kZone, &r, &error))
            continue;  // refused: fine
        ++whole;
        // Two periods would mean the first event came from one version and the second from the
        // other.
        ASSERT_EQ(r.next.size(), 1u) << "a mix of both versions";
        const QString p = rota::periodText(r.next[0]);
        EXPECT_TRUE(p == QStringLiteral("15/12/2026 19:00 – 16/12/2026 09:00") ||
                    p == QStringLiteral("17/12/2026 19:00 – 18/12/2026 09:00"))
            << qPrintable(p);
    }
    // The writer looks at the flag between versions, not between pieces, so it finishes the one it
    // is writing and leaves a complete file behind. The flag must be set before the join, which
    // would otherwise wait for ever.
    stop = true;
    writer.join();
    // Printed and not checked, since the number depends on timing and may be 0.
    std::printf("read whole %d of 3 times while rewritten\n", whole);
    // Left alone, it reads.
    rota::Reading r;
    QString error;
    // Shows that the refusals came from the rewriting and not from the file itself. Which version
    // was written last is left open, so the period is not compared.
    EXPECT_TRUE(rota::readCalendarFile(path, kNow, kZone, &r, &error)) << qPrintable(error);
}

}  // namespace
