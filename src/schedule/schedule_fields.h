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
// Why a field of two digits cannot be sent as an hour (00 to 24) or a
// minute (00 to 59), naming its settings key; nothing when it can.
enum class TimePart { Hour, Minute };
Said outOfRange(const QString& key, const QString& value, TimePart part);

}  // namespace lc
