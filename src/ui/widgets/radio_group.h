// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QStringList>
#include <vector>

namespace lc {

// A group of radio buttons built from a list of item texts, with an item
// index (-1 = none), laid out in a number of columns.
class RadioGroup : public QGroupBox {
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int columns READ columns WRITE setColumns)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged)

public:
    explicit RadioGroup(QWidget* parent = nullptr);

    QStringList items() const;
    void setItems(const QStringList& items);
    // Changes the text of one entry, keeping the others.
    void setItemText(int index, const QString& text);
    int count() const { return static_cast<int>(buttons_.size()); }
    int columns() const { return columns_; }
    void setColumns(int columns);
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const;

signals:
    void itemIndexChanged(int index);
    // Only for changes made by the user.
    void itemClicked(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void relayout();

    std::vector<QRadioButton*> buttons_;
    QButtonGroup group_;
    int columns_ = 1;
    int pendingIndex_ = -1;
};

}  // namespace lc

using lc::RadioGroup;
