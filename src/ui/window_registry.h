#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

namespace lc {

// Every window of the program in creation order, for the translator and the
// template dump. Windows add themselves when they are made.
class WindowRegistry {
public:
    static void add(QWidget* window);
    static QList<QWidget*> windows();
    static QWidget* find(QStringView objectName);
    template <class T>
    static T* find(QStringView objectName) {
        return qobject_cast<T*>(find(objectName));
    }
    static void clear();
};

}  // namespace lc
