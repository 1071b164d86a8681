// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_registry.h"

namespace lc {

namespace {
// Keeps one shared list of guarded pointers: a QPointer turns null when its widget is destroyed,
// so windows() skips such entries, which stay listed until clear().
QList<QPointer<QWidget>>& registry() {
    static QList<QPointer<QWidget>> list;
    return list;
}
}  // namespace

void WindowRegistry::add(QWidget* window) {
    if (window && !registry().contains(window))
        registry().append(window);
}

QList<QWidget*> WindowRegistry::windows() {
    QList<QWidget*> out;
    for (const auto& w : registry())
        if (w)
            out.append(w);
    return out;
}

void WindowRegistry::clear() {
    registry().clear();
}

}  // namespace lc
