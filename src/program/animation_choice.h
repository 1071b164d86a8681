// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/date_windows.h"
#include "program/program_item.h"

#include <QStringList>
#include <vector>

namespace lc {

// The animation chooser's working copy: one scratch item per catalogue
// entry (positions from 1), the entries checked, and the limit of checked
// entries for the list being edited.
class AnimationChoice {
public:
    // Scratch defaults for every entry; the animation items of `list` are
    // checked and their fields copied to their entry.
    void start(const ProgramTable& list, const QStringList& names, int limit);

    int size() const { return int(entries_.size()); }
    int limit() const { return limit_; }
    // Entries taken over from the program.
    int total() const { return total_; }
    ProgramItem& entry(int position) { return entries_[size_t(position - 1)]; }
    const ProgramItem& entry(int position) const { return entries_[size_t(position - 1)]; }
    bool isChecked(int position) const { return checked_[size_t(position - 1)]; }
    int checkedCount() const;
    bool limitReached() const { return checkedCount() >= limit_; }
    // Checks or unchecks an entry; checking beyond the limit is refused.
    bool setChecked(int position, bool on);

    // "OK": the program's animation items are deleted (last first), then the
    // checked entries are appended in catalogue order while slots are free.
    // Returns how many were appended.
    int apply(ProgramTable& list, TheDateAndTime* windows, ProgramKind program, int family) const;

private:
    std::vector<ProgramItem> entries_;
    std::vector<bool> checked_;
    QStringList names_;
    int limit_ = 15;
    int total_ = 0;
};

}  // namespace lc
