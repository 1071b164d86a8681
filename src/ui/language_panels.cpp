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

}  // namespace lc
