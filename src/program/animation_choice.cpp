// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/animation_choice.h"

#include "program/program_lists.h"

#include <algorithm>

namespace lc {

// Holds a chooser's scratch copy of a program's animation items and writes it back. start() sizes
// the entries from the catalogue names, gives each one defaults, then overlays and checks the
// animations found in the list. setChecked() edits the marks under the limit, and apply() replaces
// the list's animations by the checked entries. Entry, mark and name share one position counted
// from 1, so start() must run before the others.
void AnimationChoice::start(const ProgramTable& list, const QStringList& names, int limit) {
    names_ = names;
    limit_ = limit;
    total_ = 0;
    entries_.assign(size_t(names.size()), ProgramItem{});
    checked_.assign(size_t(names.size()), false);
    for (int p = 1; p <= size(); ++p) {
        ProgramItem& e = entry(p);
        e.nameint = uint8_t(p);
        e.inspeed = 3;
        e.stoptime = 5;
        e.Check_BB = 0;
        e.datastring = e.dirstr = names[p - 1];
    }
    for (int i = 0; i < list.count; ++i) {
        const ProgramItem& it = list.items[size_t(i)];
        if (!kind::isAnimation(it.nameint) || it.nameint > size())
            continue;
        // If two items have the same code, the later one's fields stay; total_ counts both,
        // checkedCount() one.
        entry(it.nameint) = it;
        checked_[size_t(it.nameint - 1)] = true;
        ++total_;
    }
}

int AnimationChoice::checkedCount() const {
    return int(std::count(checked_.begin(), checked_.end(), true));
}

bool AnimationChoice::setChecked(int position, bool on) {
    if (position < 1 || position > size())
        return false;
    // Only a new check is held to the limit: with 15 of 15 checked, a sixteenth is refused, but
    // unchecking still works.
    if (on && !isChecked(position) && checkedCount() + 1 > limit_)
        return false;
    checked_[size_t(position - 1)] = on;
    return true;
}

int AnimationChoice::apply(ProgramTable& list, TheDateAndTime* windows, ProgramKind program,
                           int family) const {
    // Going down from the last slot, a deletion does not disturb the indexes still to be visited.
    for (int i = list.count - 1; i >= 0; --i)
        if (list.items[size_t(i)].nameint <= kind::LastAnimation)
            deleteProgramItem(list, windows, i);
    int appended = 0;
    for (int p = 1; p <= size(); ++p) {
        if (!isChecked(p) || list.count >= programCapacity(program))
            continue;
        const ProgramItem& e = entry(p);
        // Copied field by field, so a field not named here, such as the caption, does not carry
        // over from the scratch entry.
        ProgramItem item;
        item.inmodeint = e.inmodeint;
        item.outmodeint = e.outmodeint;
        item.inspeed = e.inspeed;
        item.stoptime = e.stoptime;
        item.english_arabe = e.english_arabe;
        item.outspeed = e.outspeed;
        item.nameint = e.nameint;
        item.showlab = e.showlab;
        item.showlab_1 = e.showlab_1;
        item.Check_BB = e.Check_BB;
        item.datastring = e.datastring;
        item.dirstr = e.dirstr;
        item.fontItalic = e.fontItalic;
        item.fontbold = e.fontbold;
        item.fontunderline = e.fontunderline;
        item.fontsize = e.fontsize;
        item.Font5x7 = e.Font5x7;
        item.GBHDarray = family;
        if (appendProgramItem(list, program, std::move(item), names_.value(p - 1))) {
            ++appended;
            if (windows)  // a new item has no date window
                windows->clear(list.count - 1);
        }
    }
    return appended;
}

}  // namespace lc
