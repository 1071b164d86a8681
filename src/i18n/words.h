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
    QString code;               // a key of the table (and of NewMessage)
    QStringList args;           // %1, %2, … in this order,
    std::vector<Said> inner;    // then what is said within it, in its words

    bool isEmpty() const { return code.isEmpty(); }
};

// A code with its arguments.
Said said(QStringView code, QStringList args = {}, std::vector<Said> inner = {});
// The words of a code, or of what was said, in the language in use.
QString words(QStringView code);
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
