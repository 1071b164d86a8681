// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace lc {

// Which of the two programs is being edited or sent.
enum class ProgramKind : int { None = -1, Normal = 0, OnDuty = 1 };

// What a send carries: a program with its brightness and schedule (the send
// buttons), or the clock, the brightness or the opening hours alone (the
// tools menu). The window and ledcrossctl name sends by it; the values are
// those the transfer's plan is made for.
enum class SendKind : int { Program = 0, Clock = 1, Brightness = 2, Hours = 3 };

// Kind codes stored in ProgramItem::nameint. 1..136 are animations (the
// 1-based position in the animation catalogue).
namespace kind {
inline constexpr int FirstAnimation = 1;
inline constexpr int LastAnimation = 136;
inline constexpr int Date = 138;
inline constexpr int Heure = 139;
inline constexpr int Temperature = 140;
inline constexpr int Texte = 141;
inline constexpr int Text2 = 146;
constexpr bool isAnimation(int code) {
    return code >= FirstAnimation && code <= LastAnimation;
}
constexpr bool isText(int code) {
    return code == Texte || code == Text2;
}
}  // namespace kind

// The editor's kind tabs and kind buttons.
enum TLedProgram { mbAnimination = 0, mbtime = 1, mbdate = 2, mbtemp = 3, mbtext = 4, mbtext2 = 5 };

// Display variants (showlab_1).
namespace variant {
inline constexpr int X = 0x20;       // first "A" button: small digits
inline constexpr int Z = 0x30;       // second "A" button: medium
inline constexpr int D = 0x40;       // third "A" button: large
inline constexpr int Size8 = 0x50;   // text, no size chosen
inline constexpr int Size9 = 0x60;   // text, small
inline constexpr int Size12 = 0x80;  // text, medium
inline constexpr int Size16 = 0x90;  // text, large
inline constexpr int Size17 = 0xA0;  // text, outline
}  // namespace variant

// One item of a program.
struct ProgramItem {
    QString caption;         // list caption: [date prefix] position ":" label
    bool included = true;    // the list entry's check box
    uint8_t nameint = 0;     // kind code
    QString datastring;      // text, two lines joined by CR LF, or the kind's label
    QString dirstr;          // base bitmap path of text kinds
    uint8_t inmodeint = 0;   // entry effect code
    uint8_t outmodeint = 0;  // exit effect code (text kinds: the bitmap counter in files)
    uint8_t inspeed = 3;
    uint8_t stoptime = 5;
    uint8_t outspeed = 5;
    uint8_t showlab = 0;    // low nibble: cross option; high nibble: size code
    uint8_t showlab_1 = 0;  // display variant
    uint8_t Check_BB = 0;   // static flag
    int32_t fontsize = 0;
    int32_t fontbold = 0;  // bit 0 bold, bit 4 inverse
    int32_t fontItalic = 0;
    int32_t fontunderline = 0;
    int32_t Font5x7 = 0;    // 1 for two-line items
    int32_t GBHDarray = 0;  // cross family the program was made for
    uint8_t english_arabe = 0;

    bool inverse() const { return (fontbold & 0x10) != 0; }
    bool crossOption() const { return (showlab & 0x0F) == 1; }
    bool operator==(const ProgramItem&) const = default;
};

// The 45 slots of a program; items occupy slots 0..count-1 in play order.
struct ProgramTable {
    static constexpr int kSlots = 45;
    std::array<ProgramItem, kSlots> items{};
    int count = 0;

    // The same program: the same items in the same order (what lies in the
    // slots after the last item does not count).
    bool sameItems(const ProgramTable& other) const {
        return count == other.count && std::equal(items.begin(), items.begin() + count, other.items.begin());
    }
};

// Capacity of each program: 44 normal items, 6 on-duty items.
constexpr int programCapacity(ProgramKind k) {
    return k == ProgramKind::OnDuty ? 6 : 44;
}

// Effect list entry (0-based) ↔ stored effect code. Entries 16 and 17 both
// store 18; code 17 is never produced.
int effectCodeForEntry(int entry);
int entryForEffectCode(int code);

// Speed and pause track-bar positions 1..5 ↔ stored values.
int speedForPosition(int position);  // 7 5 3 2 1
int pauseForPosition(int position);  // 1 3 5 7 9
// The track-bar position of a stored value: style 0 speed, style 1 pause;
// nullopt for a value outside the table.
std::optional<int> Speedchange(int style, int value);

// The static flag travels in bit 7 of inspeed in program files.
int encodeInspeed(int inspeed, int checkBB);
struct DecodedSpeed {
    int inspeed;
    int checkBB;
};
DecodedSpeed decodeInspeed(int stored);

// showlab_1 from fontsize when an item is read from a file; nullopt leaves it.
std::optional<int> nonTextVariantForFontsize(int fontsize);  // 0→0, 9→32, 12→48, 16→64
std::optional<int> textVariantForFontsize(int fontsize);     // 8→80 … 17→160
// fontsize of a text size variant (the size list), and of a digit variant
// (the "A" buttons); nullopt for other values.
std::optional<int> fontsizeForTextVariant(int variant);
std::optional<int> fontsizeForDigitVariant(int variant);

// Toggles the inverse bit of fontbold, keeping the low nibble.
int withInverse(int fontbold, bool on);
// showlab: the cross option lives in the low nibble, the size code of the
// "A" buttons in the high nibble; each setter keeps the other nibble.
int withCrossOption(int showlab, bool on);
int withSizeCode(int showlab, int highNibble);

// Base bitmap of a new text item: the home folder, the label, "_", the
// bitmap number and ".bmp" (the per-style files sit beside it).
QString textBitmapPath(const QString& homeRoot, const QString& label, int number);

// Caption of an item: position, ":" and label, after the date prefix.
QString itemCaption(int position, const QString& label, const QString& datePrefix = QString());
// Replaces the position number before the first ":" (the date prefix stays).
QString renumberedCaption(const QString& caption, int position);
// The caption without its date prefix: position, ":" and label.
QString captionWithoutPrefix(const QString& caption);
// The label after the first ":".
QString captionLabel(const QString& caption);

}  // namespace lc
