// SPDX-License-Identifier: GPL-3.0-or-later
// program build: a program file from a JSON description, its text items
// rendered for every cross style.

#include "cli/cli_support.h"
#include "program/item_editor.h"
#include "program/program_file.h"
#include "program/program_lists.h"
#include "render/bmp_io.h"
#include "render/cross_style.h"
#include "render/rasterizer.h"
#include "schedule/brightness.h"
#include "schedule/opening_hours.h"
#include "schedule/special_days.h"
#include "settings/ini_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace lc::cli {

namespace {

using program_file::Record;

QString kindLabel(int code) {
    switch (code) {
        case kind::Date:
            return QStringLiteral("Date");
        case kind::Heure:
            return QStringLiteral("Heure");
        case kind::Temperature:
            return QStringLiteral("Temperature");
        default:
            return QStringLiteral("Animation %1").arg(code);
    }
}

// The record the editor gives a new item of the kind at slot i; a text
// item's bitmaps are numbered by the program's counter, one after the other.
Record newItemRecord(int code, int slot, const QString& homeRoot, int* bitmapCounter) {
    ProgramItem it = newProgramItem(code, kindLabel(code), 2);
    const QString label = newItemLabel(code, slot, kindLabel(code));
    it.caption = itemCaption(slot + 1, label);
    if (kind::isText(code))
        it.dirstr = textBitmapPath(homeRoot, label, ++*bitmapCounter);
    return program_file::recordFor(it, 0, TheDateAndTime{}, program_file::SaveContext{});
}

// What the editor stores as a text: a text of spaces as "NULL", no text as
// "Texte" (read back as one space and as nothing).
QString storedText(const QString& text) {
    if (text.isEmpty())
        return QStringLiteral("Texte");
    if (text.trimmed().isEmpty())
        return QStringLiteral("NULL");
    return text;
}

// "window": {"from": "2024-03-05 08:30", "to": "2024-04-12 19:05"}.
bool takeWindow(const QJsonObject& item, int i, Record* r, QString* error) {
    if (!item.contains("window"))
        return true;
    const QJsonObject w = item.value("window").toObject();
    QDateTime ends[2];
    const char* names[] = {"from", "to"};
    for (int k = 0; k < 2; ++k) {
        const QString text = w.value(QLatin1String(names[k])).toString();
        ends[k] = QDateTime::fromString(text, kWindowFormat);
        if (!ends[k].isValid()) {
            *error = QStringLiteral("item %1: window.%2 \"%3\" is not a date and time (%4)")
                         .arg(i + 1)
                         .arg(QLatin1String(names[k]), text, kWindowFormat);
            return false;
        }
    }
    QString why;
    if (!checkDateWindow(ends[0], ends[1], &why)) {
        *error = QStringLiteral("item %1: %2").arg(i + 1).arg(why);
        return false;
    }
    TheDateAndTime windows;
    windows.setWindow(0, ends[0].date(), ends[1].date(), ends[0].time(), ends[1].time());
    r->flag = 1;
    r->date_time = windowBytesToHex(windows.date_time[0]);
    r->dates = windows.dates[0];
    r->datee = windows.datee[0];
    r->caption = windows.captionPrefix(0) + captionWithoutPrefix(r->caption);
    return true;
}

// Fields of an item description: each must have the type and range its
// column holds; the error names the item (from 1) and the field.
struct FieldReader {
    const QJsonObject& o;
    int item;
    QString error;

    bool fail(const char* key, const QString& what) {
        if (error.isEmpty())
            error = QStringLiteral("item %1: %2 %3").arg(item).arg(QLatin1String(key), what);
        return false;
    }
    bool integer(const char* key, int* v, int min, int max) {
        if (!o.contains(QLatin1String(key)))
            return true;
        const QJsonValue j = o.value(QLatin1String(key));
        const double d = j.toDouble();
        if (!j.isDouble() || d != std::floor(d) || d < min || d > max)
            return fail(key, QStringLiteral("must be a whole number from %1 to %2").arg(min).arg(max));
        *v = int(d);
        return true;
    }
    bool text(const char* key, QString* v, int maxLength) {
        if (!o.contains(QLatin1String(key)))
            return true;
        const QJsonValue j = o.value(QLatin1String(key));
        if (!j.isString())
            return fail(key, QStringLiteral("must be a string"));
        if (j.toString().size() > maxLength)
            return fail(key, QStringLiteral("is longer than %1 characters").arg(maxLength));
        *v = j.toString();
        return true;
    }
};

// Renders a text or two-line item's pictures from its text and font fields;
// the text becomes what the pictures show (cut to the crosses' width).
std::vector<QByteArray> renderPictures(Record& r) {
    ProgramItem it;
    it.datastring = r.text == QLatin1String("NULL") ? QStringLiteral(" ") : r.text;
    if (r.Font5x7 == 0 && r.text == QLatin1String("Texte"))
        it.datastring.clear();  // the stored stand-in for an empty text
    it.fontsize = r.fontsize;
    it.fontbold = r.fontbold;
    it.fontItalic = r.fontitalic;
    it.fontunderline = r.fontunderline;
    it.Font5x7 = r.Font5x7;
    it.showlab_1 = uint8_t(textVariantForFontsize(r.fontsize).value_or(variant::Size9));
    const RenderedText rendered = renderItemText(it, r.GB_HDID != 2);
    if (r.text != QLatin1String("NULL") && r.text != QLatin1String("Texte"))
        r.text = storedText(rendered.text);
    const QStringList& all = RenderStyles();
    std::vector<QByteArray> out;
    for (const QString& style : program_file::pictureStyles())
        out.push_back(encodeBmp4(rendered.bitmaps[size_t(all.indexOf(style))]));
    return out;
}

int buildProgram(const QStringList& args, const DataHome& home) {
    const Options o = parseOptions(args, {"-o"}, {"--on-duty"});
    if (!o.error.isEmpty())
        return usageError(o.error);
    if (o.positional.size() != 1 || o.value("-o").isEmpty())
        return usageError(QStringLiteral("usage: program build IN.json -o OUT.db [--on-duty]"));
    // A program file is a database, not a stream.
    if (isStandardOutput(o.value("-o")))
        return usageError(
            QStringLiteral("a program file cannot be written to standard output: give -o OUT.db"));
    if (const int rc = checkOutputFolder(o.value("-o")); rc != kOk)
        return rc;
    QFile in(o.positional[0]);
    if (!in.open(QIODevice::ReadOnly))
        return operationFailed(QStringLiteral("cannot read %1").arg(o.positional[0]));
    std::vector<Record> records;
    QString error;
    // A description is read whole or not at all: one cut short would be
    // said as broken JSON.
    constexpr qint64 kMaxDescription = 16 * 1024 * 1024;
    if (in.size() > kMaxDescription)
        return operationFailed(
            words(said(word::DescriptionTooLarge, {o.positional[0], QStringLiteral("16 MiB")})));
    if (!programFromDescription(in.read(kMaxDescription), o.has("--on-duty"), home, &records, &error))
        return operationFailed(QStringLiteral("%1: %2").arg(o.positional[0], error));
    if (!program_file::writeRecords(o.value("-o"), records, &error))
        return operationFailed(error);
    return kOk;
}

// The schedule snapshot of a description (TimeSect): the one given, as a
// save keeps it (its length, and every field one the crosses can be sent),
// else the settings' schedule, as a save from the editor keeps it. Why it
// cannot be used, or empty.
QString readTimeSect(const QJsonObject& root, bool onDuty, const IniFile& settings, QString* timeSect) {
    if (root.contains("TimeSect")) {
        // A schedule snapshot as a save keeps it: its length, and every
        // field one the crosses can be sent.
        const QJsonValue t = root.value("TimeSect");
        *timeSect = t.toString();
        const int length = onDuty ? SpecialDays::kSnapshotLength : WeeklySchedule::kSnapshotLength;
        if (!t.isString() || timeSect->size() != length)
            return QStringLiteral("TimeSect must be the %1 schedule snapshot of %2 characters")
                .arg(onDuty ? QStringLiteral("on-duty days'") : QStringLiteral("opening hours'"))
                .arg(length);
        Said invalid;
        if (onDuty) {
            SpecialDays days;
            days.loadSettings(settings, QDate::currentDate());
            if (SpecialDays::holdsDates(*timeSect)) {
                if (QString failure; !days.loadSnapshot(*timeSect, &failure))
                    invalid = said(word::SpecialSnapshotUnread, {failure});
            }
            if (invalid.isEmpty())
                invalid = days.invalidField();
        } else {
            WeeklySchedule week = WeeklySchedule::fromSettings(settings);
            week.loadSnapshot(*timeSect);
            invalid = week.invalidField();
        }
        if (!invalid.isEmpty())
            return QStringLiteral("TimeSect: %1").arg(words(invalid));
    } else {
        // The schedule of the settings, as a save from the editor keeps it:
        // a field that cannot be kept as two digits is said by name.
        Said invalid;
        if (onDuty) {
            SpecialDays days;
            days.loadSettings(settings, QDate::currentDate());
            *timeSect = days.snapshot();
            invalid = days.invalidField();
        } else {
            const WeeklySchedule week = WeeklySchedule::fromSettings(settings);
            *timeSect = week.snapshot();
            invalid = week.invalidField();
        }
        if (!invalid.isEmpty())
            return words(invalid);
    }
    return {};
}

// The program-level values of a description: given ones checked and kept,
// the rest as a save from the editor keeps them.
struct ProgramFields {
    QString timeSect;
    int bright = 0;
    int ctimeflag = 1;
    bool isyesorno = false;
};

// Reads them; why they cannot be used, or empty.
QString readProgramFields(const QJsonObject& root, bool onDuty, const IniFile& settings,
                          ProgramFields* fields) {
    if (const QString why = readTimeSect(root, onDuty, settings, &fields->timeSect); !why.isEmpty())
        return why;
    // The program-level fields are checked as the items' are: a brightness
    // byte (mode 1 automatic or 2 manual, level 1 to 3), the flag, a boolean.
    const QJsonValue brightValue = root.value("Bright");
    const int bright =
        root.contains("Bright")
            ? brightValue.toInt(-1)
            : Brightness::fromSettings(settings, onDuty ? ProgramKind::OnDuty : ProgramKind::Normal).byte();
    if (root.contains("Bright")) {
        const Brightness b = Brightness::fromByte(bright);
        if (!brightValue.isDouble() || brightValue.toDouble() != bright || bright < 0 || b.mode < 1 ||
            b.mode > 2 || b.level < 1 || b.level > 3)
            return QStringLiteral(
                "Bright must be a brightness byte: 17, 18 or 19 (automatic), 33, 34 or 35 "
                "(manual level 1 to 3)");
    }
    const QJsonValue flagValue = root.value("Ctimeflag");
    const int ctimeflag = flagValue.toInt(1);
    if (root.contains("Ctimeflag") &&
        (!flagValue.isDouble() || flagValue.toDouble() != ctimeflag || ctimeflag < 0 || ctimeflag > 1))
        return QStringLiteral("Ctimeflag must be 0 or 1");
    if (root.contains("isyesorno") && !root.value("isyesorno").isBool())
        return QStringLiteral("isyesorno must be true or false");
    const bool isyesorno = root.value("isyesorno").toBool(false);

    fields->bright = bright;
    fields->ctimeflag = ctimeflag;
    fields->isyesorno = isyesorno;
    return {};
}

// Item i of a description as a record; why it cannot be one, or empty.
QString readItem(const QJsonObject& item, int i, const ProgramFields& fields, const DataHome& home,
                 int* bitmapCounter, Record* record) {
    bool ok = false;
    const int code = item.value("name").toVariant().toString().toInt(&ok);
    // Only the kinds the crosses know: animations, date, time,
    // temperature, text and two-line text.
    if (!ok || !(kind::isAnimation(code) || code == kind::Date || code == kind::Heure ||
                 code == kind::Temperature || kind::isText(code)))
        return QStringLiteral("item %1: \"name\" must be a kind code (1–136, 138–141, 146)").arg(i + 1);
    Record& r = *record;
    r = newItemRecord(code, i, home.root(), bitmapCounter);
    FieldReader f{item, i + 1, {}};
    // Widths of the stored columns (a text item's text: 200 characters).
    f.text("caption", &r.caption, 50) && f.text("text", &r.text, kMaxTextLength) &&
        f.text("dirtext", &r.dirtext, 200) && f.integer("inmode", &r.inmode, 0, 255) &&
        f.integer("outmode", &r.outmode, 0, 255) && f.integer("inspeed", &r.inspeed, 0, 255) &&
        f.integer("stoptime", &r.stoptime, 0, 255) && f.integer("outspeed", &r.outspeed, 0, 255) &&
        f.text("time", &r.time, 1) && f.integer("showlab", &r.showlab, 0, 255) &&
        f.integer("fontsize", &r.fontsize, 0, 17) && f.integer("fontbold", &r.fontbold, 0, 0x11) &&
        f.integer("fontitalic", &r.fontitalic, 0, 1) && f.integer("fontunderline", &r.fontunderline, 0, 1) &&
        f.integer("Font5x7", &r.Font5x7, 0, 1) && f.integer("flag", &r.flag, 0, 1) &&
        f.text("date_time", &r.date_time, 28) && f.text("dates", &r.dates, 200) &&
        f.text("datee", &r.datee, 200) && f.integer("GB_HDID", &r.GB_HDID, 0, 3);
    if (!f.error.isEmpty())
        return f.error;
    if (r.time != QLatin1String("0") && r.time != QLatin1String("1"))
        return QStringLiteral("item %1: time must be \"0\" (played) or \"1\" (not played)").arg(i + 1);
    if (QString why; !takeWindow(item, i, &r, &why))
        return why;
    r.index = QString::number(i);
    r.text = storedText(r.text);
    if (kind::isText(code))
        r.pictures = renderPictures(r);
    else
        r.pictures.assign(10, program_file::placeholderBitmap());
    r.TimeSect = fields.timeSect;
    r.Bright = fields.bright;
    r.Ctimeflag = fields.ctimeflag;
    r.isyesorno = fields.isyesorno;
    return {};
}

}  // namespace

bool programFromDescription(const QByteArray& json, bool onDuty, const DataHome& home,
                            std::vector<program_file::Record>* out, QString* error) {
    auto usageError = [error](const QString& why) {
        *error = why;
        return false;
    };
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull() || !doc.isObject())
        return usageError(QStringLiteral("not a program description: %1").arg(parseError.errorString()));
    const QJsonObject root = doc.object();
    const QJsonArray items = root.value("items").toArray();
    if (items.isEmpty() || items.size() > 44)
        return usageError(QStringLiteral("a program holds 1 to 44 items (%1 given)").arg(items.size()));
    if (onDuty && items.size() > 6)
        return usageError(QStringLiteral("an on-duty program holds at most 6 items"));

    // Program-level values: given ones are kept, the rest as a save from the editor.
    ProgramFields fields;
    if (const QString why = readProgramFields(root, onDuty, home.settings().open(), &fields); !why.isEmpty())
        return usageError(why);
    std::vector<Record> records;
    std::vector<bool> counted;  // text items whose outmode is the program's counter
    int bitmapCounter = -1;
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject item = items[i].toObject();
        Record r;
        if (const QString why = readItem(item, i, fields, home, &bitmapCounter, &r); !why.isEmpty())
            return usageError(why);
        counted.push_back(kind::isText(item.value("name").toVariant().toString().toInt()) &&
                          !item.contains("outmode"));
        records.push_back(std::move(r));
    }
    // A text item keeps the program's bitmap counter, as a save does.
    for (size_t k = 0; k < records.size(); ++k)
        if (counted[k])
            records[k].outmode = bitmapCounter & 0xFF;
    *out = std::move(records);
    return true;
}

int programBuildCommand(const QStringList& args, const Context& ctx) {
    if (!args.isEmpty() && args[0] == QLatin1String("build"))
        return buildProgram(args.mid(1), ctx.home);
    return programCommand(args, ctx);
}

}  // namespace lc::cli
