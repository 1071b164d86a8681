// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace lc {

class IniFile;

// Applies a language file to a window by walking its controls by objectName,
// and writes the translator's template. Keys of section [Translations]:
//   <window>.Caption, <window>.<control>.Caption, <window>.<control>.Hint,
//   <window>.<control>.hint (tool-bar buttons), <window>.<control>Items.<i>.
class Translator {
public:
    static constexpr QStringView kSection = u"Translations";

    // Translates the window and reloads the program-wide message texts
    // (unless the caller, translating several windows, did so once).
    // Windows other than the main window get the product title in front of
    // their translated caption. A missing key leaves the text as it is.
    static void apply(const IniFile& language, QWidget* window, const QString& productTitle,
                      bool isMainWindow, bool loadMessages = true);

    // Writes the current texts of the windows and of the main messages into
    // the template file, in one save.
    static bool dumpTemplate(const QList<QWidget*>& windows, IniFile& out);
};

}  // namespace lc
