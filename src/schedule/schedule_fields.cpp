// SPDX-License-Identifier: GPL-3.0-or-later
#include "schedule/schedule_fields.h"

namespace lc {

// Pads and judges two-digit field texts; twoDigits() lengthens only one-character values, so empty
// or overlong ones reach the test in isTwoDigits() unchanged and fail it.
QString twoDigits(const QString& value) {
    return value.size() == 1 ? u'0' + value : value;
}

QString twoDigits(int value) {
    return twoDigits(QString::number(value));
}

bool isTwoDigits(const QString& value) {
    const QString v = twoDigits(value);
    // isDigit() also accepts digits of other scripts; the limit of 128 leaves 0 to 9.
    return v.size() == 2 && v[0].isDigit() && v[1].isDigit() && v[0].unicode() < 128 && v[1].unicode() < 128;
}

Said notTwoDigits(const QString& key, const QString& value) {
    return said(word::FieldNotTwoDigits, {key, value});
}

Said outOfRange(const QString& key, const QString& value, TimePart part) {
    // A text that is no number converts to 0 and passes, so callers ask isTwoDigits() first.
    const int n = twoDigits(value).toInt();
    if (part == TimePart::Hour && n > 24)
        return said(word::FieldNotAnHour, {key, value});
    if (part == TimePart::Minute && n > 59)
        return said(word::FieldNotAMinute, {key, value});
    return {};
}

}  // namespace lc
