// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/selection.h"

#include "render/cross_style.h"

#include <algorithm>

namespace lc {

namespace {

// Works out which crosses the next sends go to, and keeps the check marks of the list they are
// picked from. Both rest on the first three characters of a serial: their family decides which
// crosses may be checked together, while synchronisation needs the characters themselves to be
// equal. The list is filled first, a changed mark then goes through applyCheckRule(), and
// confirm() turns the checked serials into a Selection through Selection::of().
int familyOf(const QString& serial) {
    return ClassifyCrossFamily(serial.left(3));
}

}  // namespace

void Selection::chooseSingle(const QString& serial) {
    const bool made = selectionMade;
    *this = of({serial}, false);
    selectionMade = made;
}

bool Selection::offersSync(const QStringList& chosen) {
    if (chosen.size() < 2)
        return false;
    return std::all_of(chosen.begin(), chosen.end(),
                       [&](const QString& s) { return s.left(3) == chosen.first().left(3); });
}

Selection Selection::of(const QStringList& chosen, bool answer) {
    Selection s;
    for (const QString& serial : chosen) {
        const int f = familyOf(serial);
        // The last serial decides the family, whereas the two flags below stay set once one cross
        // has set them.
        s.currentFamily = f;
        s.targets << serial.left(10);
        s.nonLdFlag = s.nonLdFlag || f != 2;
        s.fpFlag = s.fpFlag || f == 0;
    }
    s.syncOffered = offersSync(chosen);
    s.syncAnswer = answer;
    s.masterSerial = chosen.value(0).left(10);
    return s;
}

bool SelectionModel::start(const QStringList& serials) {
    entries_.clear();
    for (const QString& s : serials)
        entries_.push_back({s, false});
    // Starting from 3 makes the rule see a change of family in a list of two or more, so it checks
    // the whole family of entry 0, unless that family is 3 itself.
    family_ = 3;
    if (entries_.empty())
        return false;
    entries_[0].checked = true;
    applyCheckRule(0);
    return true;
}

void SelectionModel::fill(QStringList serials, const QStringList& usingSerials) {
    serials.sort();
    if (!start(serials))
        return;
    for (int i = 0; i < int(entries_.size()); ++i) {
        if (usingSerials.contains(entries_[size_t(i)].serial)) {
            entries_[size_t(i)].checked = true;
            applyCheckRule(i);
        }
    }
    // The pass above may check too much, as a change of family checks all of the new one. With A
    // in one family, B and C in another and only B in use, it leaves B and C checked; this pass
    // clears C.
    for (int i = 0; i < int(entries_.size()); ++i) {
        const bool wanted = usingSerials.contains(entries_[size_t(i)].serial);
        if (entries_[size_t(i)].checked != wanted) {
            entries_[size_t(i)].checked = wanted;
            applyCheckRule(i);
        }
    }
    const auto first =
        std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.checked; });
    if (usingSerials.isEmpty() || first == entries_.end()) {
        entries_[0].checked = true;
        applyCheckRule(0);
    } else {
        applyCheckRule(int(first - entries_.begin()));
    }
}

void SelectionModel::fillRestored(const QStringList& serials) {
    start(serials);
}

QString SelectionModel::firstChecked() const {
    for (const Entry& e : entries_)
        if (e.checked)
            return e.serial;
    return {};
}

void SelectionModel::toggle(int i) {
    if (i < 0 || i >= int(entries_.size()))
        return;
    entries_[size_t(i)].checked = !entries_[size_t(i)].checked;
    applyCheckRule(i);
}

void SelectionModel::setChecked(int i, bool on) {
    if (i < 0 || i >= int(entries_.size()))
        return;
    entries_[size_t(i)].checked = on;
    applyCheckRule(i);
}

// A list of one is left alone, so its only mark can be cleared; a longer list keeps at least one
// entry checked.
void SelectionModel::applyCheckRule(int i) {
    if (entries_.size() <= 1 || i < 0 || i >= int(entries_.size()))
        return;
    const int f = familyOf(entries_[size_t(i)].serial);
    if (f == family_) {
        const bool any =
            std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.checked; });
        if (!any) {
            entries_[0].checked = true;
            family_ = familyOf(entries_[0].serial);
        }
    } else {
        family_ = f;
        for (Entry& e : entries_)
            e.checked = familyOf(e.serial) == f;
    }
    syncOffered_ = Selection::offersSync(checkedSerials());
    master_ = firstChecked();
}

QStringList SelectionModel::checkedSerials() const {
    QStringList out;
    for (const Entry& e : entries_)
        if (e.checked)
            out << e.serial;
    return out;
}

Selection SelectionModel::confirm(bool syncYes) const {
    const QStringList chosen = checkedSerials();
    Selection s = Selection::of(chosen, syncYes);
    s.selectionMade = true;
    // With nothing checked, of() leaves the family at -1, so the model's own is used.
    if (chosen.isEmpty())
        s.currentFamily = family_;
    return s;
}

}  // namespace lc
