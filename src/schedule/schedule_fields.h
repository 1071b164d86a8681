// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "i18n/words.h"

#include <QString>

namespace lc {

// Every time field of a schedule goes out as two digits: a one-character
// value gets a leading "0"; anything else cannot be sent.

// A value as a two-character text ("7" → "07").
QString twoDigits(const QString& value);
QString twoDigits(int value);
// Whether the value is two digits once padded.
bool isTwoDigits(const QString& value);
// Why a field cannot be sent, naming its settings key.
Said notTwoDigits(const QString& key, const QString& value);

}  // namespace lc
