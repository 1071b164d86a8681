// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QPushButton;
class QWidget;

namespace lc {

// Keys as in any desktop dialog: Enter presses `ok` wherever the focus is,
// and no other button takes Enter because it happens to have the focus (a
// window without `ok` lets Enter press a focused button only, see below).
// Escape closes a dialog as its Cancel does.
void setDialogKeys(QWidget* dialog, QPushButton* ok);

// Tab goes through the window's controls in the order they are read on the
// screen: row by row, left to right, the controls of a panel or column
// together before the next one; a list or a table takes one Tab (the
// arrows move inside it). In a window without an OK (a question answered
// by one of its buttons, the main window), Enter presses the focused button
// as Space does, and nothing when the focus is elsewhere.
void orderTabsAsShown(QWidget* window);

}  // namespace lc
