// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/item_editor.h"

namespace lc {

// Applies the editor's rules to an EditorState and to single program items. A new item is built by
// newProgramItem() and placed by createPendingItem() in the slot just past the program's count,
// where editedItem() can reach it; confirmPendingItem() then raises the count, or discardPending()
// empties the slot. The setters change the item in place and keep its linked fields in step, and
// editorControls() reads state and item to work out what the controls show. Functions that use the
// pending slot rely on the state's kind naming the program that holds it.
TLedProgram tabForKind(int code) {
    switch (code) {
        case kind::Heure:
            return mbtime;
        case kind::Date:
            return mbdate;
        case kind::Temperature:
            return mbtemp;
        case kind::Texte:
            return mbtext;
        case kind::Text2:
            return mbtext2;
        default:
            return mbAnimination;
    }
}

// Not a full inverse of tabForKind(): the animation tab gives 0, while tabForKind() sends any code
// it does not list, 0 included, to the animation tab.
int kindForTab(TLedProgram tab) {
    switch (tab) {
        case mbtime:
            return kind::Heure;
        case mbdate:
            return kind::Date;
        case mbtemp:
            return kind::Temperature;
        case mbtext:
            return kind::Texte;
        case mbtext2:
            return kind::Text2;
        case mbAnimination:
            break;
    }
    return 0;
}

// Sets the fields common to all kinds first; the switch then overrides them, so a case lists only
// what differs. A date, for example, ends with outspeed 1 instead of 5.
ProgramItem newProgramItem(int code, const QString& name, int family) {
    ProgramItem it;
    it.nameint = uint8_t(code);
    it.GBHDarray = family;
    it.inspeed = 3;
    it.stoptime = 5;
    it.outspeed = 5;
    it.showlab = code > kind::LastAnimation ? 1 : 0;
    it.Check_BB = 0;
    switch (code) {
        case kind::Texte:
            it.inmodeint = it.outmodeint = 3;
            it.showlab_1 = variant::Size9;
            it.fontsize = 9;
            it.english_arabe = 1;
            break;
        case kind::Text2:
            it.inmodeint = it.outmodeint = 1;
            it.Font5x7 = 1;
            // A single space stands for no text yet: pendingHoldsTyping() trims it away, so an
            // untouched two-line item does not count as typed work.
            it.datastring = QStringLiteral(" ");
            it.english_arabe = 1;
            break;
        case kind::Date:
        case kind::Heure:
        case kind::Temperature:
            it.inmodeint = code == kind::Date ? 3 : 1;
            it.outmodeint = code == kind::Date ? 0 : 1;
            it.outspeed = code == kind::Date ? 1 : 5;
            it.showlab_1 = variant::Z;
            // The size travels in fontsize through program files: without it a
            // reopened item would lose its variant.
            it.fontsize = *fontsizeForDigitVariant(variant::Z);
            it.datastring = name;
            break;
        default:  // an animation
            it.datastring = name;
            break;
    }
    return it;
}

QString newItemLabel(int code, int entriesBefore, const QString& name) {
    if (code == kind::Texte)
        return QStringLiteral("Texte.%1").arg(entriesBefore);
    if (code == kind::Text2)
        return QStringLiteral("Text2.%1").arg(entriesBefore);
    return name;
}

// The pending item is not in count: with 3 items and one pending this gives 4, and the pending one
// has index 3.
int dataEntries(const EditorState& state) {
    if (state.kind == ProgramKind::None)
        return 0;
    return state.table(state.kind).count + (state.pending ? 1 : 0);
}

// The normal capacity is the bound for both programs here; confirmPendingItem() applies the edited
// program's own capacity.
bool roomForNewItem(const EditorState& state) {
    return state.kind != ProgramKind::None &&
           state.table(state.kind).count < programCapacity(ProgramKind::Normal);
}

ProgramItem* editedItem(EditorState& state) {
    // The const overload holds the one bounds check. Casting const away is allowed because the
    // state came in as non-const.
    return const_cast<ProgramItem*>(editedItem(static_cast<const EditorState&>(state)));
}

const ProgramItem* editedItem(const EditorState& state) {
    // Bounded by dataEntries() and not by count, so that the pending item can be edited before it
    // is confirmed.
    if (state.kind == ProgramKind::None || state.currentItem < 0 || state.currentItem >= dataEntries(state))
        return nullptr;
    return &state.table(state.kind).items[size_t(state.currentItem)];
}

int animationCount(const ProgramTable& table) {
    int n = 0;
    for (int i = 0; i < table.count; ++i)
        if (kind::isAnimation(table.items[size_t(i)].nameint))
            ++n;
    return n;
}

bool discardPending(EditorState& state) {
    if (!state.pending || state.kind == ProgramKind::None)
        return false;
    ProgramTable& t = state.table(state.kind);
    // Reset to a default item, so that the empty caption tells confirmPendingItem() there is
    // nothing in the slot.
    t.items[size_t(t.count)] = ProgramItem{};
    state.pending = false;
    // The current item falls back to the last confirmed one: with count 3, index 3 becomes 2. With
    // an empty program it becomes 0, for which editedItem() returns null.
    if (state.currentItem >= t.count)
        state.currentItem = qMax(0, t.count - 1);
    return true;
}

bool pendingHoldsTyping(const EditorState& state) {
    if (!state.pending || state.kind == ProgramKind::None)
        return false;
    const ProgramTable& t = state.table(state.kind);
    const ProgramItem& it = t.items[size_t(t.count)];
    return kind::isText(it.nameint) && !it.datastring.trimmed().isEmpty();
}

// The checks run before anything is written to the slot, and the pending flag is raised only once
// the item is in place.
NewItemResult createPendingItem(EditorState& state, int code, const QString& name,
                                const QString& bitmapFolder, int animationLimit) {
    if (state.kind == ProgramKind::None)
        return NewItemResult::NoProgram;
    // The earlier pending item goes first, so it is dropped even when the new one is then refused
    // as Full or AnimationLimit.
    discardPending(state);
    if (!roomForNewItem(state))
        return NewItemResult::Full;
    ProgramTable& t = state.table(state.kind);
    const int n = t.count;
    // Only confirmed items are counted. A limit of 15 with 15 animations present refuses the next
    // one, while other kinds pass.
    if (kind::isAnimation(code) && animationCount(t) >= animationLimit)
        return NewItemResult::AnimationLimit;
    ProgramItem item = newProgramItem(code, name, state.crossFamily);
    const QString label = newItemLabel(code, n, name);
    // The caption takes the position counted from 1, the label the number of items before it: in a
    // program of 2 items, a new text gets position 3 and label "Texte.2".
    item.caption = itemCaption(n + 1, label);
    // The number is taken after the refusals, so a refused item uses none up. The counter starts
    // at -1, which makes the first number 0; a discarded item does not give its number back.
    if (kind::isText(code))
        item.dirstr = textBitmapPath(bitmapFolder, label, state.nextBitmapNumber());
    t.items[size_t(n)] = std::move(item);
    // A new item has no date window, whatever the slot held before.
    state.windows(state.kind).clear(n);
    state.pending = true;
    state.currentItem = n;
    return NewItemResult::Created;
}

ConfirmResult confirmPendingItem(EditorState& state) {
    if (!state.pending || state.kind == ProgramKind::None)
        return ConfirmResult::NothingPending;
    ProgramTable& t = state.table(state.kind);
    // A slot without an item (no kind button made it) is nothing to add.
    if (t.items[size_t(t.count)].caption.isEmpty()) {
        state.pending = false;
        return ConfirmResult::NothingPending;
    }
    // The item stays pending when the program is full, so the operator can still edit it or try
    // again after a deletion.
    if (t.count >= programCapacity(state.kind))
        return ConfirmResult::Full;
    // The item already lies in slot count, so raising the count is all it takes to add it; nothing
    // is moved.
    ++t.count;
    state.pending = false;
    state.currentItem = t.count - 1;
    return ConfirmResult::Confirmed;
}

bool selectProgramItem(EditorState& state, ProgramKind list, int index) {
    if (list == ProgramKind::None)
        return false;
    // Must come before kind changes, since discardPending() looks for the item in the program that
    // kind names. The pending item is dropped even if the index is then refused.
    discardPending(state);
    if (index < 0 || index >= state.table(list).count)
        return false;
    state.kind = list;
    state.currentItem = index;
    return true;
}

void setEffectEntry(ProgramItem& item, int entry) {
    // A negative entry, as a list with no selection gives, is taken as entry 0. The same code goes
    // to the way in and the way out.
    const int code = effectCodeForEntry(qMax(0, entry));
    item.inmodeint = item.outmodeint = uint8_t(code);
}

void setSpeedPosition(ProgramItem& item, int position) {
    item.inspeed = uint8_t(speedForPosition(position));
}

void setPausePosition(ProgramItem& item, int position) {
    item.stoptime = uint8_t(pauseForPosition(position));
}

// What the flag does depends on the kind, and the early returns keep the cases apart: animations
// change only the flag, dates also change effect and perhaps size, and two-line texts keep the
// flag at 0.
void setStaticFlag(ProgramItem& item, bool on) {
    const int code = item.nameint;
    if (kind::isAnimation(code)) {
        item.Check_BB = on ? 1 : 0;
        return;
    }
    if (code == kind::Date) {
        item.Check_BB = on ? 1 : 0;
        setEffectEntry(item, on ? 0 : 2);
        // A still date has no large variant.
        if (item.showlab_1 == variant::D)
            setDigitVariant(item, variant::Z);
        return;
    }
    if (code == kind::Text2) {
        item.Check_BB = 0;  // shown still by its effect, never flagged
        return;
    }
    item.Check_BB = on ? 1 : 0;
    // Switching on selects the first effect; switching off leaves the effect as it is, because the
    // earlier one is not remembered.
    if (on)
        setEffectEntry(item, 0);
}

void setCrossOptionFlag(ProgramItem& item, bool on) {
    item.showlab = uint8_t(withCrossOption(item.showlab, on));
}

void setInverseFlag(ProgramItem& item, bool on) {
    item.fontbold = withInverse(item.fontbold, on);
}

void setTextSizeEntry(ProgramItem& item, int entry) {
    static constexpr int variants[] = {variant::Size9, variant::Size12, variant::Size16, variant::Size17};
    // Any entry outside 0 to 3, including -1, selects Size8, the variant without an entry of its
    // own in the list.
    const int v = entry >= 0 && entry < 4 ? variants[entry] : variant::Size8;
    item.showlab_1 = uint8_t(v);
    item.fontsize = *fontsizeForTextVariant(v);
}

int sizeEntryForVariant(int v) {
    // Only the high four bits carry the size, so 0x65 is read as 0x60 and gives entry 0. A size
    // with no entry, such as 0x70, gives -1.
    switch (v & 0xF0) {
        case 0x60:
            return 0;
        case 0x80:
            return 1;
        case 0x90:
            return 2;
        case 0xA0:
            return 3;
        default:
            return -1;
    }
}

void setDigitVariant(ProgramItem& item, int v) {
    const std::optional<int> size = fontsizeForDigitVariant(v);
    // A variant with no digit font size changes nothing, so showlab, showlab_1 and fontsize cannot
    // come to disagree about the size.
    if (!size)
        return;
    item.showlab = uint8_t(withSizeCode(item.showlab, v));
    item.showlab_1 = uint8_t(v);
    item.fontsize = *size;
    // The large variant of a temperature also fixes its effect code at 3; going back to a smaller
    // variant does not restore the old effect.
    if (item.nameint == kind::Temperature && v == variant::D)
        item.inmodeint = item.outmodeint = 3;
}

void setBold(ProgramItem& item, bool on) {
    // fontbold also carries the inverse option, so only the low four bits are replaced: 0x10 with
    // bold on becomes 0x11.
    item.fontbold = (item.fontbold & 0xF0) | (on ? 1 : 0);
}

void setItalic(ProgramItem& item, bool on) {
    item.fontItalic = on ? 1 : 0;
}

void setUnderline(ProgramItem& item, bool on) {
    item.fontunderline = on ? 1 : 0;
}

bool isText2Character(QChar c) {
    const char16_t u = c.unicode();
    // Plain ranges are used because QChar::isLetter() would also accept accented letters and other
    // scripts.
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u' ';
}

Text2Lines text2Lines(const QString& typed) {
    QString t = typed;
    // CR LF must be replaced before a lone CR; the other way round, each CR LF would turn into two
    // breaks and push the second line to the third.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    const QStringList raw = t.split(u'\n');
    Text2Lines lines;
    auto clean = [&lines](const QString& s) {
        QString out;
        for (QChar c : s)
            (isText2Character(c) ? out : lines.refused) += c;
        return out;
    };
    // Lines are cleaned before they are measured, so a refused character takes up none of the 8
    // places. A missing line comes back from value() as an empty string.
    lines.line1 = clean(raw.value(0));
    lines.line2 = clean(raw.value(1));
    if (lines.line1.size() > kText2LineLength) {
        lines.line2 = lines.line1.mid(kText2LineLength) + lines.line2;
        lines.line1.truncate(kText2LineLength);
    }
    lines.refused += lines.line2.mid(kText2LineLength);
    lines.line2.truncate(kText2LineLength);
    // Everything from the third line on is refused as typed, without its line breaks.
    for (qsizetype k = 2; k < raw.size(); ++k)
        lines.refused += raw[k];
    return lines;
}

QString text2Text(const Text2Lines& lines) {
    return lines.line2.isEmpty() ? lines.line1 : lines.line1 + QStringLiteral("\r\n") + lines.line2;
}

EditorControls editorControls(const EditorState& state, int effectNames) {
    EditorControls c;
    c.started = state.kind != ProgramKind::None;
    c.okEnabled = state.pending;
    const ProgramItem* it = editedItem(state);
    // With no item the defaults stand, apart from started and okEnabled, which depend on the state
    // alone.
    if (!it)
        return c;
    const bool still = it->Check_BB == 1;
    c.tab = tabForKind(it->nameint);
    c.page = c.tab == mbAnimination ? 0 : 1;
    c.crossOn = it->crossOption();
    c.inverseOn = it->inverse();
    c.staticOn = still;
    c.speedPosition = Speedchange(0, it->inspeed).value_or(3);
    c.pausePosition = Speedchange(1, it->stoptime).value_or(3);
    c.pauseEnabled = true;
    // A default for the switch below: the animation, date and two-line cases replace it with their
    // own rule.
    c.speedEnabled = it->inmodeint != 1 && !still;
    switch (c.tab) {
        case mbAnimination:
            c.pageHeight = 140;
            c.staticShown = c.staticEnabled = true;
            c.effectShown = false;
            c.speedEnabled = !still;
            break;
        case mbtime:
        case mbtemp:
            c.pageHeight = 80;
            c.crossShown = c.inverseShown = c.crossEnabled = c.inverseEnabled = true;
            c.effectCount = effectNames;
            c.effectEnabled = it->showlab_1 != variant::D;
            c.variantButtonsShown = c.displayShown = true;
            break;
        case mbdate:
            c.pageHeight = 80;
            c.staticShown = c.crossShown = c.inverseShown = true;
            c.staticEnabled = c.crossEnabled = c.inverseEnabled = true;
            c.effectShown = false;
            c.speedEnabled = !still;
            c.pauseEnabled = still;  // a moving date does not rest
            c.variantButtonsShown = c.displayShown = true;
            break;
        case mbtext:
            c.pageHeight = 142;
            c.crossShown = c.inverseShown = c.crossEnabled = c.inverseEnabled = true;
            c.effectCount = 3;
            c.effectEnabled = true;
            c.textShown = c.styleButtonsShown = c.sizeListShown = true;
            c.sizeEntry = sizeEntryForVariant(it->showlab_1);
            c.bold = (it->fontbold & 1) != 0;
            c.italic = it->fontItalic != 0;
            c.underline = it->fontunderline != 0;
            break;
        case mbtext2:
            c.pageHeight = 120;  // the two lines, and below them what they could not take
            c.crossShown = c.inverseShown = c.crossEnabled = c.inverseEnabled = true;
            c.effectCount = 2;
            c.effectEnabled = false;  // two lines are shown still
            c.speedEnabled = false;
            c.textShown = c.lineEditsShown = true;
            break;
    }
    c.variant = it->showlab_1;
    const int entry = entryForEffectCode(it->inmodeint);
    // Must follow the switch, which sets effectCount. An effect past the end of the list shows as
    // -1, and so does any effect of an animation or a date, whose count stays 0.
    c.effectEntry = entry >= 0 && entry < c.effectCount ? entry : -1;
    return c;
}

}  // namespace lc
