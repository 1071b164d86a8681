// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>

namespace lc {

// Optional date and time windows in which the items of one program are
// shown: slot i of the program uses entry i.
struct TheDateAndTime {
    static constexpr int kEntries = 45;
    static constexpr int kBytes = 14;

    std::array<uint8_t, kEntries> flag{};
    std::array<std::array<uint8_t, kBytes>, kEntries> date_time{};
    std::array<QString, kEntries> dates;
    std::array<QString, kEntries> datee;
    std::array<QString, kEntries> Tanswer;
    uint8_t Ctimeflag = 1;

    TheDateAndTime();

    // Sets the window of entry i: packed BCD bytes, the display dates, flag 1.
    void setWindow(int i, QDate start, QDate end, QTime from, QTime to);
    // Clears entry i: flag 0, Tanswer rebuilt; the bytes stay.
    void clear(int i);
    // Clears entries first..last.
    void clearRange(int first, int last);
    // The 15-character image: the flag's character then the 14 bytes as characters.
    void rebuildTanswer(int i);
    void rebuildAll();
    // "5/3 To 12/4  " for a set window, empty otherwise.
    QString captionPrefix(int i) const;
    // Moves entry `from` into entry `to` (all fields), as list edits do.
    void copyEntry(int from, int to);
    // Takes entry i of another table.
    void copyFrom(const TheDateAndTime& other, int i);
    void swapEntries(int a, int b);
};

// Packs a value 0..99 as two decimal digits in one byte (23 → 0x23).
uint8_t toBcd(int value);
int fromBcd(uint8_t bcd);

// The 14 window bytes as 28 upper-case hexadecimal digits, and back (false
// when the text is not 28 hexadecimal digits).
QString windowBytesToHex(const std::array<uint8_t, TheDateAndTime::kBytes>& bytes);
bool windowBytesFromHex(const QString& hex, std::array<uint8_t, TheDateAndTime::kBytes>* bytes);

}  // namespace lc
