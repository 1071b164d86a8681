// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "settings/data_home.h"

#include <QObject>
#include <QSet>
#include <functional>

class QTranslator;
class QWidget;

namespace lc {

class IniFile;

// The language of every window: the language file applied to each window
// (once to a window made later), Qt's own texts and the locale in that
// language, the choice stored in the settings, and the translator's
// template of every window's texts.
class LanguageController : public QObject {
    Q_OBJECT

public:
    // `productTitle` is the title the other windows' captions start with;
    // `mainWindow` is translated as the main window.
    LanguageController(const DataHome& home, QWidget* mainWindow, std::function<QString()> productTitle);

    // The language of the settings.
    QString current() const;
    // Stores the language and applies it everywhere; false when the
    // settings could not be written (nothing changes then).
    bool choose(const QString& language);
    // Applies a language file to every window, then says so with applied().
    void applyEverywhere(const QString& language);
    // Translates the windows made since the last call (the first seven of
    // the translation list twice, as at start-up); true when the main
    // window was among them.
    bool translateNewWindows(const IniFile& languageFile);
    // Qt's own texts (buttons of message boxes, file dialogs) and the
    // locale (dates, month and day names) in the language.
    void installQtTranslations(const QString& language);
    // Writes the translator's template example.ini for every window.
    bool dumpTemplate();

signals:
    // Every window has the language's texts; the main window adjusts
    // what is its own.
    void applied(const QString& language);

private:
    DataHome home_;
    QWidget* main_;
    std::function<QString()> productTitle_;
    QSet<const QWidget*> translated_;
    ::QTranslator* qtTranslator_ = nullptr;
};

}  // namespace lc
