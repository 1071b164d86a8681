// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

namespace lc {

// What the core says (a send it refuses, how a step ended, why an item is
// not sent) is a code with its arguments; the words are given where it is
// shown, by one table for the window and ledcrossctl alike: section
// NewMessage of the language in use, else the English words of the table.
struct Said {
    QString code;             // a key of the table (and of NewMessage)
    QStringList args;         // %1, %2, … in this order,
    std::vector<Said> inner;  // then what is said within it, in its words

    bool isEmpty() const { return code.isEmpty(); }
};

// A code of the word table. The table's codes are the names in `word`
// below, so that a mistyped code does not compile.
class Code {
public:
    explicit constexpr Code(QStringView name) : name_(name) {}
    constexpr QStringView name() const { return name_; }
    constexpr operator QStringView() const { return name_; }

private:
    QStringView name_;
};

namespace word {
#define LC_WORD(code, english) inline constexpr Code code{u"" #code};
#include "i18n/word_table.h"
#undef LC_WORD
}  // namespace word

// A code with its arguments.
Said said(Code code, QStringList args = {}, std::vector<Said> inner = {});
// The words of a code, or of what was said, in the language in use.
QString words(Code code);
QString words(const Said& what);
// The English words of a code ("" for a code the table lacks).
QString englishWords(QStringView code);
// Every code of the table, in its order.
const QStringList& wordCodes();
// The grammatical forms a language file may add to a code, as "<code>.<form>":
// "form" names the form a code asks of what is said of it ("f", "mp", "fp").
const QStringList& agreementForms();

// A date, and a date with its time, as the operator's language writes them.
QString shownDate(const QDate& date);
QString shownDateTime(const QDateTime& when);

}  // namespace lc
