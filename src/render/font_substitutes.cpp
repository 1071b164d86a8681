// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/font_substitutes.h"

#include <QFont>
#include <QString>

namespace lc {

// Registers with Qt a replacement family for each font name the program asks for.
void installFontSubstitutes() {
    const std::pair<const char*, const char*> substitutes[] = {
        {"Arial", "Liberation Sans"},  {"Comic Sans MS", "Comic Neue"},    {"Fixedsys", "Liberation Mono"},
        {"SimSun", "Liberation Sans"}, {"Courier New", "Liberation Mono"},
    };
    for (const auto& [family, free] : substitutes) {
        // Insertion appends to a family's list, so clearing it first makes the free font the only
        // substitute, even if others were registered before.
        QFont::removeSubstitutions(QString::fromLatin1(family));
        QFont::insertSubstitution(QString::fromLatin1(family), QString::fromLatin1(free));
    }
    // The design font of the main window, by its Chinese name.
    QFont::removeSubstitutions(QStringLiteral("宋体"));
    QFont::insertSubstitution(QStringLiteral("宋体"), QStringLiteral("Liberation Sans"));
}

}  // namespace lc
