// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/rasterizer.h"

#include "render/bmp_io.h"
#include "render/glyph_fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace lc {

namespace {

// A text whose size class has no point size is drawn at the default size.
constexpr int kDefaultPointSize = 9;

}  // namespace

// Builds the one font that both measuring and drawing use. The width limit holds only while
// PainBmp and the width functions in renderStyles get it from here with the same style and format.
QFont textFont(QStringView style, const TextFormat& format) {
    QFont font(QStringLiteral("Arial"));
    const int points = TextPointSize(style, format.fontsize);
    font.setPointSize(points > 0 ? points : kDefaultPointSize);
    font.setBold(format.bold || format.variant == 0xA0);
    font.setItalic(format.italic);
    font.setUnderline(format.underline);
    // Without smoothing the glyph edges get no in-between shades, which the lit test in
    // LoadBandSource would have to round to on or off.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

int textWidth(const QFont& font, const QString& text) {
    // Measured on a 96-dpi image, like the bitmap the text is drawn on.
    static const QImage probe(1, 1, QImage::Format_RGB32);
    // This is the advance, not the box around the ink, so trailing spaces count towards the limit.
    return QFontMetrics(font, &probe).horizontalAdvance(text);
}

int textHeight(const QFont& font) {
    static const QImage probe(1, 1, QImage::Format_RGB32);
    const QFontMetrics m(font, &probe);
    // Depends on the font alone, so texts with and without descenders get the same vertical
    // offset.
    return m.ascent() + m.descent();
}

int widthLimit(bool nonLd) {
    return nonLd ? 720 : 1080;
}

namespace {

// Whether a style asks the editor to cut a text that is too wide (else the
// style draws the longest prefix that fits).
bool trimsTheText(QStringView style, int limit) {
    const bool hd = style.contains(u"HD");
    return (limit == 720 && !hd) || (limit == 1080 && hd);
}

// The longest prefix of the text narrower than the limit. Widths grow with
// the prefix, so the cut is found by halving: a handful of measurements,
// however long the text.
QString longestFitting(const QString& text, int limit, const std::function<int(const QString&)>& width) {
    // Invariant: the answer lies between lo and hi. With 5 characters of 10 pixels and a limit of
    // 35, mid 3 fits (30), mid 4 does not (40), and the result is 3 characters.
    qsizetype lo = 0, hi = text.size();  // the prefix of lo characters fits
    while (lo < hi) {
        // Rounded up, because with lo = 3 and hi = 4 a mid of 3 would set lo to itself for ever.
        const qsizetype mid = (lo + hi + 1) / 2;
        if (width(text.left(mid)) < limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    if (lo > 0 && lo < text.size() && text[lo - 1].isHighSurrogate())
        --lo;  // never half a character
    return text.left(lo);
}

}  // namespace

WidthDecision applyWidthLimit(QStringView style, const QString& text, bool nonLd,
                              const std::function<int(const QString&)>& width) {
    const int limit = widthLimit(nonLd);
    // The limit itself is already too wide: with 720, a width of 719 is drawn whole and 720 is
    // not.
    if (width(text) < limit)
        return {WidthDecision::Whole, text};
    // This result carries no text, so the caller has to shorten the text and ask again, as the
    // loop in renderStyles does beforehand.
    if (trimsTheText(style, limit))
        return {WidthDecision::TrimEditor, {}};
    return {WidthDecision::Prefix, longestFitting(text, limit, width)};
}

// Draws the text as given, without applying the width limit; the bitmap grows with it. With a band
// length of 32, a text 100 pixels wide gets 128 columns, and so does one of exactly 96.
QImage PainBmp(QStringView style, const TextFormat& format, const QString& drawnText) {
    const QFont font = textFont(style, format);
    const int a = BandRows(style);
    const int s = BandLength(style);
    const int w = textWidth(font, drawnText);
    QImage image(bandBitmapWidth(w, s), a, QImage::Format_RGB32);
    image.fill(Qt::black);
    const int y = VerticalOffset(style, textHeight(font));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(font);
    // y is the top of the text, while drawText and addText place the baseline, hence the added
    // ascent.
    const int baseline = y + QFontMetrics(font, &image).ascent();
    if (format.outline) {
        QPainterPath path;
        path.addText(0, baseline, font, drawnText);
        // The outline is red whatever format.colour says.
        p.setPen(QPen(QColor(255, 0, 0), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    } else {
        p.setPen(format.colour);
        p.drawText(0, baseline, drawnText);
    }
    return image;
}

namespace {

// The editor's cut: the text loses its last characters until every style
// that trims can draw it whole; then each style draws what fits.
RenderedText renderStyles(const QStringList& styles, const QString& text, const TextFormat& format,
                          bool nonLd) {
    const int limit = widthLimit(nonLd);
    std::vector<std::function<int(const QString&)>> widths;
    for (const QString& style : styles)
        widths.push_back([font = textFont(style, format)](const QString& t) { return textWidth(font, t); });
    QString current = text;
    bool cut = true;
    // Repeats until a whole pass cuts nothing. It ends because a cut is made only when the full
    // text is too wide, so the result is shorter each time.
    while (cut) {
        cut = false;
        for (int i = 0; i < styles.size(); ++i)
            if (trimsTheText(styles[i], limit) && widths[size_t(i)](current) >= limit) {
                current = longestFitting(current, limit, widths[size_t(i)]);
                cut = true;
            }
    }
    RenderedText out{current, {}};
    // The trimming styles now fit, so applyWidthLimit no longer answers TrimEditor here. Other
    // styles may still draw a shorter prefix, which out.text does not show.
    for (int i = 0; i < styles.size(); ++i)
        out.bitmaps.push_back(
            PainBmp(styles[i], format, applyWidthLimit(styles[i], current, nonLd, widths[size_t(i)]).drawn));
    return out;
}

}  // namespace

// Only this style can cut the text, so the returned text may be longer than the one renderTextItem
// gives for the same input.
RenderedText renderTextForStyle(QStringView style, const QString& text, const TextFormat& format,
                                bool nonLd) {
    return renderStyles({style.toString()}, text, format, nonLd);
}

RenderedText renderTextItem(const QString& text, const TextFormat& format, bool nonLd) {
    return renderStyles(RenderStyles(), text, format, nonLd);
}

bool writeTextItemBitmaps(const QString& basePath, const RenderedText& rendered, QString* error) {
    const QStringList& styles = RenderStyles();
    // Bitmaps and styles are matched by position, so the result must hold them in RenderStyles
    // order; a single-style result would be saved under the first style's name. Files written
    // before a failure stay on disk.
    for (int i = 0; i < styles.size() && i < int(rendered.bitmaps.size()); ++i)
        if (!writeBmp4(styleBitmapPath(basePath, styles[i]), rendered.bitmaps[size_t(i)], error))
            return false;
    return true;
}

TextFormat textFormatOf(const ProgramItem& item) {
    TextFormat f;
    f.fontsize = item.fontsize;
    // Only the lowest bit counts: 1 and 3 are bold, 2 is not. Italic and underline take any
    // non-zero value.
    f.bold = (item.fontbold & 1) != 0;
    f.italic = item.fontItalic != 0;
    f.underline = item.fontunderline != 0;
    f.variant = item.showlab_1;
    // 0xA0 therefore has two effects: the outline here, and bold in textFont through variant.
    f.outline = item.showlab_1 == 0xA0;
    return f;
}

RenderedText renderItemText(const ProgramItem& item, bool nonLd) {
    // Only this branch applies the width limit; two-line items ignore nonLd.
    if (item.Font5x7 == 0)
        return renderTextItem(item.datastring, textFormatOf(item), nonLd);
    RenderedText out{item.datastring, {}};
    const QStringList lines =
        QString(item.datastring).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
    // value() gives an empty string for a missing second line; third and later lines are not
    // drawn.
    for (const QString& style : RenderStyles())
        out.bitmaps.push_back(PainText2Bmp(style, lines.value(0), lines.value(1)));
    return out;
}

QString centreLine(const QString& line) {
    const int n = int(line.size());
    if (n >= 8)
        return line;
    // An odd length leans right: 5 characters get 3 / 2 + 1 = 2 spaces, 4 characters also get 2,
    // and 7 get 1. No spaces are added after the text.
    const int pad = (n % 2 == 1) ? (8 - n) / 2 + 1 : (8 - n) / 2;
    return QString(pad, u' ') + line;
}

namespace {

// Copies one glyph cell into the matrix; characters without a glyph and
// cells outside the matrix write nothing.
void PutGlyphCell(QImage& matrix, int row, int column, int glyphRow, GlyphFont font, QChar c,
                  int glyphColumn) {
    const int index = glyphIndex(c);
    // Lines longer than 8 characters reach drawLine unshortened; this check drops whatever falls
    // outside the matrix.
    if (index < 0 || row < 0 || row >= matrix.height() || column < 0 || column >= matrix.width())
        return;
    const GlyphSet& set = glyphSet(font);
    if (glyphRow < 0 || glyphRow >= set.height || glyphColumn < 0 || glyphColumn >= set.width)
        return;
    const uint32_t cell = set.glyphs[size_t(index)][size_t(glyphRow * set.width + glyphColumn)];
    matrix.setPixel(column, row, cell == 255 ? qRgb(255, 0, 0) : qRgb(0, 0, 0));
}

void drawLine(QImage& matrix, const TwoLine& layout, GlyphFont font, const QString& text, int first,
              int last) {
    const QString line = centreLine(text);
    for (int p = 0; p < line.size(); ++p) {
        // With a glyph width of 5, a gap of 1 and a margin of 2, the character at index 3 starts
        // at column 6 * 3 + 2 = 20.
        const int x0 = (layout.glyphWidth + layout.gap) * p + layout.margin;
        for (int r = first; r <= last; ++r)
            for (int x = x0; x < x0 + layout.glyphWidth; ++x)
                PutGlyphCell(matrix, r, x, r - first, font, line[p], x - x0);
    }
}

}  // namespace

QImage PainText2Bmp(QStringView style, const QString& line1, const QString& line2) {
    const TwoLine layout = TwoLineLayout(style);
    QImage matrix(layout.columns, layout.rows, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and drawLine never writes the gaps and margins.
    matrix.fill(Qt::black);
    const GlyphFont font = glyphFontForStyle(style);
    drawLine(matrix, layout, font, line1, layout.line1First, layout.line1Last);
    drawLine(matrix, layout, font, line2, layout.line2First, layout.line2Last);
    return matrix;
}

BandSource LoadBandSource(const QImage& bitmap, int rows) {
    BandSource src;
    src.rows = rows;
    src.width = bitmap.width();
    // Starting from zeros leaves rows below a shorter bitmap dark; rows beyond the requested count
    // are ignored.
    src.cells.assign(size_t(rows) * size_t(qMax(0, src.width)), 0);
    // The cast to QRgb below needs 32-bit pixels, whatever depth the bitmap came with.
    const QImage img = bitmap.convertToFormat(QImage::Format_RGB32);
    for (int r = 0; r < rows && r < img.height(); ++r) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(r));
        for (int c = 0; c < src.width; ++c)
            src.cells[size_t(r) * size_t(src.width) + size_t(c)] = isLit(line[c]) ? 1 : 0;
    }
    return src;
}

}  // namespace lc
