// SPDX-License-Identifier: GPL-3.0-or-later
// render and render2: one text item or two-line item for one cross style.

#include "cli/cli_support.h"
#include "program/program_item.h"
#include "render/bmp_io.h"
#include "render/cross_style.h"
#include "render/rasterizer.h"

#include <QDir>
#include <QFileInfo>

namespace lc::cli {

namespace {

// Fills message only on failure, with the list of accepted styles, and leaves the reporting to the
// caller.
bool checkStyle(const QString& style, QString* message) {
    if (isRenderStyle(style))
        return true;
    *message =
        QStringLiteral("unknown cross style \"%1\" (one of %2)").arg(style, RenderStyles().join(u", "));
    return false;
}

// Returns the exit code of whichever step ends the work. Both commands pass their -o value here
// unchecked, so a missing one is refused here, after the image has been drawn.
int writeOutput(const QString& path, const QImage& image) {
    if (path.isEmpty())
        return usageError(QStringLiteral("-o OUT.bmp is required"));
    // The target is a parameter so that the same writer serves both the standard output route and
    // a plain path.
    auto write = [&image](const QString& to) {
        QString error;
        return writeBmp4(to, image, &error) ? kOk : operationFailed(error);
    };
    if (isStandardOutput(path))
        return throughStandardOutput(QStringLiteral(".bmp"), write);
    // Reached only for a real path, as standard output has no folder to check.
    if (const int rc = checkOutputFolder(path); rc != kOk)
        return rc;
    return write(path);
}

}  // namespace

int renderCommand(const QStringList& args, const Context&) {
    const Options o = parseOptions(args, {"--style", "--size", "-o"},
                                   {"--bold", "--italic", "--underline", "--outline", "--non-ld"});
    if (!o.error.isEmpty())
        return usageError(o.error);
    if (o.positional.size() != 1)
        return usageError(QStringLiteral(
            "usage: render --style STYLE [--size 8|9|12|16|17] [--bold] [--italic] [--underline] [--outline] "
            "[--non-ld] -o OUT.bmp TEXT"));
    QString message;
    if (!checkStyle(o.value("--style"), &message))
        return usageError(message);

    TextFormat format;
    // Size "1" (outline) is the fourth size entry: fontsize 17, drawn bold.
    const QString size = o.value("--size", o.has("--outline") ? "17" : "9");
    bool ok = false;
    // A text that is no number gives 0 and clears ok. The variant lookup below still runs with
    // that 0, which is why ok is tested along with its result.
    format.fontsize = size.toInt(&ok);
    const std::optional<int> variant = textVariantForFontsize(format.fontsize);
    // 10 and 14 are refused by name, whatever the lookup says about them. So "14" parses well and
    // still ends here, as does "abc" through ok. Past this test variant holds a value and may be
    // dereferenced.
    if (!ok || !variant || format.fontsize == 10 || format.fontsize == 14)
        return usageError(QStringLiteral("bad size \"%1\" (one of 8, 9, 12, 16, 17)").arg(size));
    format.variant = *variant;
    format.bold = o.has("--bold");
    format.italic = o.has("--italic");
    format.underline = o.has("--underline");
    format.outline = o.has("--outline");

    const QString text = o.positional.first();
    const RenderedText r = renderTextForStyle(o.value("--style"), text, format, o.has("--non-ld"));
    // Only the first bitmap is written, even if the style yields several, and front() needs the
    // list not to be empty.
    const int rc = writeOutput(o.value("-o"), r.bitmaps.front());
    // When the drawn text differs from the one asked for, the caller is told what was drawn. If
    // the bitmap itself went to standard output, the text goes to stderr, as it would otherwise be
    // mixed into the image data.
    if (rc == kOk && r.text != text)
        (isStandardOutput(o.value("-o")) ? err() : out()) << r.text << '\n';
    return rc;
}

int render2Command(const QStringList& args, const Context&) {
    const Options o = parseOptions(args, {"--style", "-o"}, {});
    if (!o.error.isEmpty())
        return usageError(o.error);
    if (o.positional.isEmpty() || o.positional.size() > 2)
        return usageError(QStringLiteral("usage: render2 --style STYLE -o OUT.bmp LINE1 [LINE2]"));
    QString message;
    if (!checkStyle(o.value("--style"), &message))
        return usageError(message);
    // value(1) gives an empty string when LINE2 was not given, where operator[] would be out of
    // range.
    return writeOutput(o.value("-o"),
                       PainText2Bmp(o.value("--style"), o.positional.value(0), o.positional.value(1)));
}

}  // namespace lc::cli
