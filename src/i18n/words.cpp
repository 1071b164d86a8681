// SPDX-License-Identifier: GPL-3.0-or-later
#include "i18n/words.h"

#include "i18n/messages.h"

#include <utility>

namespace lc {

namespace {

// The codes and their English words. Every language file gives the same
// codes in section NewMessage, with the same %-arguments.
const std::pair<const char*, const char*> kWords[] = {
#define LC_WORD(code, english) {#code, english},
#include "i18n/word_table.h"
#undef LC_WORD
};

}  // namespace

Said said(Code code, QStringList args, std::vector<Said> inner) {
    return Said{code.name().toString(), std::move(args), std::move(inner)};
}

// Walks the table from the top and returns the first match, so if a code stood there twice the
// later entry would not be seen. The loaded language plays no part here.
QString englishWords(QStringView code) {
    // The code is compared as Latin-1 but the words are read as UTF-8, because some of them hold
    // curly quotes or the menu arrow. Codes should therefore stay plain ASCII.
    for (const auto& [c, english] : kWords)
        if (code == QLatin1String(c))
            return QString::fromUtf8(english);
    // An unknown code gives an empty string, so a mistyped code shows as missing words and not as
    // an error.
    return {};
}

QString words(Code code) {
    const QString text = newMsg(code);
    return text.isEmpty() ? englishWords(code) : text;
}

namespace {

// The words of a code in the form that what it is said of asks for (a
// language file may give "ResultAccepted.f" for a result said of a
// feminine step), else its plain words.
QString wordsInForm(QStringView code, QStringView form) {
    if (!form.isEmpty())
        if (QString text = newMsg(code.toString() + u'.' + form.toString()); !text.isEmpty())
            return text;
    return words(Code(code));
}

QString wordsOf(const Said& what, QStringView form) {
    if (what.isEmpty())
        return {};
    QStringList args = what.args;
    // What is said within agrees with the first thing said within (a
    // step's result with the step): its form, from "<code>.form".
    QString agree;
    for (const Said& in : what.inner) {
        args << wordsOf(in, agree);
        if (&in == &what.inner.front())
            agree = newMsg(in.code + QStringLiteral(".form"));
    }
    // All at once, so that an argument's own "%1" stays as it is.
    const QString text = wordsInForm(what.code, form);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int n = i + 1 < text.size() ? text[i + 1].digitValue() : -1;
        if (text[i] == u'%' && n >= 1 && n <= args.size()) {
            out += args[n - 1];
            ++i;
        } else
            out += text[i];
    }
    return out;
}

}  // namespace

QString words(const Said& what) {
    return wordsOf(what, {});
}

const QStringList& agreementForms() {
    static const QStringList forms{QStringLiteral("form"), QStringLiteral("f"), QStringLiteral("mp"),
                                   QStringLiteral("fp")};
    return forms;
}

QString shownDate(const QDate& date) {
    return date.toString(words(word::DateFormat));
}

QString shownDateTime(const QDateTime& when) {
    return when.toString(words(word::DateFormat) + QStringLiteral(" HH:mm"));
}

// The codes in table order. The message store adds them to its own keys, so a new row in the table
// can be translated without any other list being changed.
const QStringList& wordCodes() {
    // Runs once, on the first call, and that call may come from a language load that holds the
    // store's write lock. It must therefore read only the table and not look up a text.
    static const QStringList codes = [] {
        QStringList out;
        // Takes the codes alone; the English words stay out, since they serve as the fallback in
        // words() and are not put into the store.
        for (const auto& entry : kWords)
            out << QString::fromLatin1(entry.first);
        return out;
    }();
    return codes;
}

}  // namespace lc
