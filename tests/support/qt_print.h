// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Readable GoogleTest messages for Qt values.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>

// Prints Qt strings, lists and bytes as quoted text; the overloads are global, like Qt's own
// types, because GoogleTest finds PrintTo by argument-dependent lookup.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[';
    // A list of a and b prints as ["a", "b"], an empty one as [].
    for (int i = 0; i < l.size(); ++i)
        *os << (i ? ", " : "") << '"' << l[i].toStdString() << '"';
    *os << ']';
}
inline void PrintTo(const QByteArray& b, std::ostream* os) {
    *os << '"' << b.toStdString() << '"';
}
inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << s.toStdString();
}
