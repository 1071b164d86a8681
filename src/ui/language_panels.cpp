#include "ui/language_panels.h"

#include "i18n/languages.h"

#include <QRegularExpression>

namespace lc {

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
    const QString link = QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(address.toHtmlEscaped());
    return text.trimmed() + u' ' + link;
}

int stackVisiblePanels(const QList<QWidget*>& panels, int top, int gap) {
    int y = top;
    for (QWidget* p : panels) {
        if (p->isHidden())
            continue;
        p->move(p->x(), y);
        y += p->height() + gap;
    }
    return y;
}

}  // namespace lc
