// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;

namespace lc {

// A help or contact line whose mail link goes to `address` (the link the
// line had, if any, replaced; else added at its end).
QString withSupportAddress(const QString& line, const QString& address);

// Windows with one prepared panel per language show the panel of the chosen
// language (1 FRANCAIS, 2 ENGLISH, 3 NEDERLANDS, 4 ITALIANO) and hide the
// others; for any other language the panels stay as they are.
void showLanguagePanel(const QList<QWidget*>& panels, const QString& language);
// Places the visible panels one below the other from `top`; returns the y
// below the last one.
int stackVisiblePanels(const QList<QWidget*>& panels, int top, int gap = 2);

// A column of labels set at one place (the same x and width) whose texts a
// language makes longer: the column grows to its widest text and what lies
// to its right moves over by as much (the window too). Call after the
// window is translated; nothing moves when the texts fit.
void widenLabelColumn(QWidget* window, const QList<QLabel*>& column);

}  // namespace lc
