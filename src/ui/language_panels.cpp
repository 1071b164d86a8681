// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/language_panels.h"

#include <QLabel>

#include "i18n/languages.h"

#include <QRegularExpression>

namespace lc {

// The panels must be listed in language order, since the index counts from 1: index 2 shows
// panels[1] and hides the others.
void showLanguagePanel(const QList<QWidget*>& panels, const QString& language) {
    const int index = languages::panelIndex(language);
    if (index == 0)
        return;
    for (int i = 0; i < panels.size(); ++i)
        panels[i]->setVisible(i + 1 == index);
}

QString withSupportAddress(const QString& line, const QString& address) {
    QString text = line;
    text.remove(QRegularExpression(QStringLiteral("<a href=\"mailto:[^\"]*\">[^<]*</a>")));
    // Escaped because the address lands in both the attribute and the link text.
    const QString link = QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(address.toHtmlEscaped());
    return text.trimmed() + u' ' + link;
}

int stackVisiblePanels(const QList<QWidget*>& panels, int top, int gap) {
    int y = top;
    for (QWidget* p : panels) {
        // isHidden() reads the panel's own flag, so stacking also works before the window is
        // shown.
        if (p->isHidden())
            continue;
        p->move(p->x(), y);
        y += p->height() + gap;
    }
    // The last gap is included: heights 20 and 30 from top 10 with gap 2 give 64.
    return y;
}

void widenLabelColumn(QWidget* window, const QList<QLabel*>& column) {
    if (column.isEmpty())
        return;
    const int right = column.front()->geometry().right();
    int needed = 0;
    for (QLabel* label : column)
        needed = qMax(needed, label->x() + label->fontMetrics().horizontalAdvance(label->text()) + 4);
    // right() is x + width - 1, hence the extra 1: x 10, width 50, needed 75 gives 15.
    const int dx = needed - right - 1;
    if (dx <= 0)
        return;
    for (QLabel* label : column)
        label->resize(label->width() + dx, label->height());
    // Only siblings of the labels move; deeper children follow their parents.
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->parentWidget() == column.front()->parentWidget() && w->x() > right && !column.contains(w))
            w->move(w->x() + dx, w->y());
    // A fixed width would clamp a plain resize.
    if (window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(window->width() + dx);
    else
        window->resize(window->width() + dx, window->height());
}

}  // namespace lc
