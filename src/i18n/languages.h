// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace lc {

// Rules around the chosen language that several windows share.
namespace languages {

inline constexpr QStringView kFolder = u"language";

// Path of language file `name` inside the folder `language` of the home.
QString filePath(const QString& homeRoot, const QString& name);

// Names (without ".ini") of the language files of the folder, sorted; the
// names "Lumacraft" and "lumacraft" are never offered.
QStringList available(const QString& languageFolder);

// The yes and no words of a YES_NO message: characters 1 to 3, and the text
// from the fifth character on.
struct YesNo {
    QString yes;
    QString no;
};
YesNo splitYesNo(const QString& yesNo);

// The four languages with their own help panels, FAQ documents and YES/NO
// words: FRANCAIS, ENGLISH, NEDERLANDS, ITALIANO.
bool isPanelLanguage(const QString& language);
// Panel shown by the language-specific windows: 1 FRANCAIS, 2 ENGLISH,
// 3 NEDERLANDS, 4 ITALIANO; 0 for any other language (panels stay as they are).
int panelIndex(const QString& language);
// FAQ document of the language relative to the home ("FAQ/FAQ_en.pdf"), or
// empty when the language has none.
QString faqDocument(const QString& language);
// Index of the flag picture: FRANCAIS 0, ENGLISH 1, SPANISH 2, ITALIANO 3,
// GERMAN 4, DUTCH and NEDERLANDS 5; -1 leaves the flag unchanged.
int flagIndex(const QString& language);
// The locale of the environment's messages: LC_ALL, LC_MESSAGES or LANG,
// the first that is set ("C" when none is); on Windows the user's display
// language.
QLocale messagesLocale();

// The locale of a language of ours (fr, en, nl, it); empty for the others.
QString localeCode(const QString& language);

}  // namespace languages

// A caption of a language file as it reads, without its Alt-letter mark
// ("&&" stays one "&").
QString withoutMnemonic(const QString& text);

}  // namespace lc
