#include "device/selection.h"

#include "render/cross_style.h"

#include <algorithm>

namespace lc {

namespace {

int familyOf(const QString& serial) { return ClassifyCrossFamily(serial.left(3)); }

}  // namespace

void Selection::chooseSingle(const QString& serial) {
    targets = {serial};
    currentFamily = familyOf(serial);
    fpFlag = currentFamily == 0;
    nonLdFlag = currentFamily != 2;
    syncOffered = false;
    syncAnswer = false;
    masterSerial = serial;
}

bool SelectionModel::start(const QStringList& serials) {
    entries_.clear();
    for (const QString& s : serials)
        entries_.push_back({s, false});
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
    for (int i = 0; i < int(entries_.size()); ++i) {
        const bool wanted = usingSerials.contains(entries_[size_t(i)].serial);
        if (entries_[size_t(i)].checked != wanted) {
            entries_[size_t(i)].checked = wanted;
            applyCheckRule(i);
        }
    }
    const auto first = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.checked; });
    if (usingSerials.isEmpty() || first == entries_.end()) {
        entries_[0].checked = true;
        applyCheckRule(0);
    } else {
        applyCheckRule(int(first - entries_.begin()));
    }
}

void SelectionModel::fillRestored(const QStringList& serials) { start(serials); }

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

void SelectionModel::applyCheckRule(int i) {
    if (entries_.size() <= 1 || i < 0 || i >= int(entries_.size()))
        return;
    const int f = familyOf(entries_[size_t(i)].serial);
    if (f == family_) {
        const bool any = std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.checked; });
        if (!any) {
            entries_[0].checked = true;
            family_ = familyOf(entries_[0].serial);
        }
    } else {
        family_ = f;
        for (Entry& e : entries_)
            e.checked = familyOf(e.serial) == f;
    }
    int checked = 0;
    bool sameStyle = true;
    const QString first = firstChecked();
    for (const Entry& e : entries_) {
        if (!e.checked)
            continue;
        ++checked;
        sameStyle = sameStyle && e.serial.left(3) == first.left(3);
    }
    syncOffered_ = checked >= 2 && sameStyle;
    master_ = first;
}

Selection SelectionModel::confirm(bool syncYes) const {
    Selection s;
    s.selectionMade = true;
    s.syncOffered = syncOffered_;
    s.syncAnswer = syncYes;
    s.masterSerial = master_;
    s.currentFamily = family_;
    for (const Entry& e : entries_) {
        if (!e.checked)
            continue;
        const int f = familyOf(e.serial);
        s.currentFamily = f;
        s.targets << e.serial.left(10);
        if (f != 2)
            s.nonLdFlag = true;
        if (f == 0)
            s.fpFlag = true;
    }
    return s;
}

}  // namespace lc
