// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/radio_group.h"

#include <QResizeEvent>

namespace lc {

RadioGroup::RadioGroup(QWidget* parent) : QGroupBox(parent) {
    group_.setExclusive(true);
    // A change of selection toggles two buttons, the old one off and the new one on; only the
    // second is passed on, so listeners hear one change.
    connect(&group_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemIndexChanged(id);
    });
    connect(&group_, &QButtonGroup::idClicked, this, &RadioGroup::itemClicked);
}

QStringList RadioGroup::items() const {
    QStringList out;
    for (auto* b : buttons_)
        out << b->text();
    return out;
}

void RadioGroup::setItems(const QStringList& items) {
    // The selection survives a change of texts, as on translation. Before the first items arrive,
    // the index asked for earlier is used instead.
    const int keep = buttons_.empty() ? pendingIndex_ : itemIndex();
    for (auto* b : buttons_) {
        group_.removeButton(b);
        delete b;
    }
    buttons_.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(objectName() + QStringLiteral("_item%1").arg(i));
        // The id equals the position in the list, which is why checkedId() can serve as the item
        // index, -1 when none is checked.
        group_.addButton(b, i);
        buttons_.push_back(b);
        // Children added to a parent that is already visible stay hidden until shown.
        b->show();
    }
    if (keep >= 0 && keep < count())
        buttons_[keep]->setChecked(true);
    relayout();
}

void RadioGroup::setItemText(int index, const QString& text) {
    if (index >= 0 && index < count())
        buttons_[index]->setText(text);
}

void RadioGroup::setColumns(int columns) {
    columns_ = qMax(1, columns);
    relayout();
}

int RadioGroup::itemIndex() const {
    return group_.checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (buttons_.empty())
        pendingIndex_ = index;  // applied when the items arrive
    if (index < 0 || index >= count()) {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while clearing. No itemIndexChanged() follows, as only checked buttons are
        // reported.
        group_.setExclusive(false);
        for (auto* b : buttons_)
            b->setChecked(false);
        group_.setExclusive(true);
        return;
    }
    buttons_[index]->setChecked(true);
}

QRadioButton* RadioGroup::button(int index) const {
    return index >= 0 && index < count() ? buttons_[index] : nullptr;
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QGroupBox::resizeEvent(event);
    relayout();
}

void RadioGroup::relayout() {
    if (buttons_.empty())
        return;
    const QRect area = contentsRect().adjusted(2, title().isEmpty() ? 0 : fontMetrics().height(), -2, 0);
    // Rounded up, and filled column by column: five items in two columns give three rows, so item
    // 3 starts the second column at its top.
    const int rows = (count() + columns_ - 1) / columns_;
    const int cellW = area.width() / columns_;
    const int cellH = rows > 0 ? area.height() / rows : area.height();
    for (int i = 0; i < count(); ++i) {
        const int col = i / rows;
        const int row = i % rows;
        buttons_[i]->setGeometry(area.x() + col * cellW, area.y() + row * cellH, cellW, cellH);
    }
}

}  // namespace lc
