// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/languages.h"

#include <QDir>
#include <QFileInfo>

namespace lc::languages {

QString filePath(const QString& homeRoot, const QString& name) {
    return QDir(homeRoot).filePath(kFolder.toString() + u'/' + name + QStringLiteral(".ini"));
}

// Names come back sorted by file name, without the extension, in the form filePath() takes.
QStringList available(const QString& languageFolder) {
    QStringList out;
    const QFileInfoList files =
        QDir(languageFolder).entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        if (f.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) != 0)
            continue;
        // Only the last suffix is dropped: "a.b.ini" gives "a.b".
        const QString name = f.completeBaseName();
        if (name == QLatin1String("Lumacraft") || name == QLatin1String("lumacraft"))
            continue;
        out << name;
    }
    return out;
}

// Splits at fixed positions, not at a separator: "Yes/No" gives "Yes" and "No", the character at
// index 3 being dropped. The first word must therefore have three letters; a text of four
// characters or fewer leaves the second part empty.
YesNo splitYesNo(const QString& yesNo) {
    return {yesNo.left(3), yesNo.mid(4)};
}

// Exact, case-sensitive match. 0 means no panel language, which isPanelLanguage() and
// faqDocument() depend on. The numbers are not those of flagIndex(): ITALIANO is 4 here and 3
// there.
int panelIndex(const QString& language) {
    if (language == QLatin1String("FRANCAIS"))
        return 1;
    if (language == QLatin1String("ENGLISH"))
        return 2;
    if (language == QLatin1String("NEDERLANDS"))
        return 3;
    if (language == QLatin1String("ITALIANO"))
        return 4;
    return 0;
}

bool isPanelLanguage(const QString& language) {
    return panelIndex(language) != 0;
}

QString faqDocument(const QString& language) {
    switch (panelIndex(language)) {
        case 1:
            return QStringLiteral("FAQ/FAQ_fr.pdf");
        case 2:
            return QStringLiteral("FAQ/FAQ_en.pdf");
        case 3:
            return QStringLiteral("FAQ/FAQ_hol.pdf");
        case 4:
            return QStringLiteral("FAQ/FAQ_it.pdf");
        default:
            return {};
    }
}

// Position in the list below, or -1 for a name that is not in it.
int flagIndex(const QString& language) {
    static const QStringList order{QStringLiteral("FRANCAIS"), QStringLiteral("ENGLISH"),
                                   QStringLiteral("SPANISH"),  QStringLiteral("ITALIANO"),
                                   QStringLiteral("GERMAN"),   QStringLiteral("DUTCH")};
    // A second name for the DUTCH entry; the 5 must follow that entry if the list is reordered.
    if (language == QLatin1String("NEDERLANDS"))
        return 5;
    return static_cast<int>(order.indexOf(language));
}

QLocale messagesLocale() {
#ifdef Q_OS_WIN
    // A Windows user chooses the display language in the system's settings;
    // nothing sets LANG there.
    const QStringList preferred = QLocale::system().uiLanguages();
    return preferred.isEmpty() ? QLocale::c() : QLocale(preferred.first());
#else
    // The first variable that is not empty wins, an empty one counting as unset. Encoding and
    // modifier are cut off: "fr_BE.UTF-8" gives "fr_BE", "de_DE@euro" gives "de_DE".
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const QString value = qEnvironmentVariable(variable); !value.isEmpty())
            return QLocale(value.section(u'.', 0, 0).section(u'@', 0, 0));
    return QLocale::c();
#endif
}

// Empty for any other language, so callers must allow for no code.
QString localeCode(const QString& language) {
    if (language == QLatin1String("FRANCAIS"))
        return QStringLiteral("fr");
    if (language == QLatin1String("ENGLISH"))
        return QStringLiteral("en");
    if (language == QLatin1String("NEDERLANDS") || language == QLatin1String("DUTCH"))
        return QStringLiteral("nl");
    if (language == QLatin1String("ITALIANO"))
        return QStringLiteral("it");
    return {};
}

}  // namespace lc::languages

namespace lc {

QString withoutMnemonic(const QString& text) {
    QString out;
    out.reserve(text.size());
    // "&File" becomes "File" and "A && B" becomes "A & B"; a lone "&" at the very end has nothing
    // to mark and is kept.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;  // the marked character, or the second "&" of "&&"
        out += text[i];
    }
    return out;
}

}  // namespace lc
