// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPushButton;
class QWidget;

namespace lc {

// Keys as in any desktop dialog: Enter presses `ok` wherever the focus is,
// and no other button takes Enter because it happens to have the focus (a
// dialog without `ok` leaves Enter to none). Escape closes the dialog as
// its Cancel does.
void setDialogKeys(QWidget* dialog, QPushButton* ok);

}  // namespace lc
