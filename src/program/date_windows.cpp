// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/date_windows.h"

namespace lc {

// Keeps the date and time windows of a program's slots in three forms: packed BCD bytes, display
// dates and a character image in Tanswer. setWindow() fills them and clear() only lowers the flag;
// both then rebuild the image, which must follow each change of flag or bytes. Copies and swaps
// move the forms together, and the hex functions turn the bytes into text and back.
uint8_t toBcd(int value) {
    value = qBound(0, value, 99);
    return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

// 0x23 gives 2 * 10 + 3 = 23; digits above 9 are not checked for.
int fromBcd(uint8_t bcd) {
    return (bcd >> 4) * 10 + (bcd & 0x0F);
}

TheDateAndTime::TheDateAndTime() {
    rebuildAll();
}

void TheDateAndTime::setWindow(int i, QDate start, QDate end, QTime from, QTime to) {
    if (i < 0 || i >= kEntries)
        return;
    auto& b = date_time[i];
    // Only bytes 0 to 9 are set below, so the last four stay zero.
    b = {};
    // Years are kept from 2000: 2024 becomes 0x24, and toBcd() holds years outside 2000 to 2099 to
    // the nearest end.
    b[0] = toBcd(start.year() - 2000);
    b[1] = toBcd(start.month());
    b[2] = toBcd(start.day());
    b[3] = toBcd(end.year() - 2000);
    b[4] = toBcd(end.month());
    b[5] = toBcd(end.day());
    b[6] = toBcd(from.hour());
    b[7] = toBcd(from.minute());
    b[8] = toBcd(to.hour());
    b[9] = toBcd(to.minute());
    flag[i] = 1;
    dates[i] = start.toString(QStringLiteral("dd/MM/yyyy"));
    datee[i] = end.toString(QStringLiteral("dd/MM/yyyy"));
    rebuildTanswer(i);
}

void TheDateAndTime::clear(int i) {
    if (i < 0 || i >= kEntries)
        return;
    flag[i] = 0;
    rebuildTanswer(i);
}

void TheDateAndTime::clearRange(int first, int last) {
    for (int i = first; i <= last; ++i)
        clear(i);
}

// Does not check i; callers pass 0 to kEntries - 1.
void TheDateAndTime::rebuildTanswer(int i) {
    QString t(1 + kBytes, QChar(0));
    t[0] = QChar(flag[i]);
    for (int k = 0; k < kBytes; ++k)
        t[1 + k] = QChar(date_time[i][k]);
    Tanswer[i] = t;
}

void TheDateAndTime::rebuildAll() {
    for (int i = 0; i < kEntries; ++i)
        rebuildTanswer(i);
}

QString TheDateAndTime::captionPrefix(int i) const {
    if (i < 0 || i >= kEntries || flag[i] != 1)
        return {};
    const auto& b = date_time[i];
    return QStringLiteral("%1/%2 To %3/%4  ")
        .arg(fromBcd(b[2]))
        .arg(fromBcd(b[1]))
        .arg(fromBcd(b[5]))
        .arg(fromBcd(b[4]));
}

// Neither index is checked here, and the source entry stays as it was.
void TheDateAndTime::copyEntry(int from, int to) {
    flag[to] = flag[from];
    date_time[to] = date_time[from];
    dates[to] = dates[from];
    datee[to] = datee[from];
    Tanswer[to] = Tanswer[from];
}

void TheDateAndTime::copyFrom(const TheDateAndTime& other, int i) {
    flag[i] = other.flag[i];
    date_time[i] = other.date_time[i];
    dates[i] = other.dates[i];
    datee[i] = other.datee[i];
    Tanswer[i] = other.Tanswer[i];
}

void TheDateAndTime::swapEntries(int a, int b) {
    std::swap(flag[a], flag[b]);
    std::swap(date_time[a], date_time[b]);
    std::swap(dates[a], dates[b]);
    std::swap(datee[a], datee[b]);
    std::swap(Tanswer[a], Tanswer[b]);
}

QString windowBytesToHex(const std::array<uint8_t, TheDateAndTime::kBytes>& bytes) {
    QString out;
    for (uint8_t b : bytes)
        out += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

bool windowBytesFromHex(const QString& hex, std::array<uint8_t, TheDateAndTime::kBytes>* bytes) {
    if (hex.size() != 2 * TheDateAndTime::kBytes)
        return false;
    // Parsed into a local array, so a bad digit leaves the caller's bytes untouched.
    std::array<uint8_t, TheDateAndTime::kBytes> out{};
    for (int k = 0; k < TheDateAndTime::kBytes; ++k) {
        bool ok = false;
        const int v = hex.mid(2 * k, 2).toInt(&ok, 16);
        if (!ok)
            return false;
        out[k] = static_cast<uint8_t>(v);
    }
    *bytes = out;
    return true;
}

}  // namespace lc
