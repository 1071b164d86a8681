// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/value_picker.h"

namespace lc {

// Fills time fields by menu, by step or by typed digits. The menu hands the picked text to a
// callback, while steppedValue() only returns an entry and leaves the field alone. TypedDigits
// keeps one pending field between key() calls: the first digit is shown in place of the old text,
// and the second digit or finish() restores that text before a value goes to `apply`.
QMenu* openValuePicker(QLineEdit* field, const QStringList& values,
                       std::function<void(const QString&)> chosen) {
    auto* menu = new QMenu(field);
    menu->setObjectName(QStringLiteral("valuePicker"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction* current = nullptr;
    for (const QString& v : values) {
        QAction* a = menu->addAction(v);
        QObject::connect(a, &QAction::triggered, field, [chosen, v] { chosen(v); });
        if (!field->text().isEmpty() && v.toInt() == field->text().toInt())
            current = a;
    }
    menu->popup(field->mapToGlobal(QPoint(field->width(), 0)), current);
    if (current)
        menu->setActiveAction(current);
    return menu;
}

QString steppedValue(const QStringList& values, const QString& current, int step) {
    if (values.isEmpty())
        return {};
    bool number = false;
    const int now = current.toInt(&number);
    int at = -1;
    // Relies on ascending values, as the last entry not above the number wins: 7 among 0, 5, 10
    // finds 5, and a step of 1 gives 10.
    for (int i = 0; number && i < values.size(); ++i)
        if (values[i].toInt() <= now)
            at = i;  // the entry at or just below the value
    if (at < 0)
        return values.front();
    return values[qBound(0, at + step, int(values.size()) - 1)];
}

TypedDigits::Result TypedDigits::key(QLineEdit* field, const QString& text, int largest,
                                     const std::function<void(int)>& apply) {
    // isDigit() also accepts digits of other scripts, which subtracting '0' would not turn into 0
    // to 9.
    if (text.size() != 1 || !text[0].isDigit() || text[0].unicode() > 127)
        return Result::NotADigit;
    const int digit = text[0].unicode() - '0';
    if (field_ && field_ != field)
        field_->setText(before_);  // left without its focus going: as it was
    if (field_ != field) {
        field_ = field;
        first_ = digit;
        before_ = field->text();
        field->setText(text);
        return Result::Waiting;
    }
    // Cleared before `apply` runs, so a finish() for this field during that call returns without
    // applying the first digit again.
    field_ = nullptr;
    field->setText(before_);
    const int value = first_ * 10 + digit;
    if (value > largest)
        return Result::Refused;
    apply(value);
    return Result::Applied;
}

void TypedDigits::finish(QLineEdit* field, const std::function<void(int)>& apply) {
    if (field_ != field || !field)
        return;
    field_ = nullptr;
    field->setText(before_);
    apply(first_);
}

QStringList hourValues(bool twoDigits) {
    QStringList out;
    for (int h = 0; h < 24; ++h)
        out << (twoDigits ? QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0')) : QString::number(h));
    return out;
}

QStringList minuteValues(bool twoDigits) {
    QStringList out;
    for (int m = 0; m < 60; m += 5)
        out << (twoDigits ? QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')) : QString::number(m));
    return out;
}

}  // namespace lc
