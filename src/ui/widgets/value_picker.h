// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <functional>

namespace lc {

// The list that opens next to a time field on a left press: choosing an
// entry hands its text to `chosen`. Returns the open menu (tests pick from it).
// The entry of the field's value is active, so that the keyboard starts there.
QMenu* openValuePicker(QLineEdit* field, const QStringList& values,
                       std::function<void(const QString&)> chosen);
// The value `step` entries after the field's value in `values` (the first or
// last entry at the ends; the first when the field holds none of them).
QString steppedValue(const QStringList& values, const QString& current, int step);

// Digits typed into a time field: the first shows alone, the second
// completes the value, which goes to `apply` when it is a time (up to
// `largest`: 23 for hours, 59 for minutes) and is refused otherwise (the
// field shows what it held). A single digit left behind (the focus moves
// on) is that value: "7" is 7. `apply` puts the value into the fields the
// dialog's way, moving later times forward as a pick would.
class TypedDigits {
public:
    enum class Result { NotADigit, Waiting, Applied, Refused };
    // A key pressed in `field` (its text): what became of it.
    Result key(QLineEdit* field, const QString& text, int largest, const std::function<void(int)>& apply);
    // The focus left `field`: a digit waiting there is applied.
    void finish(QLineEdit* field, const std::function<void(int)>& apply);
    // Whether `field` shows a first digit still waiting for its second.
    bool waiting(const QLineEdit* field) const { return field == field_; }

private:
    QLineEdit* field_ = nullptr;  // the field with a first digit
    int first_ = 0;
    QString before_;  // what it held before
};

// "0" … "23" and "0", "5" … "55" (as the opening-hours lists show them), or
// two-digit "00" … forms.
QStringList hourValues(bool twoDigits);
QStringList minuteValues(bool twoDigits);

}  // namespace lc
