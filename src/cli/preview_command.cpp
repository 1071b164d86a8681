// SPDX-License-Identifier: GPL-3.0-or-later
// preview: a program played on the simulated cross, written as an animated GIF.

#include "cli/cli_support.h"
#include "program/program_file.h"
#include "render/animation_catalogue.h"
#include "render/bmp_io.h"
#include "render/preview_recording.h"
#include "settings/ini_file.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <map>

namespace lc::cli {

// Checks the options, reads the program, sets up a player on a simulated clock and cross, then
// records it into a GIF. The options are checked before the program is read, except --item, whose
// upper limit is the program's own item count.
int previewCommand(const QStringList& args, const Context& ctx) {
    const Options o = parseOptions(args, {"--item", "--seconds", "-o"}, {});
    if (!o.error.isEmpty())
        return usageError(o.error);
    if (o.positional.size() != 1 || o.value("-o").isEmpty())
        return usageError(QStringLiteral("usage: preview PROGRAM.db [--item N] [--seconds S] -o OUT.gif"));
    bool ok = true;
    // The default goes through the same conversion as a given value, so ok and the range test
    // serve both.
    const int seconds = o.value("--seconds", QStringLiteral("10")).toInt(&ok);
    if (!ok || seconds < 1 || seconds > 120)
        return usageError(QStringLiteral("--seconds must be 1 to 120"));

    program_file::Content content;
    QString error;
    if (!program_file::read(o.positional[0], ctx.home.root(), &content, &error))
        return operationFailed(error);
    const int count = content.table.count;
    // 0 stands for the whole program. A given --item counts from 1, so "--item 0" is refused and
    // does not mean the whole program.
    int item = 0;
    if (o.values.contains("--item")) {
        item = o.value("--item").toInt(&ok);
        if (!ok || item < 1 || item > count)
            return usageError(
                QStringLiteral("--item must be 1 to %1: the program holds %1 items").arg(count));
    }

    // The text bitmaps come from the program file itself: nothing is written
    // into the data home.
    std::map<QString, QByteArray> files(content.files.begin(), content.files.end());
    // The animation positions are those of the catalogue of the crosses the
    // program was made for.
    const int family = content.table.items[0].GBHDarray;
    const IniFile settings = ctx.home.settings().open();
    AnimationCatalogue catalogue;
    catalogue.build(settings, family, family == 0);
    PreviewPlayer::Context context =
        PreviewPlayer::contextFor(settings, ctx.home.root(), catalogue.numbers());
    // Looks in the program's own files first and falls back to the path on disk. The lambda holds
    // files by reference, so the map must outlive the player's use of this context.
    context.loadBitmap = [&files](const QString& path) {
        const auto it = files.find(path);
        return it != files.end() ? readBmpData(it->second) : QImage(path);
    };

    // The same clock goes to the player and later to recordPreview. Both must share it for the
    // recording to advance what the player plays.
    VirtualPreviewClock clock;
    CrossPreview cross;
    GifMovie movie;
    PreviewPlayer player(clock, cross, movie);
    player.setContext(std::move(context));
    // Passes only the first count entries of the table, the ones the program holds.
    player.setItems({content.table.items.begin(), content.table.items.begin() + count});
    // showItem counts from 0: "--item 3" becomes showItem(2).
    if (item > 0)
        player.showItem(item - 1);
    else
        player.startProgram();

    const QString outPath = o.value("-o");
    PreviewRecordingResult result;
    // Shared by both outputs below. It fills result and error by reference, so the frame count is
    // valid only after it returned kOk. The seconds are widened before the multiplication; 10
    // becomes 10000.
    auto record = [&](const QString& to) {
        return recordPreview(player, clock, qint64(seconds) * 1000, to, &result, &error)
                   ? kOk
                   : operationFailed(error);
    };
    if (isStandardOutput(outPath)) {
        // The GIF is the output; what was made is said beside it.
        if (const int rc = throughStandardOutput(QStringLiteral(".gif"), record); rc != kOk)
            return rc;
        if (ctx.json)
            err() << QJsonDocument(
                         QJsonObject{{"output", "-"}, {"frames", result.frames}, {"seconds", seconds}})
                         .toJson(QJsonDocument::Compact)
                  << '\n';
        else
            err() << QStringLiteral("standard output: %1 frames, %2 s\n").arg(result.frames).arg(seconds);
        return kOk;
    }
    // Needed only for a real file, and done before recording so that an unusable folder is
    // reported without first playing the program.
    if (const int rc = checkOutputFolder(outPath); rc != kOk)
        return rc;
    if (const int rc = record(outPath); rc != kOk)
        return rc;
    // JSON gives the absolute path, the words only the file name.
    if (ctx.json)
        out() << QJsonDocument(QJsonObject{{"output", QFileInfo(outPath).absoluteFilePath()},
                                           {"frames", result.frames},
                                           {"seconds", seconds}})
                     .toJson(QJsonDocument::Indented);
    else
        out() << QStringLiteral("%1: %2 frames, %3 s\n")
                     .arg(QFileInfo(outPath).fileName())
                     .arg(result.frames)
                     .arg(seconds);
    return kOk;
}

}  // namespace lc::cli
