// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_lists.h"

#include "i18n/words.h"

namespace lc {

namespace {

// Edits a program table together with its date windows, which are matched by index: table slot i
// belongs to window entry i. A caption carries a date prefix taken from that entry, so the window
// is changed first and the caption rebuilt from it afterwards. Rebuilding strips the old prefix
// before adding the new one, so prefixes do not pile up. Indexes are 0-based, while the numbers
// shown in captions start at 1.
void captionFromWindow(ProgramTable& table, const TheDateAndTime& windows, int i) {
    ProgramItem& it = table.items[size_t(i)];
    it.caption = windows.captionPrefix(i) + captionWithoutPrefix(it.caption);
}

bool validIndex(const ProgramTable& table, int i) {
    return i >= 0 && i < table.count;
}

}  // namespace

void deleteProgramItem(ProgramTable& table, TheDateAndTime* windows, int i) {
    if (!validIndex(table, i))
        return;
    // Goes upward so that each source slot is read before it is overwritten. With count 4 and i 1,
    // slot 2 goes to 1 and slot 3 to 2; deleting the last item copies nothing.
    for (int k = i; k + 1 < table.count; ++k) {
        ProgramItem& to = table.items[size_t(k)];
        const ProgramItem& from = table.items[size_t(k + 1)];
        const uint8_t keepArabe = to.english_arabe;
        const int32_t keepFamily = to.GBHDarray;
        to = from;
        to.english_arabe = keepArabe;
        to.GBHDarray = keepFamily;
        to.caption = renumberedCaption(from.caption, k + 1);
        if (windows)
            windows->copyEntry(k + 1, k);
    }
    --table.count;
    table.items[size_t(table.count)] = ProgramItem{};
}

int moveProgramItem(ProgramTable& table, TheDateAndTime& windows, int k, int step) {
    const int j = k + step;
    if (!validIndex(table, k) || !validIndex(table, j) || (step != 1 && step != -1))
        return -1;
    ProgramItem& a = table.items[size_t(k)];
    ProgramItem& b = table.items[size_t(j)];
    // The labels are taken before the swap because a and b name slots, not items: after it, a
    // holds the item that was at j. Moving k 2 up turns "2:Y", "3:X" into "2:X", "3:Y".
    const QString labelA = captionLabel(a.caption);
    const QString labelB = captionLabel(b.caption);
    std::swap(a, b);
    // english_arabe and GBHDarray stay with their slots.
    std::swap(a.english_arabe, b.english_arabe);
    std::swap(a.GBHDarray, b.GBHDarray);
    a.caption = itemCaption(k + 1, labelB);
    b.caption = itemCaption(j + 1, labelA);
    windows.swapEntries(k, j);
    // Needs the entries already swapped: itemCaption above gave no prefix, and each slot now gets
    // that of the window that arrived with its item.
    captionFromWindow(table, windows, k);
    captionFromWindow(table, windows, j);
    return j;
}

void clearProgram(EditorState& state, ProgramKind kind) {
    state.table(kind) = ProgramTable{};
    state.windows(kind).clearRange(0, TheDateAndTime::kEntries - 1);
    state.file(kind).clear();  // what is made now is a new program
}

bool setItemIncluded(ProgramTable& table, ProgramKind kind, int i, bool on) {
    if (!validIndex(table, i))
        return false;
    ProgramItem& it = table.items[size_t(i)];
    // An on-duty item is forced to true whatever the caller asks, so the result can differ from
    // `on`.
    it.included = kind == ProgramKind::OnDuty ? true : on;
    return it.included;
}

bool copyDateWindow(ProgramTable& table, TheDateAndTime& windows, int from, int to) {
    if (!validIndex(table, from) || !validIndex(table, to) || from == to)
        return false;
    windows.copyEntry(from, to);
    captionFromWindow(table, windows, to);
    return true;
}

bool checkDateWindow(const QDateTime& start, const QDateTime& end, QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!start.isValid() || !end.isValid())
        return fail(QStringLiteral("the window needs a valid start and end date and time"));
    // The stored year is an offset that windowStart and windowEnd add to 2000, so another century
    // could not be read back.
    for (const QDateTime& d : {start, end})
        if (d.date().year() < 2000 || d.date().year() > 2099)
            return fail(
                QStringLiteral("%1: a window's dates lie between 2000 and 2099").arg(shownDate(d.date())));
    // Times are compared on equal dates only: 1 May 20:00 to 2 May 08:00 passes, but within one
    // day the end must be strictly later.
    if (end.date() < start.date() || (end.date() == start.date() && end.time() <= start.time()))
        return fail(QStringLiteral("the window ends (%1) before it starts (%2)")
                        .arg(shownDateTime(end), shownDateTime(start)));
    return true;
}

bool setItemDateWindow(ProgramTable& table, TheDateAndTime& windows, int i, const QDateTime& start,
                       const QDateTime& end, QString* error) {
    if (!validIndex(table, i)) {
        if (error)
            *error = QStringLiteral("there is no item %1").arg(i + 1);
        return false;
    }
    if (!checkDateWindow(start, end, error))
        return false;
    windows.setWindow(i, start.date(), end.date(), start.time(), end.time());
    captionFromWindow(table, windows, i);
    return true;
}

void clearItemDateWindow(ProgramTable& table, TheDateAndTime& windows, int i) {
    if (!validIndex(table, i))
        return;
    windows.clear(i);
    captionFromWindow(table, windows, i);
}

QDateTime windowStart(const TheDateAndTime& windows, int i) {
    if (i < 0 || i >= TheDateAndTime::kEntries || windows.flag[size_t(i)] != 1)
        return {};
    // Bytes 0 to 2 hold the start's year, month and day, bytes 6 and 7 its hour and minute, all in
    // BCD. A year byte of 0x25 reads as 25 and gives 2025; seconds come back as zero.
    const auto& b = windows.date_time[size_t(i)];
    return QDateTime(QDate(2000 + fromBcd(b[0]), fromBcd(b[1]), fromBcd(b[2])),
                     QTime(fromBcd(b[6]), fromBcd(b[7])));
}

QDateTime windowEnd(const TheDateAndTime& windows, int i) {
    if (i < 0 || i >= TheDateAndTime::kEntries || windows.flag[size_t(i)] != 1)
        return {};
    const auto& b = windows.date_time[size_t(i)];
    return QDateTime(QDate(2000 + fromBcd(b[3]), fromBcd(b[4]), fromBcd(b[5])),
                     QTime(fromBcd(b[8]), fromBcd(b[9])));
}

bool appendProgramItem(ProgramTable& table, ProgramKind kind, ProgramItem item, const QString& label) {
    if (table.count >= programCapacity(kind))
        return false;
    item.caption = itemCaption(table.count + 1, label);
    table.items[size_t(table.count)] = std::move(item);
    ++table.count;
    return true;
}

void copyInEffects(ProgramTable& table, ProgramKind kind) {
    for (int i = 0; i < table.count; ++i) {
        ProgramItem& it = table.items[size_t(i)];
        // A one-line text (Texte) in the on-duty program keeps its own out-effect, as do the items
        // that are not text in either program.
        const bool applies =
            kind == ProgramKind::OnDuty ? it.nameint == kind::Text2 : kind::isText(it.nameint);
        if (applies)
            it.outmodeint = it.inmodeint;
    }
}

}  // namespace lc
