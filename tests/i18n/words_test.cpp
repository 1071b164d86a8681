// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/words.h"
#include "i18n/messages.h"
#include "settings/ini_file.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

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
    return IniFile(
        QStringLiteral(LEDCROSS_SEED_DIR_FOR_TESTS "/language/%1.ini").arg(QLatin1String(language)));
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
    const Said refusal = said(lc::word::SendCannotShow, {QStringLiteral("LD0%2")},
                              {said(lc::word::ItemNarrow, {"3", QStringLiteral("100%1")})});
    const struct {
        const char* language;  // "" none: the table's English
        const char* words;
    } cases[] = {
        {"", "LD0%2 cannot show item 3 (100%1): the bitmap is narrower than one screen of this cross"},
        {"FRANCAIS",
         "LD0%2 ne peut pas afficher élément 3 (100%1) : l'image est plus étroite qu'un écran de cette "
         "croix"},
        {"ITALIANO",
         "LD0%2 non può mostrare elemento 3 (100%1): l'immagine è più stretta di uno schermo di questa "
         "croce"},
    };
    for (const auto& c : cases) {
        if (*c.language)
            Messages::instance().load(languageFile(c.language));
        EXPECT_EQ(words(refusal), QString::fromUtf8(c.words)) << c.language;
    }
    // A code the language file lacks falls back on its English words; nothing said is no words.
    Messages::instance().clear();
    EXPECT_EQ(words(said(lc::word::SendMixedKinds, {"A", "B"})),
              "A and B are crosses of different kinds: send to them separately");
    EXPECT_EQ(words(Said{}), "");
}

// Every code the sources say is a name of the table (word::StepClock), which
// the compiler checks; a code written as a text where something is said
// would escape it.
TEST(Words, TheSourcesSayCodesByTheTablesNames) {
    static const QRegularExpression literal(QStringLiteral("u\"([A-Z][A-Za-z]+)\""));
    static const QRegularExpression name(QStringLiteral("word::([A-Z][A-Za-z0-9]+)"));
    int seen = 0;
    QStringList literals;
    QDirIterator it(QStringLiteral(LEDCROSS_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        int lineNumber = 0;
        for (const QByteArray& bytes : file.readAll().split('\n')) {
            ++lineNumber;
            const QString line = QString::fromUtf8(bytes);
            for (auto m = name.globalMatch(line); m.hasNext();) {
                ++seen;
                EXPECT_TRUE(wordCodes().contains(m.next().captured(1))) << line.toStdString();
            }
            if (!line.contains(QLatin1String("said(")) && !line.contains(QLatin1String("words(")))
                continue;
            for (auto m = literal.globalMatch(line); m.hasNext();) {
                const QRegularExpressionMatch match = m.next();
                // Texts of the language file that are not the table's.
                const QString before = line.left(match.capturedStart()).trimmed();
                if (before.endsWith(QLatin1String("newMsg(")) || before.endsWith(QLatin1String("msg(")))
                    continue;
                literals
                    << QStringLiteral("%1:%2 %3").arg(file.fileName()).arg(lineNumber).arg(match.captured(1));
            }
        }
    }
    EXPECT_GT(seen, 300);
    EXPECT_TRUE(literals.isEmpty()) << literals.join(u'\n').toStdString();
}

// A step's result agrees with the step where the language asks it; a
// language without forms says its plain words, never the forms of the
// language before it.
TEST(Words, AResultAgreesWithItsStep) {
    const auto stepResult = [](const char* step, const char* result) {
        return words(said(lc::word::StepResult, {},
                          {said(Code(QString::fromLatin1(step))), said(Code(QString::fromLatin1(result)))}));
    };
    const struct {
        const char* language;
        const char* step;
        const char* result;
        const char* words;
    } cases[] = {
        {"FRANCAIS", "StepClock", "ResultAccepted", "horloge : acceptée"},
        {"FRANCAIS", "StepOutline", "ResultAccepted", "contour : accepté"},
        {"FRANCAIS", "StepHours", "ResultSkipped", "heures d'ouverture : non envoyées"},
        {"FRANCAIS", "StepSpecialDays", "ResultCancelled", "jours de garde : annulés"},
        {"ITALIANO", "StepBrightness", "ResultAccepted", "luminosità: accettata"},
        {"ITALIANO", "StepClock", "ResultAccepted", "orologio: accettato"},
        {"ITALIANO", "StepHours", "ResultAccepted", "orari di apertura: accettati"},
        {"NEDERLANDS", "StepClock", "ResultAccepted", "klok: aanvaard"},
        {"ENGLISH", "StepBrightness", "ResultAccepted", "brightness: accepted"},
    };
    for (const auto& c : cases) {
        Messages::instance().clear();
        Messages::instance().load(languageFile("FRANCAIS"));
        Messages::instance().load(languageFile(c.language));
        EXPECT_EQ(stepResult(c.step, c.result), QString::fromUtf8(c.words)) << c.language;
    }
    Messages::instance().clear();
}

// Every form a language file gives is of a code of the table, with the
// arguments of its plain words, and every step's form is one of the forms.
TEST(Words, EveryFormIsOfAKnownCode) {
    for (const char* language : {"ENGLISH", "FRANCAIS", "NEDERLANDS", "ITALIANO"}) {
        const IniFile file = languageFile(language);
        for (const QString& key : file.readKeys(u"NewMessage")) {
            const qsizetype dot = key.lastIndexOf(u'.');
            if (dot < 0)
                continue;
            SCOPED_TRACE(std::string(language) + " " + key.toStdString());
            const QString code = key.left(dot), form = key.mid(dot + 1);
            EXPECT_TRUE(wordCodes().contains(code));
            EXPECT_TRUE(agreementForms().contains(form));
            const QString text = file.readString(u"NewMessage", key, {});
            if (form == QLatin1String("form"))
                EXPECT_TRUE(agreementForms().mid(1).contains(text)) << text.toStdString();
            else
                EXPECT_EQ(placeholders(text), placeholders(englishWords(code))) << text.toStdString();
        }
    }
}

// One way of writing a date per language, the language's own.
TEST(Words, DatesAreWrittenAsTheLanguageWritesThem) {
    const QDateTime when(QDate(2027, 1, 4), QTime(9, 5));
    const struct {
        const char* language;
        const char* date;
    } cases[] = {{"FRANCAIS", "04/01/2027"},
                 {"ENGLISH", "04/01/2027"},
                 {"NEDERLANDS", "04-01-2027"},
                 {"ITALIANO", "04/01/2027"}};
    for (const auto& c : cases) {
        Messages::instance().clear();
        Messages::instance().load(languageFile(c.language));
        EXPECT_EQ(shownDate(when.date()), QLatin1String(c.date)) << c.language;
        EXPECT_EQ(shownDateTime(when), QLatin1String(c.date) + QStringLiteral(" 09:05")) << c.language;
    }
    Messages::instance().clear();
}
