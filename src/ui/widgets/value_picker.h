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
QMenu* openValuePicker(QLineEdit* field, const QStringList& values, std::function<void(const QString&)> chosen);
// The value `step` entries after the field's value in `values` (the first or
// last entry at the ends; the first when the field holds none of them).
QString steppedValue(const QStringList& values, const QString& current, int step);

// "0" … "23" and "0", "5" … "55" (as the opening-hours lists show them), or
// two-digit "00" … forms.
QStringList hourValues(bool twoDigits);
QStringList minuteValues(bool twoDigits);

}  // namespace lc
