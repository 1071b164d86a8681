// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialog_keys.h"

#include <QPushButton>
#include <QWidget>

namespace lc {

// Strips the default roles from the push buttons already in the dialog, then makes ok, unless
// null, the default.
void setDialogKeys(QWidget* dialog, QPushButton* ok) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    if (ok)
        ok->setDefault(true);
}

}  // namespace lc
