// send, brightness, hours and history from the command line: the sends of
// the program's send buttons and tools menu, recorded in the history.

#include "cli/cli_support.h"
#include "cli/session.h"
#include "device/selection.h"
#include "device/transfer.h"
#include "history/history_recorder.h"
#include "i18n/languages.h"
#include "i18n/messages.h"
#include "program/program_operations.h"
#include "render/animation_catalogue.h"
#include "render/cross_style.h"
#include "schedule/brightness.h"
#include "schedule/opening_hours.h"
#include "schedule/send_schedule.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"

#include <QDir>
#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace lc::cli {

namespace {

// Keeps the schedule snapshot a program file hands over.
struct SnapshotSink : ScheduleSink {
    QString weekly, special;
    void loadWeekly(const QString& s) override { weekly = s; }
    void loadSpecial(const QString& s) override { special = s; }
};

// The caption a window of the chosen language gives a history record.
QString caption(const DataHome& home, const QString& key, const QString& fallback) {
    const QString language = home.settings().read(keys::Language);
    QString text = IniFile(languages::filePath(home.root(), language)).readString(u"Translations", key, fallback);
    return text.trimmed().startsWith(u'-') ? text.trimmed().mid(1).trimmed() : text;
}

qint64 record(const Context& ctx, SendToRecord r, const EditorState* state, const QString& timeSect) {
    HistoryStore store(ctx.home.filePath(HistoryStore::kFileName));
    QString error;
    EditorState copy = state ? *state : EditorState{};
    const qint64 b = recordSend(store, r, ctx.home.root(),
                             [&](const QString& path, QString* why) {
                                 return saveProgram(path, r.programKind, copy, timeSect, ctx.home.settings(), why);
                             },
                             &error);
    if (b < 0)
        err() << "ledcrossctl: the send could not be recorded in the history: " << error << '\n';
    return b;
}

// The crosses named, in a send database.
SendDatabase databaseFor(const QList<QByteArray>& serials) {
    SendDatabase db;
    for (const QByteArray& s : serials)
        db.Number << QString::fromLatin1(s);
    return db;
}

// A send without a program (clock, brightness, opening hours): checked
// before any byte, recorded in the history, then sent to every cross.
int sendWithoutProgram(const Context& ctx, int sendKind, const SendDatabase& db, SendToRecord r) {
    if (const QString why = transfer::checkSend(sendKind, db, nullptr); !why.isEmpty())
        return usageError(why);
    Session session(ctx);
    session.reporter().printExchanges = true;
    r.sendKind = sendKind;
    r.targets = db.Number;
    r.now = QDateTime::currentDateTime();
    record(ctx, r, nullptr, {});
    transfer::ProgramSender sender(session.protocol());
    return session.conclude(sender.SendRecord(sendKind, db, nullptr, {}));
}

}  // namespace

int sendCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args, {"--sync", "--on-duty"});
    if (!t.error.isEmpty() || t.rest.size() != 1)
        return usageError(t.error.isEmpty() ? QStringLiteral("usage: send --to SERIAL[,SERIAL…] [--sync] [--on-duty] PROGRAM.db")
                                            : t.error);
    const QList<QByteArray>& serials = t.serials;
    const QString& path = t.rest[0];
    const ProgramKind kind = t.has("--on-duty") ? ProgramKind::OnDuty : ProgramKind::Normal;
    QString error;

    // The program as the editor opens it: its bitmaps go back into the home.
    EditorState state;
    SnapshotSink sink;
    const Settings settings = ctx.home.settings();
    if (!openProgram(path, OpenOperation::OpenNewDATA, kind, state, ctx.home.root(), settings, &sink,
                     &error))
        return usageError(error);
    program_file::Content content;
    program_file::read(path, ctx.home.root(), &content, &error);

    SendDatabase db = databaseFor(serials);
    db.Style.assign(size_t(db.Number.size()), 0);
    const Brightness brightness = Brightness::fromByte(content.Bright);
    db.Brightness = brightnessCommand(kind, qBound(0, brightness.index(), 3));
    const IniFile ini = settings.open();
    const SendSchedule schedule = storedSchedule(kind, ini, &content.TimeSect);
    db.Timeness = schedule.Timeness.toLatin1();
    db.TimeStop = schedule.TimeStop.toLatin1();
    db.TimeStart = schedule.TimeStart.toLatin1();

    // The selection: the family of the chosen crosses, synchronised on request.
    Selection sel;
    sel.targets = db.Number;
    for (const QString& s : sel.targets) {
        const int f = ClassifyCrossFamily(s.left(3));
        sel.currentFamily = f;
        sel.fpFlag = sel.fpFlag || f == 0;
    }
    bool oneStyle = sel.targets.size() >= 2;
    for (const QString& s : sel.targets)
        oneStyle = oneStyle && s.left(3) == sel.targets.first().left(3);
    sel.syncOffered = oneStyle;
    sel.syncAnswer = t.has("--sync");
    sel.masterSerial = sel.targets.first();

    AnimationCatalogue catalogue;
    catalogue.build(ini, sel.currentFamily, sel.fpFlag);
    ProgramToSend program;
    program.kind = kind;
    const ProgramTable& table = state.table(kind);
    for (int i = 0; i < table.count; ++i) {
        program.items.push_back(table.items[size_t(i)]);
        program.windows.push_back(state.windows.Tanswer[size_t(i)].toLatin1());
    }
    program.Ctimeflag = state.windows.Ctimeflag;
    program.catalogue = catalogue.numbers();
    program.fpSelected = sel.fpFlag;
    program.language = ini.readString(keys::Language.section, keys::Language.key, keys::Language.def.toString());

    // Nothing goes out, and nothing is recorded, for a send a cross cannot take.
    if (const QString why = transfer::checkSend(0, db, &program); !why.isEmpty())
        return usageError(why);

    Session session(ctx);
    session.reporter().printExchanges = true;
    session.reporter().showProgress = stderrIsTerminal();
    SendToRecord r;
    r.sendKind = 0;
    r.programKind = kind;
    r.targets = db.Number;
    r.synchronised = sel.syncOffered && sel.syncAnswer;
    (kind == ProgramKind::OnDuty ? r.specialSnapshot : r.weeklySnapshot) = content.TimeSect;
    r.brightness = brightness;
    r.name = newMsg(kind == ProgramKind::OnDuty ? u"ProgramCName" : u"ProgramName");
    r.now = QDateTime::currentDateTime();
    record(ctx, r, &state, content.TimeSect);

    transfer::ProgramSender sender(session.protocol());
    const bool ok = sender.SendRecord(0, db, &program, sel.masterField());
    session.reporter().endProgress();
    return session.conclude(ok);
}

int brightnessCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args, {"--on-duty"});
    static const QStringList levels{"auto", "low", "normal", "strong"};
    const int k = t.rest.size() == 1 ? int(levels.indexOf(t.rest[0])) : -1;
    if (!t.error.isEmpty() || k < 0)
        return usageError(t.error.isEmpty() ? QStringLiteral("usage: brightness --to SERIALS [--on-duty] auto|low|normal|strong")
                                            : t.error);
    const ProgramKind kind = t.has("--on-duty") ? ProgramKind::OnDuty : ProgramKind::Normal;
    // As the quick dialog's OK: the choice is stored, then sent.
    BrightnessPanelState panel;
    panel.select(k);
    IniFile ini = ctx.home.settings().open();
    panel.storeSettings(ini, kind);
    const Brightness stored = Brightness::fromSettings(ctx.home.settings().open(), kind);

    SendDatabase db = databaseFor(t.serials);
    db.Brightness = lc::brightnessCommand(kind, k);
    SendToRecord r;
    r.programKind = kind;
    r.brightness = stored;
    r.name = caption(ctx.home, QStringLiteral("frmNewBright.Caption"), QStringLiteral("BRIGHTNESS CONTROL"));
    return sendWithoutProgram(ctx, 2, db, r);
}

int hoursCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args);
    if (!t.error.isEmpty() || !t.rest.isEmpty())
        return usageError(t.error.isEmpty() ? QStringLiteral("usage: hours --to SERIALS") : t.error);
    const WeeklySchedule w = WeeklySchedule::fromSettings(ctx.home.settings().open());
    SendDatabase db = databaseFor(t.serials);
    db.Timeness = w.Timeness().toLatin1();
    db.TimeStop = w.TimeStop().toLatin1();
    db.TimeStart = w.TimeStart().toLatin1();
    SendToRecord r;
    r.weeklySnapshot = w.snapshot();
    r.name = caption(ctx.home, QStringLiteral("timeForm.Caption"), QStringLiteral("WORKING HOURS CONTROL"));
    return sendWithoutProgram(ctx, 3, db, r);
}

int setTimeCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args);
    if (!t.error.isEmpty() || !t.rest.isEmpty())
        return usageError(t.error.isEmpty() ? QStringLiteral("usage: set-time --to SERIAL[,SERIAL…]") : t.error);
    SendToRecord r;
    r.name = caption(ctx.home, QStringLiteral("tpform.TimeMenu.Caption"), QStringLiteral("SET TIME"));
    return sendWithoutProgram(ctx, 1, databaseFor(t.serials), r);
}

namespace {

QJsonObject rowJson(const HistoryStore& store, const HistoryStore::Row& r) {
    QJsonArray sn;
    for (const auto& s : store.sn(r.Bianhao))
        sn.append(s.Sn);
    return QJsonObject{{"Bianhao", r.Bianhao}, {"ID", r.ID}, {"Datatime", r.Datatime}, {"Name", r.Name}, {"Sn", sn}};
}

// The brightness words of the brightness command for a stored pair.
QString brightnessWord(const Brightness& b) {
    static const QStringList words{"auto", "low", "normal", "strong"};
    return words.value(qBound(0, b.index(), 3));
}

}  // namespace

int historyCommand(const QStringList& args, const Context& ctx) {
    const QString usage = QStringLiteral("usage: history list | history show ID | history resend ID [--to SERIALS]");
    if (args.isEmpty())
        return usageError(usage);
    const HistoryStore store(ctx.home.filePath(HistoryStore::kFileName));
    if (!store.ok())
        return usageError(store.error());
    if (args == QStringList{QStringLiteral("list")}) {
        QJsonArray rows;
        for (const HistoryStore::Row& r : store.list())
            rows.append(rowJson(store, r));
        out() << QJsonDocument(rows).toJson(QJsonDocument::Indented);
        return kOk;
    }
    const Options o = parseOptions(args.mid(1), {"--to"}, {});
    bool numeric = false;
    const qint64 id = o.positional.value(0).toLongLong(&numeric);
    if (!o.error.isEmpty() || o.positional.size() != 1 || !numeric)
        return usageError(o.error.isEmpty() ? usage : o.error);
    const std::vector<HistoryStore::Row> rows = store.list();
    const auto row = std::find_if(rows.begin(), rows.end(), [id](const HistoryStore::Row& r) { return r.Bianhao == id; });
    if (row == rows.end())
        return usageError(QStringLiteral("the history holds no send %1").arg(id));
    const RestorePlan plan = planRestore(store, *row);
    if (args[0] == QLatin1String("show")) {
        QJsonObject doc = rowJson(store, *row);
        QJsonArray sn;
        for (const auto& s : plan.sn)
            sn.append(QJsonObject{{"serial", s.Sn}, {"chosen", s.SnSelect}, {"synchronised", s.Master}});
        doc["crosses"] = sn;
        if (plan.hasBright)
            doc["brightness"] = QJsonObject{{"mode", plan.bright.Brightauto}, {"level", plan.bright.Bright}};
        if (!plan.weekly.isEmpty())
            doc["weekly"] = plan.weekly;
        if (!plan.special.isEmpty())
            doc["special"] = plan.special;
        if (!plan.programPath.isEmpty())
            doc["program"] = plan.programPath;
        if (!plan.synTime.isEmpty())
            doc["sent"] = plan.synTime;
        out() << QJsonDocument(doc).toJson(QJsonDocument::Indented);
        return kOk;
    }
    if (args[0] != QLatin1String("resend"))
        return usageError(usage);
    // As the history window's restore: the recorded settings come back into
    // the settings, then the same send goes out again (to the recorded
    // crosses, or to --to), and is recorded anew.
    const QString to = o.value("--to", plan.serials().join(u','));
    IniFile settings = ctx.home.settings().open();
    switch (plan.kind) {
    case 0: return setTimeCommand({"--to", to}, ctx);
    case 1:
        if (!plan.hasBright)
            return usageError(QStringLiteral("send %1 recorded no brightness").arg(id));
        restoreBrightness(ctx.home.settingsPath(), false, plan.bright.Bright, plan.bright.Brightauto);
        return brightnessCommand({"--to", to, brightnessWord({plan.bright.Brightauto, plan.bright.Bright})}, ctx);
    case 2: {
        WeeklySchedule w = WeeklySchedule::fromSettings(settings);
        if (!w.loadSnapshot(plan.weekly) || !w.writeSettings(settings))
            return usageError(QStringLiteral("send %1: its opening hours cannot be restored").arg(id));
        return hoursCommand({"--to", to}, ctx);
    }
    case 4:
    case 5: {
        if (plan.hasBright)
            restoreBrightness(ctx.home.settingsPath(), plan.kind == 5, plan.bright.Bright, plan.bright.Brightauto);
        QStringList sendArgs{"--to", to};
        if (plan.kind == 5)
            sendArgs << "--on-duty";
        return sendCommand(sendArgs << openHistoryPath(ctx.home.root(), plan.programPath), ctx);
    }
    default: return usageError(QStringLiteral("send %1 cannot be sent again (kind %2)").arg(id).arg(plan.kind));
    }
}

}  // namespace lc::cli
