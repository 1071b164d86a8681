// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings.h"

#include "settings/settings_keys.h"

namespace lc {

bool Settings::writePortSetting(const IntKey& k, int v) const {
    // The permission change has to come first, since write() saves to disk before it returns.
    // False means either step failed; the caller cannot tell which.
    if (!clearReadOnly(path_))
        return false;
    return write(k, v);
}

bool Settings::writePortSetting(const TextKey& k, const QString& v) const {
    if (!clearReadOnly(path_))
        return false;
    return write(k, v);
}

namespace keys {

// The number is not range-checked: 0 or 19 also gives a well-formed key, so callers must stay
// within 1..count.
QString modeKey(int k) {
    return QStringLiteral("mode%1").arg(k);
}
QString modeEntryDefault(int k) {
    return QStringLiteral("Arrivée%1").arg(k);
}
QString modeExitDefault(int k) {
    return QStringLiteral("Départ%1").arg(k);
}
QString animationNameKey(int k) {
    return QStringLiteral("n%1").arg(k);
}

QString startHourKey(int d, int p) {
    // The first arg() fills %1 and the second %2, so day 1, period 2 gives "starth1.2".
    return QStringLiteral("starth%1.%2").arg(d).arg(p);
}
QString startMinuteKey(int d, int p) {
    return QStringLiteral("startm%1.%2").arg(d).arg(p);
}
QString endHourKey(int d, int p) {
    return QStringLiteral("endh%1.%2").arg(d).arg(p);
}
QString endMinuteKey(int d, int p) {
    return QStringLiteral("endm%1.%2").arg(d).arg(p);
}
QString nonStopKey(int d) {
    // No period part: both periods of a day share one key.
    return QStringLiteral("non-stop%1").arg(d);
}

QString specialDateKey(int i) {
    return QStringLiteral("SpecialTimeYear%1").arg(i);
}
QString specialTimeKey(int i) {
    return QStringLiteral("SpecialTime%1").arg(i);
}
QString specialCheckKey(int r) {
    return QStringLiteral("SpecialTimeCheck%1").arg(r);
}

}  // namespace keys
}  // namespace lc
