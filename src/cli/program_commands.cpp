// program show / program build: program files as JSON, for scripts.

#include "cli/cli_support.h"
#include "program/program_file.h"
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

namespace lc::cli {

namespace {

using program_file::Record;

const QStringList kProgramFields{"TimeSect", "Bright", "Ctimeflag", "isyesorno"};

bool isRealPicture(const QByteArray& b) { return !b.isEmpty() && b != program_file::placeholderBitmap() && !readBmpData(b).isNull(); }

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
    return o;
}

int showProgram(const QStringList& args) {
    if (args.size() != 1)
        return usageError(QStringLiteral("usage: program show FILE.db"));
    std::vector<Record> records;
    QString error;
    if (!program_file::readRecords(args[0], &records, &error))
        return usageError(error);
    if (records.empty())
        return usageError(QStringLiteral("the program %1 holds no items").arg(args[0]));
    QJsonArray items;
    // Records are stored last item first; the listing is in slot order.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        items.append(recordToJson(*it));
    const Record& last = records.back();  // program-level values: the last record read wins
    QJsonObject doc{{"items", items},
                    {"TimeSect", last.TimeSect},
                    {"Bright", last.Bright},
                    {"Ctimeflag", last.Ctimeflag},
                    {"isyesorno", last.isyesorno}};
    out() << QJsonDocument(doc).toJson(QJsonDocument::Indented);
    return kOk;
}

QString kindLabel(int code, int position) {
    switch (code) {
    case kind::Texte: return QStringLiteral("Texte.%1").arg(position);
    case kind::Text2: return QStringLiteral("Text2.%1").arg(position);
    case kind::Date: return QStringLiteral("Date");
    case kind::Heure: return QStringLiteral("Heure");
    case kind::Temperature: return QStringLiteral("Temperature");
    default: return QStringLiteral("Animation %1").arg(code);
    }
}

// The record the editor gives a new item of the kind at slot i.
Record newItemRecord(int code, int slot, const QString& homeRoot) {
    Record r;
    r.index = QString::number(slot);
    const QString label = kindLabel(code, slot);
    r.caption = itemCaption(slot + 1, label);
    r.name = QString::number(code);
    r.inspeed = 3;
    r.stoptime = 5;
    r.outspeed = 5;
    r.time = QStringLiteral("0");
    r.showlab = code > kind::LastAnimation ? 1 : 0;
    switch (code) {
    case kind::Texte:
        r.inmode = r.outmode = 3;
        r.fontsize = 9;
        r.text = QStringLiteral("Texte");
        r.dirtext = textBitmapPath(homeRoot, label, slot);
        r.outmode = slot & 0xFF;
        break;
    case kind::Text2:
        r.inmode = r.outmode = 1;
        r.Font5x7 = 1;
        r.text = QStringLiteral("NULL");
        r.dirtext = textBitmapPath(homeRoot, label, slot);
        r.outmode = slot & 0xFF;
        break;
    case kind::Date:
        r.inmode = 3;
        r.outmode = 0;
        r.outspeed = 1;
        r.text = label;
        break;
    case kind::Heure:
    case kind::Temperature:
        r.inmode = r.outmode = 1;
        r.text = label;
        break;
    default:  // animation
        r.text = label;
        break;
    }
    if (r.dirtext.isEmpty())
        r.dirtext = r.text;
    r.date_time = QString(28, u'0');
    r.dates = r.datee = QStringLiteral("NO");
    r.Ctimeflag = 1;
    r.GB_HDID = 2;
    return r;
}

void takeInt(const QJsonObject& o, const char* key, int* v) {
    if (o.contains(QLatin1String(key)))
        *v = o.value(QLatin1String(key)).toInt(*v);
}
void takeText(const QJsonObject& o, const char* key, QString* v) {
    if (o.contains(QLatin1String(key)))
        *v = o.value(QLatin1String(key)).toVariant().toString();
}

// Renders a text or two-line item's pictures from its text and font fields.
std::vector<QByteArray> renderPictures(const Record& r) {
    std::vector<QByteArray> out;
    const QString text = r.text == QLatin1String("NULL") ? QStringLiteral(" ") : r.text;
    if (r.Font5x7 != 0) {
        const QStringList lines = QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
        for (const QString& style : program_file::pictureStyles())
            out.push_back(encodeBmp4(PainText2Bmp(style, lines.value(0), lines.value(1))));
        return out;
    }
    TextFormat f;
    f.fontsize = r.fontsize;
    f.bold = (r.fontbold & 1) != 0;
    f.italic = r.fontitalic != 0;
    f.underline = r.fontunderline != 0;
    f.outline = r.fontsize == 17;
    f.variant = textVariantForFontsize(r.fontsize).value_or(0x60);
    const QString drawn = text == QLatin1String("Texte") ? QString() : text;
    const RenderedText rendered = renderTextItem(drawn, f, r.GB_HDID != 2);
    const QStringList& all = RenderStyles();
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
    QFile in(o.positional[0]);
    if (!in.open(QIODevice::ReadOnly))
        return usageError(QStringLiteral("cannot read %1").arg(o.positional[0]));
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(in.read(16 * 1024 * 1024), &parseError);
    if (doc.isNull() || !doc.isObject())
        return usageError(QStringLiteral("%1 is not a program description: %2").arg(o.positional[0], parseError.errorString()));
    const QJsonObject root = doc.object();
    const QJsonArray items = root.value("items").toArray();
    if (items.isEmpty() || items.size() > 44)
        return usageError(QStringLiteral("a program holds 1 to 44 items (%1 given)").arg(items.size()));
    const bool onDuty = o.has("--on-duty");
    if (onDuty && items.size() > 6)
        return usageError(QStringLiteral("an on-duty program holds at most 6 items"));

    // Program-level values: given ones are kept, the rest as a save from the editor.
    const IniFile settings = home.settings().open();
    QString timeSect;
    if (root.contains("TimeSect"))
        timeSect = root.value("TimeSect").toString();
    else if (onDuty) {
        SpecialDays days;
        days.loadSettings(settings, QDate::currentDate());
        timeSect = days.snapshot();
    } else
        timeSect = WeeklySchedule::fromSettings(settings).snapshot();
    const int bright = root.contains("Bright")
                           ? root.value("Bright").toInt()
                           : Brightness::fromSettings(settings, onDuty ? ProgramKind::OnDuty : ProgramKind::Normal).byte();
    const int ctimeflag = root.value("Ctimeflag").toInt(1);
    const bool isyesorno = root.value("isyesorno").toBool(false);

    std::vector<Record> records;
    for (int i = 0; i < items.size(); ++i) {
        const QJsonObject item = items[i].toObject();
        bool ok = false;
        const int code = item.value("name").toVariant().toString().toInt(&ok);
        if (!ok || code < 1 || code > 255)
            return usageError(QStringLiteral("item %1: \"name\" must be a kind code (1–136, 138–141, 146)").arg(i));
        Record r = newItemRecord(code, i, home.root());
        takeText(item, "caption", &r.caption);
        takeText(item, "text", &r.text);
        takeText(item, "dirtext", &r.dirtext);
        takeInt(item, "inmode", &r.inmode);
        takeInt(item, "outmode", &r.outmode);
        takeInt(item, "inspeed", &r.inspeed);
        takeInt(item, "stoptime", &r.stoptime);
        takeInt(item, "outspeed", &r.outspeed);
        takeText(item, "time", &r.time);
        takeInt(item, "showlab", &r.showlab);
        takeInt(item, "fontsize", &r.fontsize);
        takeInt(item, "fontbold", &r.fontbold);
        takeInt(item, "fontitalic", &r.fontitalic);
        takeInt(item, "fontunderline", &r.fontunderline);
        takeInt(item, "Font5x7", &r.Font5x7);
        takeInt(item, "flag", &r.flag);
        takeText(item, "date_time", &r.date_time);
        takeText(item, "dates", &r.dates);
        takeText(item, "datee", &r.datee);
        takeInt(item, "GB_HDID", &r.GB_HDID);
        r.index = QString::number(i);
        if (r.text.isEmpty())
            r.text = QStringLiteral("Texte");
        if (kind::isText(code))
            r.pictures = renderPictures(r);
        else
            r.pictures.assign(10, program_file::placeholderBitmap());
        r.TimeSect = timeSect;
        r.Bright = bright;
        r.Ctimeflag = ctimeflag;
        r.isyesorno = isyesorno;
        records.push_back(std::move(r));
    }
    QString error;
    if (!program_file::writeRecords(o.value("-o"), records, &error))
        return usageError(error);
    return kOk;
}

}  // namespace

int programCommand(const QStringList& args, const Context& ctx) {
    const DataHome& home = ctx.home;
    if (!args.isEmpty() && args[0] == QLatin1String("show"))
        return showProgram(args.mid(1));
    if (!args.isEmpty() && args[0] == QLatin1String("build"))
        return buildProgram(args.mid(1), home);
    return usageError(QStringLiteral("usage: program show FILE.db | program build IN.json -o OUT.db [--on-duty]"));
}

}  // namespace lc::cli
