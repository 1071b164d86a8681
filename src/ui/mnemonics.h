#pragma once

#include <QString>

class QWidget;

namespace lc {

// Alt+letter on the menus and buttons of a window, whatever the language:
// each text of a group (the menu bar's titles with the window's buttons;
// the entries of each menu) gets a letter of its own, a word's first letter
// when one is free. Texts that already have one keep it; option buttons are
// left to the arrow keys.
void assignMnemonics(QWidget* window);

// The text as it reads, without its mnemonic mark ("&&" stays one "&").
QString withoutMnemonic(const QString& text);

}  // namespace lc
