// SPDX-License-Identifier: GPL-3.0-or-later
#include "send/rota_sync.h"

#include "support/temp_home.h"

#include <gtest/gtest.h>

using namespace lc;

namespace {

// One period, 16 December 19:00 to 17 December 09:00; rows 2 and 3 unused.
const QString kSame =
    "16-12-202617-12-202617-12-202617-12-202617-12-202617-12-2026"
    "190009000900090009000900"
    "011";
// The same period, the unused rows left with other dates and times.
const QString kSameOtherwiseWritten =
    "16-12-202617-12-202620-12-202620-12-202620-12-202620-12-2026"
    "190009000000235500002355"
    "011";
// Starting an hour earlier.
const QString kEarlier =
    "16-12-202617-12-202617-12-202617-12-202617-12-202617-12-2026"
    "180009000900090009000900"
    "011";
// The same period in row 1, and row 2 in use.
const QString kOneMore =
    "16-12-202617-12-202623-12-202624-12-202624-12-202624-12-2026"
    "190009001900090009000900"
    "001";

// What the history says of a send: both steps accepted, the special days refused but the item
// accepted, nothing reached, or no outcome rows at all.
enum class Took { Whole, SpecialDaysRefused, OutOfReach, NoOutcome };

struct Sent {
    int kind;  // 5 on duty, 4 normal
    QString snapshot;
    // By default a send was taken whole by LD010-0006, the cross the test asks about.
    Took took = Took::Whole;
    const char* to = "LD010-0006";
};

std::vector<HistoryStore::OutcomeRow> outcome(const QString& serial, Took took) {
    using R = HistoryStore::OutcomeRow;
    switch (took) {
        case Took::Whole:
            return {R{serial, "special-days", 0, "accepted", 0xDD, 0xDD, {}},
                    R{serial, "item", 1, "accepted", 6, 6, {}}};
        // The item is accepted although the special days were refused, so an accepted step
        // somewhere in the send must not be enough.
        case Took::SpecialDaysRefused:
            return {R{serial, "special-days", 0, "refused", 0x15, 0xDD, {}},
                    R{serial, "item", 1, "accepted", 6, 6, {}}};
        // Nothing was answered, so both byte fields are -1, and the item is recorded as skipped
        // and not as refused.
        case Took::OutOfReach:
            return {R{serial, "special-days", 0, "not-answered", -1, -1, {}},
                    R{serial, "item", 1, "skipped", -1, -1, "out-of-reach"}};
        case Took::NoOutcome:
            return {};
    }
    return {};
}

}  // namespace

// The newest on-duty record for the cross decides alone. After kSame and then kEarlier the cross
// does not hold the periods, after kEarlier and then kSame it does, and a later record of kind 4
// is passed over.
TEST(RotaSync, ACrossHoldsThePeriodsOnlyWhenItsLastOnDutySendTookThemWhole) {
    // The period of kSame, 16 December 19:00 to 17 December 09:00. Only periods in use count, so
    // kSameOtherwiseWritten matches it too, while kOneMore has a second one and does not.
    const std::vector<SpecialDays::Period> wanted{{{2026, 12, 16}, {19, 0}, {2026, 12, 17}, {9, 0}}};
    const struct {
        const char* name;
        std::vector<Sent> history;  // oldest first
        bool holding;
    } cases[] = {
        {"never sent", {}, false},
        {"sent and taken", {{5, kSame}}, true},
        {"the same periods written otherwise", {{5, kSameOtherwiseWritten}}, true},
        {"other periods", {{5, kEarlier}}, false},
        {"one period more", {{5, kOneMore}}, false},
        {"refused", {{5, kSame, Took::SpecialDaysRefused}}, false},
        {"no outcome kept", {{5, kSame, Took::NoOutcome}}, false},
        {"the newest send carried others", {{5, kSame}, {5, kEarlier}}, false},
        {"the newest send did not reach it", {{5, kSame}, {5, kSame, Took::OutOfReach}}, false},
        {"the newest other periods did not reach it", {{5, kEarlier}, {5, kSame}}, true},
        {"a normal program since", {{5, kSame}, {4, kEarlier}}, true},
        {"sent to another cross", {{5, kSame, Took::Whole, "LD010-0007"}}, false},
    };
    for (const auto& c : cases) {
        test::TempHome home;
        HistoryStore store(home.file("history.db"));
        ASSERT_TRUE(store.ok()) << qPrintable(store.error());
        QDateTime when(QDate(2026, 12, 1), QTime(10, 0));
        for (const Sent& s : c.history) {
            // The time moves on by a minute before each record, the first being 10:01, so the
            // records are in the order of the list, oldest first.
            const qint64 id = store.newRecord(s.kind, QStringLiteral("send"), when = when.addSecs(60));
            ASSERT_GT(id, 0);
            ASSERT_TRUE(store.addSn(id, QString::fromLatin1(s.to), true, false));
            // Kind 5 keeps its snapshot as special periods and kind 4 as normal ones; the case
            // with a normal program since depends on the two being kept apart.
            ASSERT_TRUE(s.kind == 5 ? store.addSpecialTimePeriod(id, s.snapshot)
                                    : store.addNormalTimePeriod(id, s.snapshot));
            // NoOutcome leaves the record without outcome rows, and such a record must not count
            // as taken.
            if (s.took != Took::NoOutcome) {
                ASSERT_TRUE(store.addOutcome(id, outcome(QString::fromLatin1(s.to), s.took)));
            }
        }
        // The list starts with an entry that has to disappear: the result replaces what was there
        // and is not added to it.
        QStringList holding{"stale"};
        QString error;
        // True means that the history could be read, whether or not the cross holds the periods;
        // the list gives the answer.
        ASSERT_TRUE(crossesHolding(store, {"LD010-0006"}, wanted, &holding, &error)) << qPrintable(error);
        EXPECT_EQ(holding, c.holding ? QStringList{"LD010-0006"} : QStringList{}) << c.name;
    }
}
