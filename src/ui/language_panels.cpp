#include "ui/language_panels.h"

#include "i18n/languages.h"

namespace lc {

void showLanguagePanel(const QList<QWidget*>& panels, const QString& language) {
    const int index = languages::panelIndex(language);
    if (index == 0)
        return;
    for (int i = 0; i < panels.size(); ++i)
        panels[i]->setVisible(i + 1 == index);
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
