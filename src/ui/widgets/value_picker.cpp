#include "ui/widgets/value_picker.h"

namespace lc {

QMenu* openValuePicker(QLineEdit* field, const QStringList& values, std::function<void(const QString&)> chosen) {
    auto* menu = new QMenu(field);
    menu->setObjectName(QStringLiteral("valuePicker"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString& v : values) {
        QAction* a = menu->addAction(v);
        QObject::connect(a, &QAction::triggered, field, [chosen, v] { chosen(v); });
    }
    menu->popup(field->mapToGlobal(QPoint(field->width(), 0)));
    return menu;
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
