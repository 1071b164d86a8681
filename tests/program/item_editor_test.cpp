// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/item_editor.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

using namespace lc;

namespace {

// Drives the item editor without a window, through plain functions on one EditorState. That state
// holds the normal and the on-duty program, each with its own items, count and date windows. A new
// item first waits in the slot after the confirmed ones; confirming it raises the count, while
// selecting another item drops it. The setters change an item in place, and editorControls works
// out from the state what the operator sees and may use. A kind must be set first, as here, or no
// item can be made.
EditorState started(ProgramKind kind, int family = 2) {
    EditorState s;
    s.kind = kind;
    s.crossFamily = family;
    return s;
}

// Makes and confirms n items of a kind.
void addItems(EditorState& s, int n, int code = kind::Heure) {
    // A failed ASSERT leaves only this helper: the calling test goes on, with fewer items than it
    // asked for.
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(createPendingItem(s, code, "Heure", "/home", 15), NewItemResult::Created);
        ASSERT_EQ(confirmPendingItem(s), ConfirmResult::Confirmed);
    }
}

}  // namespace

TEST(ItemEditor, NewItemsTakeTheFieldsOfTheirKind) {
    struct Case {
        int code;
        int in, out, speed, pause, outspeed, showlab, variant, fontsize, font5x7;
        const char* text;
    };
    // Only the fields that differ by kind have a column or stand out here. A Date, for example,
    // comes in with effect 3, goes out with 0 and has an out speed of 1, where the others have 5.
    // The two text kinds ignore the given name: Texte starts empty and Text2 with a single space.
    const Case cases[] = {
        {kind::Texte, 3, 3, 3, 5, 5, 1, 0x60, 9, 0, ""},
        {kind::Text2, 1, 1, 3, 5, 5, 1, 0, 0, 1, " "},
        {7, 0, 0, 3, 5, 5, 0, 0, 0, 0, "Name"},
        {kind::Date, 3, 0, 3, 5, 1, 1, 0x30, 12, 0, "Name"},
        {kind::Heure, 1, 1, 3, 5, 5, 1, 0x30, 12, 0, "Name"},
        {kind::Temperature, 1, 1, 3, 5, 5, 1, 0x30, 12, 0, "Name"},
    };
    for (const Case& c : cases) {
        const ProgramItem it = newProgramItem(c.code, "Name", 2);
        EXPECT_EQ(it.nameint, c.code);
        EXPECT_EQ(it.inmodeint, c.in) << c.code;
        EXPECT_EQ(it.outmodeint, c.out) << c.code;
        EXPECT_EQ(it.inspeed, c.speed);
        EXPECT_EQ(it.stoptime, c.pause);
        EXPECT_EQ(it.outspeed, c.outspeed) << c.code;
        EXPECT_EQ(it.showlab, c.showlab) << c.code;
        EXPECT_EQ(it.showlab_1, c.variant) << c.code;
        EXPECT_EQ(it.fontsize, c.fontsize) << c.code;
        EXPECT_EQ(it.Font5x7, c.font5x7);
        EXPECT_EQ(it.datastring, QString::fromUtf8(c.text)) << c.code;
        // The third argument of newProgramItem, 2 here, ends up in this field whatever the kind.
        EXPECT_EQ(it.GBHDarray, 2);
        EXPECT_EQ(it.Check_BB, 0);
        EXPECT_TRUE(it.included);
    }
}

TEST(ItemEditor, APendingItemIsReplacedConfirmedOrDropped) {
    EditorState s = started(ProgramKind::Normal);
    EXPECT_EQ(createPendingItem(s, kind::Texte, "Texte", "/home", 15), NewItemResult::Created);
    EXPECT_TRUE(s.pending);
    EXPECT_EQ(dataEntries(s), 1);
    // The item already lies in slot 0 and has its data entry, but the count does not include it
    // until it is confirmed.
    EXPECT_EQ(s.normal.count, 0);
    // The caption begins with the slot plus one. The bitmap's path joins the folder, the name and
    // a running number: "/home", "Texte.0" and 0 give /home/Texte.0_0.bmp.
    EXPECT_EQ(s.normal.items[0].caption, "1:Texte.0");
    EXPECT_EQ(s.normal.items[0].dirstr, "/home/Texte.0_0.bmp");
    // The next kind button replaces it: one data-list entry, a new bitmap number.
    EXPECT_EQ(createPendingItem(s, kind::Texte, "Texte", "/home", 15), NewItemResult::Created);
    EXPECT_EQ(dataEntries(s), 1);
    EXPECT_EQ(s.normal.items[0].dirstr, "/home/Texte.0_1.bmp");
    EXPECT_EQ(confirmPendingItem(s), ConfirmResult::Confirmed);
    EXPECT_EQ(s.normal.count, 1);
    // The first confirmation used up the pending item, so a second one cannot count it twice.
    EXPECT_EQ(confirmPendingItem(s), ConfirmResult::NothingPending);
    // A date, then a click on the list: the pending date goes.
    EXPECT_EQ(createPendingItem(s, kind::Date, "Date", "/home", 15), NewItemResult::Created);
    EXPECT_EQ(s.normal.items[1].caption, "2:Date");
    EXPECT_TRUE(selectProgramItem(s, ProgramKind::Normal, 0));
    EXPECT_FALSE(s.pending);
    // Dropping the date also takes back its data entry, leaving that of the confirmed text, and
    // its slot's kind returns to 0.
    EXPECT_EQ(dataEntries(s), 1);
    EXPECT_EQ(s.normal.items[1].nameint, 0);
    EXPECT_EQ(editedItem(s), &s.normal.items[0]);
    // Before a start button nothing is made.
    EditorState none;
    EXPECT_EQ(createPendingItem(none, kind::Texte, "Texte", "/home", 15), NewItemResult::NoProgram);
    EXPECT_EQ(editedItem(none), nullptr);
}

TEST(ItemEditor, ANewItemHasNoDateWindowWhateverItsSlotHeld) {
    // A deleted item's window stays in its slot; the item made there next
    // has none, in either program, and the other program's window stays.
    for (ProgramKind k : {ProgramKind::Normal, ProgramKind::OnDuty}) {
        EditorState s = started(k);
        // These must be references: createPendingItem clears the window inside the state, which a
        // copy would not show.
        TheDateAndTime& own = k == ProgramKind::OnDuty ? s.onDutyWindows : s.normalWindows;
        TheDateAndTime& other = k == ProgramKind::OnDuty ? s.normalWindows : s.onDutyWindows;
        own.setWindow(0, QDate(2024, 3, 5), QDate(2024, 3, 5), QTime(8, 30), QTime(19, 5));
        other.setWindow(0, QDate(2024, 3, 5), QDate(2024, 3, 5), QTime(8, 30), QTime(19, 5));
        ASSERT_EQ(createPendingItem(s, kind::Heure, "Heure", "/home", 15), NewItemResult::Created);
        EXPECT_EQ(own.flag[0], 0);
        // Both the flag and the start of the stored text are cleared, so neither can bring the old
        // window back.
        EXPECT_EQ(own.Tanswer[0][0].unicode(), 0);
        EXPECT_EQ(other.flag[0], 1);
    }
}

TEST(ItemEditor, ProgramsHoldFortyFourAndSixItems) {
    EditorState normal = started(ProgramKind::Normal);
    addItems(normal, 44);
    // With 44 items a kind button makes nothing.
    EXPECT_EQ(createPendingItem(normal, kind::Heure, "Heure", "/home", 15), NewItemResult::Full);
    EXPECT_FALSE(normal.pending);
    EXPECT_EQ(confirmPendingItem(normal), ConfirmResult::NothingPending);

    EditorState duty = started(ProgramKind::OnDuty);
    addItems(duty, 6);  // the sixth is accepted
    // The on-duty program refuses later: with six items a seventh can still be made, and only its
    // confirmation answers Full. The count stays at 6 and the item stays pending.
    EXPECT_EQ(createPendingItem(duty, kind::Heure, "Heure", "/home", 15), NewItemResult::Created);
    EXPECT_EQ(confirmPendingItem(duty), ConfirmResult::Full);  // the seventh is not
    EXPECT_EQ(duty.onDuty.count, 6);
    EXPECT_TRUE(duty.pending);
}

TEST(ItemEditor, AnimationsStopAtTheirLimit) {
    EditorState s = started(ProgramKind::OnDuty);
    // Codes 5 and 6 count towards the same limit, the last argument. Two confirmed items of code 5
    // reach the limit of 2, so code 6 is refused, while a date is not counted and still goes in.
    addItems(s, 2, 5);
    EXPECT_EQ(createPendingItem(s, 6, "Anim", "/home", 2), NewItemResult::AnimationLimit);
    EXPECT_EQ(createPendingItem(s, kind::Date, "Date", "/home", 2), NewItemResult::Created);
}

TEST(ItemEditor, EffectEntriesStoreTheirCodes) {
    // Up to entry 15 the code is the entry plus one. Entries 16 and 17 both store 18, so reading
    // 18 back cannot tell them apart and gives 16.
    const std::pair<int, int> cases[] = {{0, 1}, {2, 3}, {15, 16}, {16, 18}, {17, 18}};
    for (auto [entry, code] : cases) {
        ProgramItem it = newProgramItem(kind::Heure, "Heure", 2);
        setEffectEntry(it, entry);
        EXPECT_EQ(it.inmodeint, code) << entry;
        EXPECT_EQ(it.outmodeint, code) << entry;
    }
    // Code 18 is shown as entry 16.
    EditorState s = started(ProgramKind::Normal);
    createPendingItem(s, kind::Heure, "Heure", "/home", 15);
    setEffectEntry(*editedItem(s), 17);
    EXPECT_EQ(editorControls(s, 18).effectEntry, 16);
}

TEST(ItemEditor, StaticOnADateChoosesStillOrScrolling) {
    EditorState s = started(ProgramKind::Normal);
    createPendingItem(s, kind::Date, "Date", "/home", 15);
    // A reference into the state, so that editorControls sees each change made through it.
    ProgramItem& date = *editedItem(s);
    EditorControls c = editorControls(s, 18);
    // A new date scrolls: it has a speed but no pause. Making it still swaps the two.
    EXPECT_TRUE(c.speedEnabled);
    EXPECT_FALSE(c.pauseEnabled);
    // The large variant is set first, so that the static flag has something to bring down to 0x30.
    setDigitVariant(date, 0x40);
    setStaticFlag(date, true);
    EXPECT_EQ(date.inmodeint, 1);
    EXPECT_EQ(date.outmodeint, 1);
    EXPECT_EQ(date.Check_BB, 1);
    EXPECT_EQ(date.showlab_1, 0x30);  // a still date has no large variant
    // The variant and the cross option share this field: 0x30 with the lowest bit set gives 0x31.
    EXPECT_EQ(date.showlab, 0x31);
    c = editorControls(s, 18);
    EXPECT_TRUE(c.staticOn);
    EXPECT_TRUE(c.pauseEnabled);
    EXPECT_FALSE(c.speedEnabled);
    setStaticFlag(date, false);
    EXPECT_EQ(date.inmodeint, 3);
    EXPECT_EQ(date.Check_BB, 0);
    c = editorControls(s, 18);
    EXPECT_FALSE(c.pauseEnabled);
    EXPECT_TRUE(c.speedEnabled);
}

TEST(ItemEditor, ControlsFollowTheItem) {
    struct Case {
        int code;
        int tab, page, effects;
        bool staticShown, crossShown, effectEnabled, speedEnabled, pauseEnabled;
    };
    // Speed and pause follow the effect the kind starts with. Time and temperature start with
    // effect 1 and have only a pause; Texte starts with 3 and has both; a date scrolls and has
    // only a speed.
    const Case cases[] = {
        {3, mbAnimination, 0, 0, true, false, false, true, true},
        {kind::Heure, mbtime, 1, 18, false, true, true, false, true},  // effect 1: no speed
        {kind::Temperature, mbtemp, 1, 18, false, true, true, false, true},
        {kind::Date, mbdate, 1, 0, true, true, false, true, false},
        {kind::Texte, mbtext, 1, 3, false, true, true, true, true},
        {kind::Text2, mbtext2, 1, 2, false, true, false, false, true},
    };
    for (const Case& k : cases) {
        // A fresh state for each kind keeps the slot and the controls free of the previous case.
        EditorState s = started(ProgramKind::Normal);
        ASSERT_EQ(createPendingItem(s, k.code, "x", "/home", 15), NewItemResult::Created);
        const EditorControls c = editorControls(s, 18);
        EXPECT_EQ(c.tab, k.tab) << k.code;
        EXPECT_EQ(c.page, k.page) << k.code;
        EXPECT_EQ(c.effectCount, k.effects) << k.code;
        EXPECT_EQ(c.staticShown, k.staticShown) << k.code;
        EXPECT_EQ(c.crossShown, k.crossShown) << k.code;
        EXPECT_EQ(c.effectEnabled, k.effectEnabled) << k.code;
        EXPECT_EQ(c.speedEnabled, k.speedEnabled) << k.code;
        EXPECT_EQ(c.pauseEnabled, k.pauseEnabled) << k.code;
        EXPECT_TRUE(c.okEnabled);
    }
    // The large time has no effect choice; nothing is enabled before a start.
    EditorState s = started(ProgramKind::Normal);
    createPendingItem(s, kind::Heure, "Heure", "/home", 15);
    setDigitVariant(*editedItem(s), 0x40);
    EXPECT_FALSE(editorControls(s, 18).effectEnabled);
    // A default state is a valid argument: it gives page 2 with the controls off, not a failure.
    const EditorControls none = editorControls(EditorState{}, 18);
    EXPECT_FALSE(none.started);
    EXPECT_EQ(none.page, 2);
    EXPECT_FALSE(none.speedEnabled || none.pauseEnabled || none.effectEnabled || none.okEnabled);
}

TEST(ItemEditor, OptionsKeepTheOtherBits) {
    ProgramItem it = newProgramItem(kind::Texte, "", 2);
    setBold(it, true);
    setInverseFlag(it, true);
    // Bold is 0x01 and inverse 0x10 in one field, so taking inverse away from 0x11 must leave 1.
    EXPECT_EQ(it.fontbold, 0x11);
    setInverseFlag(it, false);
    EXPECT_EQ(it.fontbold, 1);
    setCrossOptionFlag(it, false);
    EXPECT_EQ(it.showlab, 0);
    // Entries start at -1, the smallest size. Each has a variant of its own, which lets
    // sizeEntryForVariant find the entry again.
    const std::tuple<int, int, int> sizes[] = {
        {-1, 8, 0x50}, {0, 9, 0x60}, {1, 12, 0x80}, {2, 16, 0x90}, {3, 17, 0xA0}};
    for (auto [entry, size, v] : sizes) {
        setTextSizeEntry(it, entry);
        EXPECT_EQ(it.fontsize, size);
        EXPECT_EQ(it.showlab_1, v);
        EXPECT_EQ(sizeEntryForVariant(v), entry);
    }
    ProgramItem temp = newProgramItem(kind::Temperature, "T", 2);
    setDigitVariant(temp, 0x40);
    // The large variant changes more than the digits: the effect goes from 1 to 3 and the font
    // from 12 to 16, while the cross bit stays in 0x41.
    EXPECT_EQ(temp.inmodeint, 3);
    EXPECT_EQ(temp.fontsize, 16);
    EXPECT_EQ(temp.showlab, 0x41);
}

TEST(ItemEditor, TwoLineTextsKeepEightCharactersALine) {
    struct Case {
        const char* typed;
        const char* line1;
        const char* line2;
        const char* refused;  // what the operator is told was not taken
    };
    const Case cases[] = {
        {"ABCDEFGHI", "ABCDEFGH", "I", ""},  // the ninth starts line 2
        {"ABCDEFGH\nIJKLMNOPQ", "ABCDEFGH", "IJKLMNOP", "Q"},
        {"ABCDEFGHIJKLMNOPQ", "ABCDEFGH", "IJKLMNOP", "Q"},  // the 17th
        {"AB\nCD\nEF", "AB", "CD", "EF"},                    // a third line
        {"Caf\xc3\xa9 1", "Caf 1", "", "\xc3\xa9"},          // letters outside A-Z
        {"a-b.c", "abc", "", "-."},
        {"24/7", "247", "", "/"},
        {"OPEN 24\r\nhours", "OPEN 24", "hours", ""},
    };
    for (const Case& c : cases) {
        const Text2Lines l = text2Lines(QString::fromUtf8(c.typed));
        EXPECT_EQ(l.line1, QString::fromUtf8(c.line1)) << c.typed;
        EXPECT_EQ(l.line2, QString::fromUtf8(c.line2)) << c.typed;
        EXPECT_EQ(l.refused, QString::fromUtf8(c.refused)) << c.typed;
    }
    EXPECT_EQ(text2Text({"ABCDEFGH", "I", {}}), "ABCDEFGH\r\nI");
    // With an empty second line no line break is added, so a one-line text stays as typed.
    EXPECT_EQ(text2Text({"OPEN", "", {}}), "OPEN");
    EXPECT_FALSE(isText2Character(QChar(0xE9)));
    EXPECT_TRUE(isText2Character(u'z'));
}
