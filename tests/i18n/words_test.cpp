// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/messages.h"
#include "i18n/words.h"
#include "settings/ini_file.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace lc;

namespace {

QSet<QString> placeholders(const QString& text) {
    QSet<QString> out;
    static const QRegularExpression arg(QStringLiteral("%[1-9]"));
    for (auto it = arg.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    return out;
}

const IniFile languageFile(const char* language) {
    return IniFile(QStringLiteral(LEDCROSS_SEED_DIR_FOR_TESTS "/language/%1.ini").arg(QLatin1String(language)));
}

}  // namespace

// ledcrossctl without a language file speaks the table's English: the same
// words as the English file. Every language gives every code, with the
// arguments its English words have.
TEST(Words, EveryLanguageSaysEveryCodeWithItsArguments) {
    ASSERT_GT(wordCodes().size(), 40);
    for (const char* language : {"ENGLISH", "FRANCAIS", "NEDERLANDS", "ITALIANO"}) {
        const IniFile file = languageFile(language);
        for (const QString& code : wordCodes()) {
            SCOPED_TRACE(std::string(language) + " " + code.toStdString());
            const QString text = file.readString(u"NewMessage", code, {});
            ASSERT_FALSE(text.isEmpty());
            EXPECT_EQ(placeholders(text), placeholders(englishWords(code))) << text.toStdString();
            if (QLatin1String(language) == QLatin1String("ENGLISH")) {
                EXPECT_EQ(text, englishWords(code));
            }
        }
    }
}

TEST(Words, ArgumentsGoInAsTheyAreAndWhatIsSaidWithinInTheSameLanguage) {
    Messages::instance().clear();
    // An argument that holds a "%2" of its own keeps it.
    const Said refusal =
        said(u"SendCannotShow", {QStringLiteral("LD0%2")}, {said(u"ItemNarrow", {"3", QStringLiteral("100%1")})});
    const struct {
        const char* language;  // "" none: the table's English
        const char* words;
    } cases[] = {
        {"", "LD0%2 cannot show item 3 (100%1): the bitmap is narrower than one screen of this cross"},
        {"FRANCAIS", "LD0%2 ne peut pas afficher élément 3 (100%1) : l'image est plus étroite qu'un écran de cette "
                     "croix"},
        {"ITALIANO", "LD0%2 non può mostrare elemento 3 (100%1): l'immagine è più stretta di uno schermo di questa "
                     "croce"},
    };
    for (const auto& c : cases) {
        if (*c.language)
            Messages::instance().load(languageFile(c.language));
        EXPECT_EQ(words(refusal), QString::fromUtf8(c.words)) << c.language;
    }
    // A code the language file lacks falls back on its English words; nothing said is no words.
    Messages::instance().clear();
    EXPECT_EQ(words(said(u"SendMixedKinds", {"A", "B"})), "A and B are crosses of different kinds: send to them separately");
    EXPECT_EQ(words(Said{}), "");
}

// Every code the sources say is one the table gives words for: a code
// mistyped where something is said would say nothing.
TEST(Words, EveryCodeTheSourcesSayIsInTheTable) {
    static const QRegularExpression literal(QStringLiteral("u\"([A-Z][A-Za-z]+)\""));
    int seen = 0;
    QStringList unknown;
    QDirIterator it(QStringLiteral(LEDCROSS_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        int lineNumber = 0;
        for (const QByteArray& bytes : file.readAll().split('\n')) {
            ++lineNumber;
            const QString line = QString::fromUtf8(bytes);
            if (!line.contains(QLatin1String("said(")) && !line.contains(QLatin1String("words(")))
                continue;
            for (auto m = literal.globalMatch(line); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                // Texts of the language file that are not the table's.
                const QString before = line.left(match.capturedStart()).trimmed();
                if (before.endsWith(QLatin1String("newMsgOr(")) || before.endsWith(QLatin1String("newMsg(")) ||
                    before.endsWith(QLatin1String("msg(")))
                    continue;
                ++seen;
                if (!wordCodes().contains(match.captured(1)))
                    unknown << QStringLiteral("%1:%2 %3").arg(file.fileName()).arg(lineNumber).arg(match.captured(1));
            }
        }
    }
    EXPECT_GT(seen, 100);
    EXPECT_TRUE(unknown.isEmpty()) << unknown.join(u'\n').toStdString();
}
