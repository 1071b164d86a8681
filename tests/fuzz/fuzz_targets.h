// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The readers of outside input, each fed arbitrary bytes: the corpus replay
// test runs them over the samples kept here, the fuzzers over what they
// invent. None may crash, hang or read out of bounds.

#include <QByteArray>

namespace lc::fuzz {

// What the virtual cross makes of bytes on the line (command bodies, block frames).
void frameParser(const QByteArray& bytes);
// The host's reading of answers: one-byte answers and block answer frames.
void answerReader(const QByteArray& bytes);
// A settings or language file.
void iniReader(const QByteArray& bytes);
// A program file.
void programReader(const QByteArray& bytes);
// A program description for "program build".
void programDescription(const QByteArray& bytes);
// An on-duty rota's calendar (iCalendar).
void calendarReader(const QByteArray& bytes);

}  // namespace lc::fuzz
