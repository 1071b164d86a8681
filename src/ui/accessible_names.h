// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QAbstractButton;
class QWidget;

namespace lc {

class IniFile;

// What a screen reader says for each control of a window, in the window's
// language, set each time a language is applied. A control that shows its
// own text (a captioned button, a check box) or has a bound label says that;
// the others get, in this order:
//   - the language file's <window>.<control>.Name (and .Description);
//   - the texts of the controls its "lcNameParts" property names, joined
//     (an entry "msg:Key" is the NewMessage text Key, "msg:Key|2" the same
//     with 2 for its %1), e.g. a time field
//     named by its day, its period and what it holds;
//   - an image-only button its hint;
//   - a radio group the caption of the panel that asks its question.
// Names set here are set again on the next language; names a window sets
// itself are left alone.
void nameForScreenReaders(QWidget* window, const IniFile& language);

// The parts of a control's name (see above).
void setNameParts(QWidget* control, const QStringList& parts);

// A choice among buttons (the kind of item, the size of a date, the
// brightness) is shown by more than a colour: the chosen button is checked,
// drawn pressed in and said as checked.
void showChosen(QAbstractButton* button, bool chosen);

// Tells a screen reader that `w`'s text changed (a status line that says
// how a send went, a refusal): the reader says it without the focus moving.
void announce(QWidget* w);

}  // namespace lc
