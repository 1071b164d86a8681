// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/program_item.h"

#include <QRegularExpression>

namespace lc {

// Entries 0 to 15 become codes 1 to 16, and everything from 16 up becomes 18, so code 17 is never
// produced. Negative entries are not clamped.
int effectCodeForEntry(int entry) {
    return entry >= 16 ? 18 : entry + 1;
}

int entryForEffectCode(int code) {
    return code == 18 ? 16 : code - 1;
}

int speedForPosition(int position) {
    // Indexed by position - 1. The clamp to 1..5 comes before the subtraction and keeps the index
    // inside the table: position 0 gives 7, position 9 gives 1.
    static constexpr int table[] = {7, 5, 3, 2, 1};
    return table[qBound(1, position, 5) - 1];
}

int pauseForPosition(int position) {
    return 2 * qBound(1, position, 5) - 1;
}

// Inverts the two position functions by trying all five positions, so it follows any change to
// them. Style 0 searches the speeds, any other style the pauses: value 5 is position 2 for style 0
// but position 3 otherwise, and 4 is found in neither.
std::optional<int> Speedchange(int style, int value) {
    for (int pos = 1; pos <= 5; ++pos)
        if ((style == 0 ? speedForPosition(pos) : pauseForPosition(pos)) == value)
            return pos;
    return std::nullopt;
}

// Bit 7 carries the flag beside the speed: 5 with checkBB 1 is stored as 0x85, which decodeInspeed
// splits into 5 and 1.
int encodeInspeed(int inspeed, int checkBB) {
    return checkBB == 1 ? (inspeed | 0x80) : inspeed;
}

DecodedSpeed decodeInspeed(int stored) {
    if (stored & 0x80)
        return {stored & ~0x80, 1};
    return {stored, 0};
}

std::optional<int> nonTextVariantForFontsize(int fontsize) {
    switch (fontsize) {
        case 0:
            // A found variant of 0 differs from nullopt, so callers must test whether a value is
            // present, not whether it is zero.
            return 0;
        case 9:
            return variant::X;
        case 12:
            return variant::Z;
        case 16:
            return variant::D;
        default:
            return std::nullopt;
    }
}

std::optional<int> textVariantForFontsize(int fontsize) {
    switch (fontsize) {
        case 8:
            return variant::Size8;
        case 9:
            return variant::Size9;
        case 10:
            return 0x70;
        case 12:
            return variant::Size12;
        case 14:
        // Sizes 14 and 16 share a variant, so 14 comes back from fontsizeForTextVariant as 16.
        case 16:
            return variant::Size16;
        case 17:
            return variant::Size17;
        default:
            return std::nullopt;
    }
}

std::optional<int> fontsizeForTextVariant(int v) {
    switch (v) {
        case variant::Size8:
            return 8;
        case variant::Size9:
            return 9;
        case variant::Size12:
            return 12;
        case variant::Size16:
            return 16;
        case variant::Size17:
            return 17;
        default:
            return std::nullopt;
    }
}

std::optional<int> fontsizeForDigitVariant(int v) {
    switch (v) {
        case variant::X:
            return 9;
        case variant::Z:
            return 12;
        case variant::D:
            return 16;
        default:
            return std::nullopt;
    }
}

int withInverse(int fontbold, bool on) {
    // The whole high nibble is replaced, not just bit 4: 0x35 becomes 0x15 when on and 0x05 when
    // off.
    return on ? ((fontbold & 0x0F) | 0x10) : (fontbold & 0x0F);
}

int withCrossOption(int showlab, bool on) {
    return (showlab & 0xF0) | (on ? 1 : 0);
}

int withSizeCode(int showlab, int highNibble) {
    // The code is expected already in the upper four bits: 0x70 with showlab 0x21 gives 0x71,
    // while a plain 7 would be masked to 0.
    return (highNibble & 0xF0) | (showlab & 0x0F);
}

QString textBitmapPath(const QString& homeRoot, const QString& label, int number) {
    return homeRoot + u'/' + label + u'_' + QString::number(number) + QStringLiteral(".bmp");
}

QString itemCaption(int position, const QString& label, const QString& datePrefix) {
    return datePrefix + QString::number(position) + u':' + label;
}

namespace {

// Where the position number of a caption starts: the run of digits just
// before the first colon (a date prefix "5/3 To 12/4  " stands in front of
// it); -1 without a colon.
qsizetype positionStart(const QString& caption) {
    const qsizetype colon = caption.indexOf(u':');
    if (colon < 0)
        return -1;
    qsizetype start = colon;
    // In "5/3 To 12/4  3:A" the walk stops at the space before 3, which keeps the date's digits
    // out. With no digit before the colon, the result is the colon's own index.
    while (start > 0 && caption[start - 1].isDigit())
        --start;
    return start;
}

}  // namespace

QString renumberedCaption(const QString& caption, int position) {
    const qsizetype start = positionStart(caption);
    if (start < 0)
        return caption;
    // Only the digits between start and the first colon are replaced, so prefix and label survive:
    // "12:A:B" at position 3 becomes "3:A:B".
    return caption.left(start) + QString::number(position) + caption.mid(caption.indexOf(u':'));
}

QString captionWithoutPrefix(const QString& caption) {
    const qsizetype start = positionStart(caption);
    return start < 0 ? caption : caption.mid(start);
}

QString captionLabel(const QString& caption) {
    const qsizetype colon = caption.indexOf(u':');
    // Cutting at the first colon keeps later ones in the label: "3:10:30" yields "10:30".
    return colon < 0 ? caption : caption.mid(colon + 1);
}

}  // namespace lc
