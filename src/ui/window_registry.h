// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace lc {

// Every window of the program in creation order, for the translator's walk
// and the template dump, and for nothing else: windows that work with each
// other get typed references from AppShell. Windows add themselves when they
// are made.
class WindowRegistry {
public:
    static void add(QWidget* window);
    static QList<QWidget*> windows();
    static void clear();
};

}  // namespace lc
