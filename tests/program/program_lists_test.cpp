#include "program/animation_choice.h"
#include "program/program_lists.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace lc;

namespace {

ProgramItem itemOf(int kind, const QString& caption, int speed = 3) {
    ProgramItem it;
    it.nameint = uint8_t(kind);
    it.caption = caption;
    it.inspeed = uint8_t(speed);
    return it;
}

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
    EXPECT_EQ(w.flag[8], 1);                      // its date window moved with it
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
    for (int p = 10; p < 24; ++p)
        ASSERT_TRUE(c.setChecked(p, true)) << p;
    EXPECT_EQ(c.checkedCount(), 15);
    EXPECT_TRUE(c.limitReached());
    EXPECT_FALSE(c.setChecked(30, true));  // a 16th is refused
    EXPECT_FALSE(c.isChecked(30));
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
        t.count = k.otherItems + 1;
        AnimationChoice c;
        c.start(t, names(32), 40);
        c.setChecked(2, false);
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
