#pragma once

#include <QList>
#include <QString>
#include <QWidget>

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

}  // namespace lc
