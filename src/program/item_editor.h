// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/editor_state.h"

#include <QString>

namespace lc {

// The item editor's rules over the editor state: making, confirming and
// selecting items, the effect, speed, pause and option settings of the item
// being edited, the two-line text rules, and what the editor's controls show
// and allow for it. The main window routes its events here and repaints.

// The kind tab of a kind code.
TLedProgram tabForKind(int code);
// The kind code a kind button makes (the animation button: 0, a position is chosen later).
int kindForTab(TLedProgram tab);

// The record a kind button gives a new item of `code` (fields by kind; no
// caption, no bitmap path), made for a cross family; `name` is the text of
// date, time, temperature and animation items.
ProgramItem newProgramItem(int code, const QString& name, int family);
// The caption label of a new item: "Texte."/"Text2." and the number of
// entries the data list held before it; the animation's or the kind's name.
QString newItemLabel(int code, int entriesBefore, const QString& name);

// The data list of the program being edited: its items plus the pending one.
int dataEntries(const EditorState& state);
// Whether a new item can be made in the program being edited (a pending
// item is replaced by the new one; the last of the 45 slots stays free).
bool roomForNewItem(const EditorState& state);
// The item shown in the editor; null before a program is begun or when the
// list is empty.
ProgramItem* editedItem(EditorState& state);
const ProgramItem* editedItem(const EditorState& state);
// Number of animation items of a program (kind codes 1..136).
int animationCount(const ProgramTable& table);

// Drops the pending item; false when there was none.
bool discardPending(EditorState& state);
// Whether the pending item holds text the operator typed (a text or
// two-line item not yet confirmed): dropping it loses work.
bool pendingHoldsTyping(const EditorState& state);

enum class NewItemResult { Created, NoProgram, Full, AnimationLimit };
// A kind button (or an animation choice): the pending item is replaced by a
// new one of `code` with the caption label from `name` (the kind's name or
// the animation's name). Text kinds take the next bitmap number and their
// base bitmap path in `bitmapFolder`. A normal program refuses a 45th
// entry; an animation beyond `animationLimit` animation items is refused.
NewItemResult createPendingItem(EditorState& state, int code, const QString& name,
                                const QString& bitmapFolder, int animationLimit);

enum class ConfirmResult { Confirmed, NothingPending, Full };
// "OK": the pending item joins the program, unless the program already
// holds its capacity (44 normal, 6 on duty).
ConfirmResult confirmPendingItem(EditorState& state);

// A click on entry `index` of a program's list: that program becomes the
// edited one, a pending item is dropped, the entry becomes current.
bool selectProgramItem(EditorState& state, ProgramKind list, int index);

// Settings of an item. Effect entries are positions in the effect list.
void setEffectEntry(ProgramItem& item, int entry);
void setSpeedPosition(ProgramItem& item, int position);
void setPausePosition(ProgramItem& item, int position);
// Static YES/NO: an animation keeps its effect; a date switches between the
// still effect (1, pause on) and the scroll (3, speed on) and leaves the
// large variant; a two-line text is always still.
void setStaticFlag(ProgramItem& item, bool on);
void setCrossOptionFlag(ProgramItem& item, bool on);
void setInverseFlag(ProgramItem& item, bool on);
// The size list of a text item: entries 0..3, -1 for none.
void setTextSizeEntry(ProgramItem& item, int entry);
// The three "A" buttons of date, time and temperature items: 0x20, 0x30, 0x40.
void setDigitVariant(ProgramItem& item, int variant);
void setBold(ProgramItem& item, bool on);
void setItalic(ProgramItem& item, bool on);
void setUnderline(ProgramItem& item, bool on);
// The size-list entry that shows an item's variant; -1 for none.
int sizeEntryForVariant(int variant);

// Two-line items: at most 8 characters per line; letters A-Z and a-z,
// digits and space.
inline constexpr int kText2LineLength = 8;
bool isText2Character(QChar c);
struct Text2Lines {
    QString line1;
    QString line2;
    // What the lines could not take, in the order typed (for the operator
    // to be told): characters outside the set, and those past the 16th or
    // on a third line.
    QString refused;
};
// The lines of a two-line text as typed into the text editor: characters
// outside the set are left out, a 9th character on line 1 starts line 2,
// each line is cut to 8 characters, a third line is left out.
Text2Lines text2Lines(const QString& typed);
// The item text of two lines: joined by CR LF (line 1 alone when line 2 is empty).
QString text2Text(const Text2Lines& lines);
// Longest text a text item stores.
inline constexpr int kMaxTextLength = 200;

// What the editor's controls show and allow for the item being edited.
struct EditorControls {
    bool started = false;  // a program is being edited
    int tab = -1;          // TLedProgram of the item, -1 with none
    int page = 2;          // pgc1: 0 animation list, 1 text page, 2 product title
    int pageHeight = 142;
    bool staticShown = false, crossShown = false, inverseShown = false;
    bool staticEnabled = false, crossEnabled = false, inverseEnabled = false;
    bool staticOn = false, crossOn = false, inverseOn = false;
    bool effectShown = true, effectEnabled = false;
    int effectCount = 0;  // entries in the effect list
    int effectEntry = -1;
    bool speedEnabled = false, pauseEnabled = false;
    int speedPosition = 3, pausePosition = 3;
    bool variantButtonsShown = false;
    int variant = 0;
    bool textShown = false;     // Memo2
    bool displayShown = false;  // memo1, the sample of date, time, temperature
    bool styleButtonsShown = false, sizeListShown = false;
    bool bold = false, italic = false, underline = false;
    int sizeEntry = -1;
    bool lineEditsShown = false;  // edt5, edt6
    bool okEnabled = false;
};
// `effectNames`: the number of effects of the settings' mode section.
EditorControls editorControls(const EditorState& state, int effectNames);

}  // namespace lc
