// SPDX-License-Identifier: GPL-3.0-or-later
// send, brightness, hours and history from the command line: the sends of
// the program's send buttons and tools menu, planned, recorded and run by
// the same core as the window's.

#include "cli/cli_support.h"
#include "cli/session.h"
#include "history/history_recorder.h"
#include "program/program_operations.h"
#include "schedule/brightness.h"
#include "send/history_json.h"
#include "send/restore.h"
#include "send/send_plan.h"
#include "settings/ini_file.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <optional>

namespace lc::cli {

namespace {

// Keeps the schedule snapshot a program file hands over, for the send to
// lay over the settings' own.
struct SnapshotSink : ScheduleSink {
    QString snapshot;
    bool loadWeekly(const QString& s, QString*) override {
        snapshot = s;
        return true;
    }
    bool loadSpecial(const QString& s, QString*) override {
        snapshot = s;
        return true;
    }
};

QJsonObject stepJson(const StepOutcome& s) {
    QJsonObject o{{"serial", s.serial},
                  {"step", stepCode(s.kind)},
                  {"result", resultCode(s.result)},
                  {"words", stepResultText(s)}};
    if (s.kind == StepKind::Item)
        o["item"] = s.item;
    if (s.result == StepResult::Refused) {
        o["answer"] = s.answer;
        o["expected"] = s.expected;
    }
    if (!s.detail.isEmpty())
        o["detail"] = s.detail;
    return o;
}

QJsonArray outcomeJson(const Outcome& outcome) {
    QJsonArray steps;
    for (const StepOutcome& s : outcome.steps)
        steps.append(stepJson(s));
    return steps;
}

// A send as the window makes it: planned (and refused before any byte when
// the crosses cannot take it), the port checked, recorded in the history,
// sent until done or stopped (Ctrl+C, SIGTERM), and its outcome recorded
// beside the record. A line per step as it ends, or with --json the same
// steps with their codes once the send is over (into *jsonOut instead of
// standard output when given); failures on stderr either way.
// A session whose port was checked already (`opened`) goes on with it.
int runSend(const Context& ctx, const SendRequest& request, bool json, QJsonObject* jsonOut = nullptr,
            Session* opened = nullptr) {
    SendPlan plan;
    if (Said refusal; !makePlan(request, ctx.home, &plan, &refusal))
        return operationFailed(words(refusal));
    std::optional<Session> own;
    Session& session = opened ? *opened : own.emplace(ctx);
    session.reporter().printExchanges = !json;
    session.reporter().showProgress = stderrIsTerminal();
    const SendRun run = sendRecorded(plan, ctx.home, session.protocol(), &stopRequest());
    session.reporter().endProgress();
    switch (run.ending) {
        case SendRun::Ending::PortProblem:
            return session.conclude(false);
        case SendRun::Ending::NotRecorded:
            return operationFailed(
                QStringLiteral("the send could not be recorded in the history, so nothing was sent: %1")
                    .arg(run.error));
        case SendRun::Ending::Sent:
            break;
    }
    const bool kept = run.error.isEmpty();
    if (!kept)
        err() << "ledcrossctl: the outcome could not be recorded in the history: " << run.error << '\n';
    if (json) {
        QJsonObject doc{{"ok", run.outcome.allAccepted() && !session.protocol().lost()},
                        {"steps", outcomeJson(run.outcome)},
                        {"record", run.record}};
        if (run.outcome.stopped())
            doc["stopped"] = true;
        if (const QStringList partial = run.outcome.partialPrograms(); !partial.isEmpty())
            doc["partial"] = QJsonArray::fromStringList(partial);
        if (session.protocol().lost())
            doc["lost"] = session.protocol().lostReason();
        if (jsonOut)
            *jsonOut = doc;
        else
            out() << QJsonDocument(doc).toJson(QJsonDocument::Indented);
    }
    // Crosses that show neither their earlier program nor the new one.
    if (const QStringList partial = run.outcome.partialPrograms(); !partial.isEmpty())
        err() << "ledcrossctl: " << words(said(word::PartialProgram, {partial.join(QStringLiteral(", "))}))
              << '\n';
    // A send the history does not hold as it went is no full success.
    const int rc = session.conclude(run.outcome.allAccepted());
    return rc == kOk && !kept ? kFailed : rc;
}

QStringList serialTexts(const QList<QByteArray>& serials) {
    QStringList out;
    for (const QByteArray& s : serials)
        out << QString::fromLatin1(s);
    return out;
}

// A program send of a program already in memory.
int sendProgram(const Context& ctx, bool json, ProgramKind kind, const Selection& selection,
                EditorState& program, std::optional<Brightness> brightness = {},
                std::optional<QString> schedule = {}, QJsonObject* jsonOut = nullptr,
                Session* opened = nullptr) {
    SendRequest request;
    request.sendKind = SendKind::Program;
    request.programKind = kind;
    request.selection = selection;
    request.program = &program;
    request.brightness = brightness;
    request.scheduleSnapshot = schedule;
    return runSend(ctx, request, json, jsonOut, opened);
}

// A send without a program: the clock, the brightness or the opening hours.
int sendSetting(const Context& ctx, bool json, SendKind sendKind, const QStringList& serials,
                ProgramKind kind = ProgramKind::Normal, std::optional<Brightness> brightness = {}) {
    SendRequest request;
    request.sendKind = sendKind;
    request.programKind = kind;
    request.selection = Selection::of(serials, false);
    request.brightness = brightness;
    return runSend(ctx, request, json);
}

// Stores a brightness as the quick dialog's OK does; what ends up stored.
bool storeBrightness(const DataHome& home, ProgramKind kind, int k, Brightness* stored) {
    BrightnessPanelState panel;
    panel.select(k);
    IniFile ini = home.settings().open();
    if (!panel.storeSettings(ini, kind))
        return false;
    *stored = Brightness::fromSettings(home.settings().open(), kind);
    return true;
}

}  // namespace

int sendProgramFile(const Context& ctx, const QString& path, ProgramKind kind, const QStringList& serials,
                    bool sync, const std::optional<QString>& schedule, QJsonObject* jsonOut) {
    // The program as "Guide" opens it: its pictures go back into the home
    // and its brightness into the settings.
    QString error;
    program_file::Content content;
    if (!program_file::read(path, ctx.home.root(), &content, &error))
        return operationFailed(error);
    // The port is checked before the program's pictures go back into the
    // home: the first exchange's settle passes while they are written.
    Session session(ctx);
    session.reporter().printExchanges = !ctx.json;
    session.reporter().showProgress = stderrIsTerminal();
    if (!session.protocol().checkPort())
        return session.conclude(false);
    EditorState state;
    SnapshotSink sink;
    if (!openProgram(path, OpenOperation::OpenNewDATA, kind, state, ctx.home.root(), ctx.home.settings(),
                     &sink, &error))
        return operationFailed(error);
    // Where the window sends what its dialogs confirmed, the command line
    // sends the file's brightness byte and schedule (the settings' own when
    // the file holds none), unless the caller brings the schedule.
    std::optional<QString> sent = schedule;
    if (!sent && !sink.snapshot.isEmpty())
        sent = sink.snapshot;
    return sendProgram(ctx, ctx.json, kind, Selection::of(serials, sync), state,
                       Brightness::fromByte(content.Bright), sent, jsonOut, &session);
}

int sendCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args, {"--sync", "--on-duty"});
    if (!t.error.isEmpty() || t.rest.size() != 1)
        return usageError(
            t.error.isEmpty()
                ? QStringLiteral("usage: send --to SERIAL[,SERIAL…] [--sync] [--on-duty] [--json] PROGRAM.db")
                : t.error);
    const ProgramKind kind = t.has("--on-duty") ? ProgramKind::OnDuty : ProgramKind::Normal;
    return sendProgramFile(ctx, t.rest[0], kind, serialTexts(t.serials), t.has("--sync"), {}, nullptr);
}

int brightnessCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args, {"--on-duty"});
    static const QStringList levels{"auto", "low", "normal", "strong"};
    const int k = t.rest.size() == 1 ? int(levels.indexOf(t.rest[0])) : -1;
    if (!t.error.isEmpty() || k < 0)
        return usageError(
            t.error.isEmpty()
                ? QStringLiteral("usage: brightness --to SERIALS [--on-duty] [--json] auto|low|normal|strong")
                : t.error);
    const ProgramKind kind = t.has("--on-duty") ? ProgramKind::OnDuty : ProgramKind::Normal;
    // As the quick dialog's OK: the choice is stored, then sent.
    Brightness stored;
    if (!storeBrightness(ctx.home, kind, k, &stored))
        return operationFailed(QStringLiteral("cannot write %1").arg(ctx.home.settingsPath()));
    return sendSetting(ctx, ctx.json, SendKind::Brightness, serialTexts(t.serials), kind, stored);
}

int hoursCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args);
    if (!t.error.isEmpty() || !t.rest.isEmpty())
        return usageError(t.error.isEmpty() ? QStringLiteral("usage: hours --to SERIALS [--json]") : t.error);
    return sendSetting(ctx, ctx.json, SendKind::Hours, serialTexts(t.serials));
}

int setTimeCommand(const QStringList& args, const Context& ctx) {
    const Targets t = parseTargets(args);
    if (!t.error.isEmpty() || !t.rest.isEmpty())
        return usageError(t.error.isEmpty() ? QStringLiteral("usage: set-time --to SERIAL[,SERIAL…] [--json]")
                                            : t.error);
    return sendSetting(ctx, ctx.json, SendKind::Clock, serialTexts(t.serials));
}

int historyCommand(const QStringList& args, const Context& ctx) {
    const QString usage =
        QStringLiteral("usage: history list | history show ID | history resend ID [--to SERIALS] [--sync]");
    if (args.isEmpty())
        return usageError(usage);
    const bool list = args == QStringList{QStringLiteral("list")};
    const Options o = parseOptions(args.mid(1), {"--to"}, {"--sync"});
    bool numeric = false;
    const qint64 id = o.positional.value(0).toLongLong(&numeric);
    if (!list && (!o.error.isEmpty() || o.positional.size() != 1 || !numeric))
        return usageError(o.error.isEmpty() ? usage : o.error);
    // A home that never recorded a send has no history to read, and reading
    // makes none.
    if (!QFileInfo::exists(ctx.home.filePath(HistoryStore::kFileName))) {
        if (!list)
            return operationFailed(QStringLiteral("the history holds no send %1").arg(id));
        out() << "[\n]\n";
        return kOk;
    }
    const HistoryStore store(ctx.home.filePath(HistoryStore::kFileName),
                             list ? HistoryStore::Check::AsRead : HistoryStore::Check::Whole);
    if (!store.ok())
        return operationFailed(store.error());
    if (list) {
        // Written record by record as one indented array: a long history is
        // never held whole. A read that fails half-way leaves the array open
        // (no valid JSON) and says why.
        out().flush();
        switch (writeHistoryJson(store, stdout)) {
            case HistoryJsonResult::Written:
                break;
            case HistoryJsonResult::ReadFailed:
                return operationFailed(store.error());
            case HistoryJsonResult::WriteFailed:
                return operationFailed(QStringLiteral("cannot write the history to standard output"));
        }
        return kOk;
    }
    const std::optional<std::vector<HistoryStore::Row>> rows = store.list();
    if (!rows)
        return operationFailed(store.error());
    const auto row = std::find_if(rows->begin(), rows->end(),
                                  [id](const HistoryStore::Row& r) { return r.Bianhao == id; });
    if (row == rows->end())
        return operationFailed(QStringLiteral("the history holds no send %1").arg(id));
    const RestorePlan plan = planRestore(store, *row);
    if (args[0] == QLatin1String("show")) {
        const Outcome outcome = recordedOutcome(store, row->Bianhao);
        QStringList serials;
        for (const auto& s : plan.sn)
            serials << s.Sn;
        // The record as history list writes it, and the rest of the send.
        QByteArray listed;
        appendHistoryRecordJson(listed, HistoryEntry{*row, serials, store.result(row->Bianhao)}, 0);
        QJsonObject doc = QJsonDocument::fromJson(listed).object();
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
        doc["steps"] = outcomeJson(outcome);
        out() << QJsonDocument(doc).toJson(QJsonDocument::Indented);
        return kOk;
    }
    if (args[0] != QLatin1String("resend"))
        return usageError(usage);
    // As the history window's restore: the recorded settings and program
    // come back, then the same send goes out again (to the recorded
    // crosses, or to --to), and is recorded anew.
    Restore restore;
    EditorState program;
    QString error;
    if (Said failure; !readRestore(store, *row, ctx.home, &restore, &failure))
        return operationFailed(words(failure));
    QStringList to = restore.serials;
    if (o.values.contains("--to")) {
        to.clear();
        const QList<QByteArray> serials = splitSerials(o.value("--to"), &error);
        if (serials.isEmpty())
            return usageError(error);
        to = serialTexts(serials);
    }
    // Its settings could not be put back (an unwritable home): as every
    // command says an unusable home, with 2.
    if (Said failure; !applyRestore(restore, ctx.home, &program, &failure))
        return operationFailed(words(failure));
    const Selection selection = Selection::of(to, restore.synchronised || o.has("--sync"));
    const bool json = ctx.json;
    const std::optional<SendKind> kind = restore.sendKind();
    if (!kind) {
        // Special days alone are restored and not sent.
        out() << "send " << id << ": the on-duty days are restored; nothing is sent\n";
        return kOk;
    }
    switch (*kind) {
        case SendKind::Program:
            return sendProgram(ctx, json, restore.programKind(), selection, program);
        case SendKind::Clock:
        case SendKind::Hours:
            return sendSetting(ctx, json, *kind, to);
        case SendKind::Brightness:
            return sendSetting(ctx, json, SendKind::Brightness, to, ProgramKind::Normal, restore.brightness);
    }
    return kOk;
}

}  // namespace lc::cli
