// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/language_controller.h"

#include "i18n/languages.h"
#include "i18n/messages.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"
#include "ui/translator.h"
#include "ui/window_registry.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace lc {

namespace {

// Windows translated a second time at start-up, as the first seven of the
// translation list are (the main window too, but a second pass changes
// nothing there: its caption takes no title in front).
const QStringList kTranslatedTwice{
    QStringLiteral("setform"),    QStringLiteral("filetypeForm"), QStringLiteral("nameForm"),
    QStringLiteral("brightform"), QStringLiteral("sknForm"),      QStringLiteral("formerror"),
};

}  // namespace

LanguageController::LanguageController(const DataHome& home, QWidget* mainWindow,
                                       std::function<QString()> productTitle)
    : QObject(mainWindow), home_(home), main_(mainWindow), productTitle_(std::move(productTitle)) {}

QString LanguageController::current() const {
    return home_.settings().read(keys::Language);
}

bool LanguageController::choose(const QString& language) {
    // Stored first: the animation names and the previews read the language
    // from the settings.
    if (!home_.settings().write(keys::Language, language))
        return false;
    applyEverywhere(language);
    return true;
}

void LanguageController::applyEverywhere(const QString& language) {
    installQtTranslations(language);
    const IniFile languageFile(languages::filePath(home_.root(), language));
    const QString title = productTitle_();
    // The message texts are the same for every window: read once.
    Messages::instance().load(languageFile);
    for (QWidget* w : WindowRegistry::windows())
        Translator::apply(languageFile, w, title, w == main_, false);
    emit applied(language);
}

bool LanguageController::translateNewWindows(const IniFile& languageFile) {
    QList<QWidget*> windows = WindowRegistry::windows();
    windows.removeIf([this](const QWidget* w) { return translated_.contains(w); });
    const QString title = productTitle_();
    Messages::instance().load(languageFile);
    for (QWidget* w : windows)
        Translator::apply(languageFile, w, title, w == main_, false);
    for (QWidget* w : windows)
        if (kTranslatedTwice.contains(w->objectName()))
            Translator::apply(languageFile, w, title, w == main_, false);
    for (QWidget* w : windows)
        translated_.insert(w);
    return windows.contains(main_);
}

void LanguageController::installQtTranslations(const QString& language) {
    const QString code = languages::localeCode(language);
    if (qtTranslator_) {
        QCoreApplication::removeTranslator(qtTranslator_);
        delete qtTranslator_;
        qtTranslator_ = nullptr;
    }
    if (code.isEmpty())
        return;
    const QLocale locale(code);
    QLocale::setDefault(locale);
    for (QWidget* w : WindowRegistry::windows())
        w->setLocale(locale);
    auto* translator = new QTranslator(this);
    if (translator->load(QStringLiteral("qtbase_") + code,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        qtTranslator_ = translator;
    } else {
        delete translator;
    }
}

bool LanguageController::dumpTemplate() {
    IniFile out(home_.filePath(u"example.ini"));
    return Translator::dumpTemplate(WindowRegistry::windows(), out);
}

}  // namespace lc
