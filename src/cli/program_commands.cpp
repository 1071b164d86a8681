// SPDX-License-Identifier: GPL-3.0-or-later
// program show: a program file as JSON, for scripts.

#include "cli/cli_support.h"
#include "program/program_file.h"
#include "program/program_lists.h"
#include "render/picture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lc::cli {

namespace {

using program_file::Record;

// A picture counts only when it has bytes, differs from the placeholder bitmap and decodes as a
// BMP. The tests short-circuit, so decodeBmp sees only bytes that passed the first two.
bool isRealPicture(const QByteArray& b) {
    return !b.isEmpty() && b != program_file::placeholderBitmap() && !decodeBmp(b).isNull();
}

QJsonObject recordToJson(const Record& r) {
    QJsonObject o;
    o["index"] = r.index;
    o["caption"] = r.caption;
    o["text"] = r.text;
    o["dirtext"] = r.dirtext;
    o["inmode"] = r.inmode;
    o["outmode"] = r.outmode;
    o["inspeed"] = r.inspeed;
    o["stoptime"] = r.stoptime;
    o["outspeed"] = r.outspeed;
    o["time"] = r.time;
    o["name"] = r.name;
    o["showlab"] = r.showlab;
    o["fontsize"] = r.fontsize;
    o["fontbold"] = r.fontbold;
    o["fontitalic"] = r.fontitalic;
    o["fontunderline"] = r.fontunderline;
    o["Font5x7"] = r.Font5x7;
    QJsonArray pictures;
    // The index p ties a picture to its style name, and both bounds are needed because a record
    // may hold fewer pictures than there are styles. With real pictures at 0 and 2 only, the array
    // gets the names of styles 0 and 2, so a position in it is not a slot number.
    for (int p = 0; p < program_file::pictureStyles().size() && p < int(r.pictures.size()); ++p)
        if (isRealPicture(r.pictures[size_t(p)]))
            pictures.append(program_file::pictureStyles()[p]);
    o["pictures"] = pictures;
    o["TimeSect"] = r.TimeSect;
    o["Bright"] = r.Bright;
    o["flag"] = r.flag;
    o["date_time"] = r.date_time;
    o["dates"] = r.dates;
    o["datee"] = r.datee;
    o["Ctimeflag"] = r.Ctimeflag;
    o["isyesorno"] = r.isyesorno;
    o["GB_HDID"] = r.GB_HDID;
    TheDateAndTime windows;
    // The readable window is an extra: date_time and flag are already in the object as stored, so
    // hex that does not parse just leaves "window" out.
    if (r.flag == 1 && windowBytesFromHex(r.date_time, &windows.date_time[0])) {
        // Slot 0 is filled by hand from this one record, and the two calls below ask for the same
        // slot.
        windows.flag[0] = 1;
        const QDateTime from = windowStart(windows, 0), to = windowEnd(windows, 0);
        if (from.isValid() && to.isValid())
            o["window"] =
                QJsonObject{{"from", from.toString(kWindowFormat)}, {"to", to.toString(kWindowFormat)}};
    }
    return o;
}

int showProgram(const QStringList& args) {
    if (args.size() != 1)
        return usageError(QStringLiteral("usage: program show FILE.db"));
    std::vector<Record> records;
    QString error;
    // What preview and send refuse, show refuses too, with the same words.
    if (!program_file::readProgramRecords(args[0], &records, &error))
        return operationFailed(error);
    // Records read as A, B, C are listed as C, B, A.
    QJsonArray items;
    // Records are stored last item first; the listing is in slot order.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        items.append(recordToJson(*it));
    // back() needs at least one record, so this relies on a successful read never leaving the
    // vector empty. Because the listing is reversed, this record is also the first entry of items.
    const Record& last = records.back();  // program-level values: the last record read wins
    QJsonObject doc{{"items", items},
                    {"TimeSect", last.TimeSect},
                    {"Bright", last.Bright},
                    {"Ctimeflag", last.Ctimeflag},
                    {"isyesorno", last.isyesorno}};
    out() << QJsonDocument(doc).toJson(QJsonDocument::Indented);
    return kOk;
}

}  // namespace

int programCommand(const QStringList& args, const Context&) {
    // The empty test must come first, since args[0] may not be read on an empty list. The
    // subcommand's name is cut off, so showProgram counts only what follows it.
    if (!args.isEmpty() && args[0] == QLatin1String("show"))
        return showProgram(args.mid(1));
    return usageError(
        QStringLiteral("usage: program show FILE.db | program build IN.json -o OUT.db [--on-duty]"));
}

}  // namespace lc::cli
