// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "i18n/languages.h"

#include <QString>

class QAbstractButton;
class QWidget;

namespace lc {

// Alt+letter on the menus and push buttons of a window. The language file
// gives each its letter (the translator's choice, marked with "&"); a text
// it leaves without one (a language file that has none) gets a free letter
// of its group (the menu bar's titles with the window's buttons; the entries
// of each menu), a word's first letter when one is free. Check boxes and
// option buttons are left to Tab and the arrow keys, and buttons of one
// character (B, I, U, +) take no letter.
void assignMnemonics(QWidget* window);

// A button text the program sets while it runs (a preview's Start/Stop):
// set, and given a free letter when it brings none.
void setButtonText(QAbstractButton* button, const QString& text);

// The letter Alt types for this text, or a null character.
QChar mnemonicLetter(const QString& text);

// Alt with a letter that no control of the window takes does nothing: it
// never types that letter into the field that has the focus. Installed
// once on the application.
void ignoreUntakenAltLetters();

}  // namespace lc
