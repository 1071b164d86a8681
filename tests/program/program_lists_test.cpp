// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_lists.h"
#include "program/animation_choice.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace lc;

namespace {

// Exercises the edits made to a program: deleting, moving, ticking and clearing items, setting
// date windows, and swapping in a new choice of animations. Items in ProgramTable and windows in
// TheDateAndTime are parallel arrays joined by index, so an edit that shifts items has to shift
// their windows too. A caption carries its own 1-based number and, behind a window, a date prefix
// in front of it. The tests fill slots by hand and then set count, which direct writes to the
// slots do not update.
ProgramItem itemOf(int kind, const QString& caption, int speed = 3) {
    ProgramItem it;
    it.nameint = uint8_t(kind);
    it.caption = caption;
    it.inspeed = uint8_t(speed);
    return it;
}

// Names count from 1, like the positions AnimationChoice takes: position 11 is "Anim 11", at list
// index 10.
QStringList names(int n) {
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out << QStringLiteral("Anim %1").arg(i);
    return out;
}

}  // namespace

TEST(ProgramLists, DeleteMovesTheRestUpAndRenumbers) {
    ProgramTable t;
    TheDateAndTime w;
    for (int i = 0; i < 12; ++i) {
        t.items[size_t(i)] = itemOf(kind::Texte, QStringLiteral("%1:Texte.%2").arg(i + 1).arg(i));
        t.items[size_t(i)].GBHDarray = 2;
    }
    t.count = 12;
    w.setWindow(9, QDate(2026, 3, 5), QDate(2026, 4, 12), QTime(8, 0), QTime(9, 0));
    deleteProgramItem(t, &w, 2);
    EXPECT_EQ(t.count, 11);
    EXPECT_EQ(t.items[2].caption, "3:Texte.3");
    EXPECT_EQ(t.items[8].caption, "9:Texte.9");  // 10:Texte.9 became 9:Texte.9
    EXPECT_EQ(w.flag[8], 1);                     // its date window moved with it
    EXPECT_EQ(t.items[11].nameint, 0);
}

TEST(AnimationChoice, TakesOverTheProgramsAnimationsAndKeepsTheLimit) {
    ProgramTable t;
    t.items[0] = itemOf(kind::Date, "1:Date");
    t.items[1] = itemOf(4, "2:Anim 4", 7);
    t.count = 2;
    AnimationChoice c;
    c.start(t, names(32), 15);
    EXPECT_EQ(c.total(), 1);
    EXPECT_TRUE(c.isChecked(4));
    EXPECT_EQ(c.entry(4).inspeed, 7);
    EXPECT_EQ(c.entry(5).inspeed, 3);  // scratch defaults
    EXPECT_EQ(c.entry(5).stoptime, 5);
    // Positions 10 to 23 are 14 checks; with animation 4, taken over from the program, they reach
    // the limit of 15 exactly.
    for (int p = 10; p < 24; ++p)
        ASSERT_TRUE(c.setChecked(p, true)) << p;
    EXPECT_EQ(c.checkedCount(), 15);
    EXPECT_TRUE(c.limitReached());
    EXPECT_FALSE(c.setChecked(30, true));  // a 16th is refused
    EXPECT_FALSE(c.isChecked(30));
    // Unchecking works at the limit and frees the place that position 30 then takes.
    EXPECT_TRUE(c.setChecked(10, false));
    EXPECT_TRUE(c.setChecked(30, true));
}

TEST(AnimationChoice, OkReplacesTheAnimationsWithinTheFreeSlots) {
    struct Case {
        int otherItems;
        int checked;
        ProgramKind program;
        int appended;
    };
    const Case cases[] = {
        {40, 10, ProgramKind::Normal, 4},  // 44 − 40 free slots
        {3, 5, ProgramKind::Normal, 5},
        {5, 2, ProgramKind::OnDuty, 1},  // 6 − 5
    };
    for (const Case& k : cases) {
        ProgramTable t;
        for (int i = 0; i < k.otherItems; ++i)
            t.items[size_t(i)] = itemOf(kind::Heure, QStringLiteral("%1:Heure").arg(i + 1));
        // Two animations among them, to be replaced.
        t.items[size_t(k.otherItems)] = itemOf(2, "x:Anim 2");
        // The old animation must go before free slots are counted. With 40 other items the table
        // holds 41, which leaves 3 of 44 free, yet 4 are appended; the on-duty case starts full at
        // 6 and still takes 1.
        t.count = k.otherItems + 1;
        AnimationChoice c;
        // A limit of 40 is above every checked count here, so only the free slots can cut the
        // result short.
        c.start(t, names(32), 40);
        // start() has checked animation 2 from the program; left checked, it would compete for the
        // free slots.
        c.setChecked(2, false);
        // Checks positions from 11 up. In the first case 11 to 20 are checked but only four fit.
        for (int p = 1; p <= k.checked; ++p)
            c.setChecked(p + 10, true);
        const int appended = c.apply(t, nullptr, k.program, 3);
        EXPECT_EQ(appended, k.appended) << k.otherItems;
        EXPECT_EQ(t.count, k.otherItems + k.appended);
        const ProgramItem& first = t.items[size_t(k.otherItems)];
        EXPECT_EQ(first.nameint, 11);
        EXPECT_EQ(first.GBHDarray, 3);
        EXPECT_EQ(first.caption, QStringLiteral("%1:Anim 11").arg(k.otherItems + 1));
        for (int i = 0; i < k.otherItems; ++i)
            EXPECT_EQ(t.items[size_t(i)].nameint, kind::Heure);
    }
}

namespace {

// A normal program of n items "k:Texte.k-1", each remembering its position.
ProgramTable textProgram(int n) {
    ProgramTable t;
    for (int i = 0; i < n; ++i) {
        t.items[size_t(i)] = itemOf(kind::Texte, QStringLiteral("%1:Texte.%2").arg(i + 1).arg(i));
        // The text identifies an item after a move, when its caption number has changed.
        t.items[size_t(i)].datastring = QStringLiteral("text %1").arg(i);
    }
    t.count = n;
    return t;
}

QStringList captionsOf(const ProgramTable& t) {
    QStringList out;
    for (int i = 0; i < t.count; ++i)
        out << t.items[size_t(i)].caption;
    return out;
}

}  // namespace

TEST(ProgramLists, MovesExchangeLabelsAndSlotsButKeepThePositions) {
    struct Case {
        int from, step, to;
        QStringList captions;
    };
    const Case cases[] = {
        {1, -1, 0, {"1:Texte.1", "2:Texte.0", "3:Texte.2"}},   // item 2 up
        {1, 1, 2, {"1:Texte.0", "2:Texte.2", "3:Texte.1"}},    // item 2 down
        {0, -1, -1, {"1:Texte.0", "2:Texte.1", "3:Texte.2"}},  // the first cannot go up
        {2, 1, -1, {"1:Texte.0", "2:Texte.1", "3:Texte.2"}},   // the last cannot go down
    };
    for (const Case& c : cases) {
        ProgramTable t = textProgram(3);
        t.items[size_t(c.from)].included = false;
        t.items[size_t(c.from)].GBHDarray = 1;  // stays with its slot
        TheDateAndTime w;
        w.setWindow(c.from, QDate(2024, 3, 5), QDate(2024, 4, 12), QTime(8, 30), QTime(19, 5));
        EXPECT_EQ(moveProgramItem(t, w, c.from, c.step), c.to);
        EXPECT_EQ(captionsOf(t).replaceInStrings("5/3 To 12/4  ", ""), c.captions) << c.from << c.step;
        const int at = c.to < 0 ? c.from : c.to;
        EXPECT_EQ(t.items[size_t(at)].datastring, QStringLiteral("text %1").arg(c.from));
        EXPECT_FALSE(t.items[size_t(at)].included);  // the check box moved along
        EXPECT_EQ(w.flag[size_t(at)], 1);            // and the date window
        // The date prefix follows the window to its new slot.
        EXPECT_EQ(t.items[size_t(at)].caption.startsWith("5/3 To 12/4  "), c.to >= 0);
        EXPECT_EQ(t.items[size_t(c.from)].GBHDarray, 1);
    }
}

TEST(ProgramLists, EmptyingAProgramClearsItsOwnDateWindowsOnly) {
    for (const ProgramKind kind : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        const ProgramKind otherKind = kind == ProgramKind::Normal ? ProgramKind::OnDuty : ProgramKind::Normal;
        EditorState s;
        // Both programs have windows in entries 0, 6 and 20.
        for (const ProgramKind k : {kind, otherKind}) {
            s.table(k) = textProgram(21);
            for (int i : {0, 6, 20}) {
                QString error;
                ASSERT_TRUE(setItemDateWindow(s.table(k), s.windows(k), i,
                                              QDateTime(QDate(2024, 3, 5), QTime(8, 30)),
                                              QDateTime(QDate(2024, 4, 12), QTime(19, 5)), &error));
            }
        }
        clearProgram(s, kind);
        EXPECT_EQ(s.table(kind).count, 0);
        EXPECT_EQ(s.table(otherKind).count, 21);
        for (int i : {0, 6, 20}) {
            EXPECT_EQ(s.windows(kind).flag[size_t(i)], 0) << i;
            EXPECT_EQ(s.windows(otherKind).flag[size_t(i)], 1) << i;
            EXPECT_TRUE(s.table(otherKind).items[size_t(i)].caption.startsWith("5/3 To 12/4  ")) << i;
        }
    }
}

TEST(ProgramLists, OnDutyItemsStayTicked) {
    ProgramTable t = textProgram(2);
    // The return value is the state the item ends up in, not success: false here because the tick
    // was removed, true below because the on-duty item refused to lose it.
    EXPECT_FALSE(setItemIncluded(t, ProgramKind::Normal, 1, false));
    EXPECT_FALSE(t.items[1].included);
    EXPECT_TRUE(setItemIncluded(t, ProgramKind::Normal, 1, true));
    EXPECT_TRUE(setItemIncluded(t, ProgramKind::OnDuty, 0, false));
    EXPECT_TRUE(t.items[0].included);
}

TEST(ProgramLists, DateWindowsAreSetCopiedAndCleared) {
    ProgramTable t = textProgram(3);
    TheDateAndTime w;
    QString error;
    ASSERT_TRUE(setItemDateWindow(t, w, 0, QDateTime(QDate(2024, 3, 5), QTime(8, 30)),
                                  QDateTime(QDate(2024, 4, 12), QTime(19, 5)), &error));
    EXPECT_EQ(t.items[0].caption, "5/3 To 12/4  1:Texte.0");
    // Each byte shows two decimal digits: start date 24 03 05, end date 24 04 12, start time 08
    // 30, end time 19 05, then four zero bytes.
    EXPECT_EQ(windowBytesToHex(w.date_time[0]), "2403052404120830190500000000");
    EXPECT_EQ(windowStart(w, 0), QDateTime(QDate(2024, 3, 5), QTime(8, 30)));
    EXPECT_EQ(windowEnd(w, 0), QDateTime(QDate(2024, 4, 12), QTime(19, 5)));

    // Ctrl-click copy: the window and the caption prefix, the own number stays.
    ASSERT_TRUE(copyDateWindow(t, w, 0, 2));
    EXPECT_EQ(t.items[2].caption, "5/3 To 12/4  3:Texte.2");
    EXPECT_EQ(w.Tanswer[2], w.Tanswer[0]);

    // Setting again replaces the prefix; clearing removes it.
    ASSERT_TRUE(setItemDateWindow(t, w, 2, QDateTime(QDate(2025, 12, 24), QTime(0, 0)),
                                  QDateTime(QDate(2026, 1, 2), QTime(23, 59)), &error));
    // The old prefix is found and removed first; otherwise the two would stack up in front of the
    // number.
    EXPECT_EQ(t.items[2].caption, "24/12 To 2/1  3:Texte.2");
    EXPECT_EQ(windowEnd(w, 2), QDateTime(QDate(2026, 1, 2), QTime(23, 59)));
    clearItemDateWindow(t, w, 2);
    EXPECT_EQ(t.items[2].caption, "3:Texte.2");
    EXPECT_EQ(w.flag[2], 0);
    EXPECT_FALSE(windowStart(w, 2).isValid());

    // Deleting item 1 renumbers the others behind their prefixes.
    deleteProgramItem(t, &w, 1);
    EXPECT_EQ(captionsOf(t), (QStringList{"5/3 To 12/4  1:Texte.0", "2:Texte.2"}));
}

TEST(ProgramLists, BadDateWindowsAreRefusedWithAReason) {
    struct Case {
        QDateTime start, end;
        const char* says;
    };
    const QDateTime ok(QDate(2024, 3, 5), QTime(8, 30));
    // The stored year has two digits, hence the range of one century. The fourth case ends at a
    // later clock time but a day earlier, so date and time must be compared together. Equal start
    // and end are refused as well.
    const Case cases[] = {
        {QDateTime(), ok, "valid"},
        {QDateTime(QDate(1999, 12, 31), QTime(8, 0)), ok, "2000 and 2099"},
        {ok, QDateTime(QDate(2100, 1, 1), QTime(8, 0)), "2000 and 2099"},
        {ok, QDateTime(QDate(2024, 3, 4), QTime(9, 0)), "before it starts"},
        {ok, ok, "before it starts"},
    };
    for (const Case& c : cases) {
        ProgramTable t = textProgram(1);
        TheDateAndTime w;
        QString error;
        EXPECT_FALSE(setItemDateWindow(t, w, 0, c.start, c.end, &error)) << c.says;
        EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
        // A refusal must leave both the window and the caption untouched.
        EXPECT_EQ(w.flag[0], 0);
        EXPECT_EQ(t.items[0].caption, "1:Texte.0");
    }
    // The other side of each rule: a window within one day, and the first
    // and last days a window may have.
    const std::pair<QDateTime, QDateTime> accepted[] = {
        {ok, QDateTime(QDate(2024, 3, 5), QTime(8, 31))},
        {QDateTime(QDate(2000, 1, 1), QTime(0, 0)), QDateTime(QDate(2099, 12, 31), QTime(23, 59))},
    };
    for (const auto& [start, end] : accepted) {
        ProgramTable t = textProgram(1);
        TheDateAndTime w;
        QString error;
        EXPECT_TRUE(setItemDateWindow(t, w, 0, start, end, &error)) << error.toStdString();
        EXPECT_EQ(w.flag[0], 1);
    }
}
