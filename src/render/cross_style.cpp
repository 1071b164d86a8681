// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/cross_style.h"

#include <cstdlib>

namespace lc {

namespace {

// Holds the layout figures of the cross styles and answers questions about a style code. Band
// sizes and point sizes come from one table searched by row(), and the frame size is derived from
// the band size. The two-line layout, the family and the choice between the two centring rules
// compare the code with literals of their own, so a new style must be considered in those places
// as well as in the table. A code missing from the table gets sizes of 0, yet may still have a
// family, as LD2 does.
struct StyleRow {
    const char16_t* style;
    int rows;
    int points[4];  // fontsize 9, 12, 16, 17
};

// The order here is the order RenderStyles returns.
constexpr StyleRow kStyles[] = {
    {u"LD0", 16, {10, 12, 16, 16}}, {u"LD1", 16, {9, 10, 12, 11}},  {u"GB0", 16, {10, 12, 16, 16}},
    {u"GB1", 16, {9, 10, 12, 11}},  {u"HD1", 24, {12, 16, 20, 19}}, {u"HD2", 24, {10, 12, 14, 13}},
    {u"HD3", 24, {16, 20, 24, 24}}, {u"HD4", 24, {10, 12, 16, 16}}, {u"CF0", 16, {10, 12, 16, 16}},
    {u"LD5", 32, {16, 24, 28, 28}}, {u"FP0", 16, {9, 10, 12, 11}},
};

const StyleRow* row(QStringView style) {
    for (const StyleRow& r : kStyles)
        if (style == QStringView(r.style))
            return &r;
    return nullptr;
}

}  // namespace

const QStringList& RenderStyles() {
    static const QStringList styles = [] {
        QStringList out;
        for (const StyleRow& r : kStyles)
            out << QString::fromUtf16(r.style);
        return out;
    }();
    return styles;
}

bool isRenderStyle(QStringView style) {
    return row(style) != nullptr;
}

int BandRows(QStringView style) {
    const StyleRow* r = row(style);
    return r ? r->rows : 0;
}

int BandLength(QStringView style) {
    return 3 * BandRows(style);
}

int FrameBytesForStyle(QStringView style) {
    // HD1 has 24 rows of 72 columns, one bit each: 24 × 72 / 8 = 216 bytes.
    return BandRows(style) * BandLength(style) / 8;
}

int TextPointSize(QStringView style, int fontsize) {
    const StyleRow* r = row(style);
    if (!r)
        return 0;
    switch (fontsize) {
        case 9:
            return r->points[0];
        case 12:
            return r->points[1];
        case 16:
            return r->points[2];
        case 17:
            return r->points[3];
        default:
            return 0;
    }
}

int VerticalOffset(QStringView style, int textHeight) {
    const int a = BandRows(style);
    // The empty style is excluded because an empty string is found in every string. GB1 with text
    // 19 high gives (16 − 19) / 2 = −1.
    if (QStringView(u"GB1LD1FP0HD1").contains(style) && !style.isEmpty())
        return (a - textHeight) / 2;  // C++ division truncates toward zero
    const int d = std::abs(a - textHeight);
    // LD0 with text 19 high: the difference 3 rounds up to 2 and the offset is −2; with text 13
    // high it is 2.
    const int half = (d + 1) / 2;
    return textHeight <= a ? half : -half;
}

TwoLine TwoLineLayout(QStringView style) {
    if (style == u"HD1")
        return {72, 24, GlyphFont::Font8x8Thin, 2, 7, 0, 3, 10, 13, 20};
    if (style == u"HD2")
        return {72, 24, GlyphFont::Font5x7, 6, 5, 1, 5, 11, 12, 18};
    if (style == u"HD3")
        return {72, 24, GlyphFont::Font8x8Bold, 0, 8, 1, 2, 9, 14, 21};
    if (style == u"HD4")
        return {72, 24, GlyphFont::Font8x8Bold, 4, 8, 0, 3, 10, 12, 19};
    // Any other style, known or not, gets this layout: eight cells of 5 + 1 columns fill the 48.
    return {48, 16, GlyphFont::Font5x7, 0, 5, 1, 0, 6, 8, 14};
}

int ClassifyCrossFamily(QStringView style) {
    // A style is three characters; anything shorter would match every literal.
    if (style.size() != 3)
        return 3;
    if (QStringView(u"FP0FP1FP2FP3").contains(style))
        return 0;
    if (QStringView(u"GB0GB1").contains(style))
        return 1;
    if (QStringView(u"LD0LD1LD2LD3LD5 HD1HD2HD3HD4 GB2GB3 CF0 888").contains(style))
        return 2;
    return 3;
}

QString bitmapStyleForDevice(QStringView serial) {
    // These codes are looked for anywhere in the serial, not only at its start.
    if (serial.contains(u"GB2"))
        return QStringLiteral("LD0");
    if (serial.contains(u"GB3"))
        return QStringLiteral("LD1");
    return serial.left(3).toString();
}

QString styleBitmapPath(const QString& basePath, QStringView style) {
    // Clamped at 0 because left() returns the whole string for a negative length. "item.bmp" with
    // LD0 gives "item_LD0.bmp"; the four characters cut off are not checked.
    return basePath.left(qMax<qsizetype>(0, basePath.size() - 4)) + u'_' + style.toString() +
           QStringLiteral(".bmp");
}

}  // namespace lc
