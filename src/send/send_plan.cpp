// SPDX-License-Identifier: GPL-3.0-or-later
#include "send/send_plan.h"

#include "history/history_store.h"
#include "i18n/languages.h"
#include "program/program_lists.h"
#include "program/program_operations.h"
#include "render/animation_catalogue.h"
#include "schedule/opening_hours.h"
#include "schedule/special_days.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"

#include <algorithm>

namespace lc {

namespace {

// The schedule a send carries: the settings' own, or a snapshot laid over
// them. Every field goes out as two digits, or the send is refused naming
// the field that cannot.
bool plannedSchedule(ProgramKind kind, const IniFile& ini, const std::optional<QString>& snapshot,
                     const QDate& today, SendPlan* plan, Said* refusal) {
    Said invalid;
    if (kind == ProgramKind::Normal) {
        WeeklySchedule w = WeeklySchedule::fromSettings(ini);
        // As opening a program file: a snapshot too short to read (an older
        // file's) leaves the settings' opening hours.
        if (snapshot)
            w.loadSnapshot(*snapshot);
        invalid = w.invalidField();
        plan->db.Timeness = w.Timeness().toLatin1();
        plan->db.TimeStop = w.TimeStop().toLatin1();
        plan->db.TimeStart = w.TimeStart().toLatin1();
        plan->record.weeklySnapshot = plan->timeSect = w.snapshot();
    } else {
        SpecialDays d;
        QString unread;
        const bool read = d.loadSettings(ini, today, &unread);
        // As opening a program file: a snapshot without dates leaves the
        // settings' special days; one whose dates do not read is no
        // schedule to send.
        if (snapshot && SpecialDays::holdsDates(*snapshot)) {
            if (QString failure; !d.loadSnapshot(*snapshot, &failure))
                invalid = said(word::SpecialSnapshotUnread, {failure});
        } else if (!read)
            invalid = said(word::SpecialDatesUnread, {unread});
        if (invalid.isEmpty())
            invalid = d.invalidField();
        plan->db.Timeness = d.Timeness().toLatin1();
        plan->record.specialSnapshot = plan->timeSect = d.snapshot();
    }
    if (!invalid.isEmpty() && refusal)
        *refusal = invalid;
    return invalid.isEmpty();
}

// The program as it goes out, with the animation numbers of the chosen crosses.
ProgramToSend programToSend(const EditorState& state, ProgramKind kind, const Selection& selection,
                            const IniFile& ini) {
    ProgramToSend out;
    out.kind = kind;
    const ProgramTable& table = state.table(kind);
    for (int i = 0; i < table.count; ++i) {
        out.items.push_back(table.items[size_t(i)]);
        out.windows.push_back(state.windows(kind).Tanswer[size_t(i)].toLatin1());
    }
    out.Ctimeflag = state.windows(kind).Ctimeflag;
    AnimationCatalogue catalogue;
    catalogue.build(ini, selection.currentFamily, selection.fpFlag);
    out.catalogue = catalogue.numbers();
    out.fpSelected = selection.fpFlag;
    out.language = ini.readString(keys::Language.section, keys::Language.key, keys::Language.def.toString());
    return out;
}

// A caption of the language file as the operator reads it: as the
// translator applies it (the text after a leading " - " when the window's
// title carries the product's), without its Alt-letter mark.
QString translatedCaption(const IniFile& language, const QString& key, const QString& designed,
                          bool dialogTitle, const QString& product) {
    if (!language.hasKey(u"Translations", key))
        return designed;
    const QString text = withoutMnemonic(language.readString(u"Translations", key, designed));
    return dialogTitle ? product + text : text;
}

}  // namespace

QString recordName(const IniFile& settings, const QString& homeRoot, SendKind sendKind,
                   ProgramKind programKind) {
    const QString language =
        settings.readString(keys::Language.section, keys::Language.key, keys::Language.def.toString());
    const QString product =
        settings.readString(keys::Caption.section, keys::Caption.key, keys::Caption.def.toString());
    const IniFile file(languages::filePath(homeRoot, language));
    switch (sendKind) {
        case SendKind::Clock:
            return translatedCaption(file, QStringLiteral("tpform.TimeMenu.Caption"),
                                     QStringLiteral("SET TIME"), false, product);
        case SendKind::Brightness:
            return translatedCaption(file, QStringLiteral("frmNewBright.Caption"),
                                     QStringLiteral("Luminosité"), true, product);
        case SendKind::Hours:
            return translatedCaption(file, QStringLiteral("timeForm.Caption"),
                                     QStringLiteral("Heures d'ouverture"), true, product);
        default:
            return file.readString(
                u"NewMessage", programKind == ProgramKind::OnDuty ? word::ProgramCName : word::ProgramName,
                QString());
    }
}

bool makePlan(const SendRequest& request, const DataHome& home, SendPlan* plan, Said* refusal) {
    SendPlan p;
    p.sendKind = request.sendKind;
    p.programKind = request.programKind;
    const Selection& selection = request.selection;
    const IniFile ini = home.settings().open();

    const QDateTime now = request.now.isValid() ? request.now : QDateTime::currentDateTime();
    p.db.Number = selection.targets;
    p.db.Style.assign(size_t(p.db.Number.size()), 0);
    const Brightness brightness =
        request.brightness.value_or(Brightness::fromSettings(ini, request.programKind));
    p.db.Brightness = brightnessCommand(request.programKind, qBound(0, brightness.index(), 3));
    if (request.sendKind == SendKind::Program || request.sendKind == SendKind::Hours) {
        if (!plannedSchedule(request.programKind, ini, request.scheduleSnapshot, now.date(), &p, refusal))
            return false;
    }
    if (request.sendKind == SendKind::Program) {
        if (!request.program) {
            if (refusal)
                *refusal = said(word::SendNoProgram);
            return false;
        }
        // The program as it goes out; the caller's own takes the same change
        // (the window: a step of its document) only once nothing refuses it.
        p.copy = *request.program;
        copyInEffects(p.copy.table(request.programKind), request.programKind);
        p.program = programToSend(p.copy, request.programKind, selection, ini);
        // The copy is kept for the crosses it went to (on duty: their
        // family) with the synchronisation they were sent.
        if (selection.currentFamily >= 0)
            p.copy.crossFamily = selection.currentFamily;
        p.copy.isyesorno = selection.syncAnswer;
    }
    p.masterField = selection.masterField();
    if (Said why = transfer::checkSend(request.sendKind, p.db,
                                       request.sendKind == SendKind::Program ? &p.program : nullptr);
        !why.isEmpty()) {
        if (refusal)
            *refusal = std::move(why);
        return false;
    }
    p.record.sendKind = request.sendKind;
    p.record.programKind = request.programKind;
    p.record.targets = selection.targets;
    p.record.synchronised = selection.syncOffered && selection.syncAnswer;
    p.record.brightness = brightness;
    p.record.name = recordName(ini, home.root(), request.sendKind, request.programKind);
    p.record.now = now;
    *plan = std::move(p);
    return true;
}

namespace {

HistoryStore::OutcomeRow outcomeRow(const StepOutcome& s) {
    return {s.serial, stepCode(s.kind), s.item, resultCode(s.result), s.answer, s.expected, s.detail};
}

std::vector<StepOutcome> plannedSteps(const SendPlan& plan) {
    return transfer::plannedSteps(plan.sendKind, plan.db,
                                  plan.sendKind == SendKind::Program ? &plan.program : nullptr);
}

}  // namespace

qint64 recordPlan(const SendPlan& plan, const DataHome& home, QString* error) {
    HistoryStore store(home.filePath(HistoryStore::kFileName), HistoryStore::Check::Writing);
    EditorState copy = plan.copy;
    const Settings settings = home.settings();
    SendToRecord record = plan.record;
    for (const StepOutcome& s : plannedSteps(plan))
        record.steps.push_back(outcomeRow(s));
    return recordSend(
        store, record, home.root(),
        [&](const QString& path, QString* why) {
            return saveProgram(path, plan.programKind, copy, plan.timeSect, settings, why);
        },
        error);
}

bool historyCanRecord(const DataHome& home, QString* error) {
    // Opened with the same check as in recordPlan and recordOutcome, so the answer is about the
    // kind of access they will need.
    HistoryStore store(home.filePath(HistoryStore::kFileName), HistoryStore::Check::Writing);
    if (store.canWrite())
        return true;
    if (error)
        *error = store.error();
    return false;
}

Outcome runPlan(const SendPlan& plan, Protocol& protocol, const CancelToken* cancel,
                const std::function<QDateTime()>& now) {
    transfer::ProgramSender sender(protocol, cancel);
    // An empty function is not passed on; the sender then keeps the time source it was built with.
    if (now)
        sender.setNow(now);
    // The pointer leads into the caller's plan, which outlives this call. How the send went is
    // read from the sender's outcome afterwards.
    sender.SendRecord(plan.sendKind, plan.db, plan.sendKind == SendKind::Program ? &plan.program : nullptr,
                      plan.masterField);
    return sender.outcome();
}

SendRun sendRecorded(const SendPlan& plan, const DataHome& home, Protocol& protocol,
                     const CancelToken* cancel, const std::function<QDateTime()>& now) {
    SendRun run;
    if (!protocol.checkPort()) {
        run.ending = SendRun::Ending::PortProblem;
        return run;
    }
    run.record = recordPlan(plan, home, &run.error);
    if (run.record < 0) {
        run.ending = SendRun::Ending::NotRecorded;
        return run;
    }
    // Each step's result goes into its row as the step ends: a send cut
    // off (killed, the computer stopped) keeps what was done, and its other
    // steps stay unfinished.
    HistoryStore store(home.filePath(HistoryStore::kFileName), HistoryStore::Check::Writing);
    auto keep = [&](const StepOutcome& s) {
        if (run.error.isEmpty() && !store.setOutcomeStep(run.record, outcomeRow(s)))
            run.error = store.error();
    };
    protocol.setStepSink(keep);
    run.outcome = runPlan(plan, protocol, cancel, now);
    protocol.setStepSink({});
    // A planned step the send did not come to was not sent.
    for (StepOutcome s : plannedSteps(plan)) {
        const bool ended =
            std::any_of(run.outcome.steps.begin(), run.outcome.steps.end(), [&](const StepOutcome& o) {
                return o.serial == s.serial && o.kind == s.kind && o.item == s.item;
            });
        if (!ended) {
            s.result = StepResult::Skipped;
            run.outcome.steps.push_back(s);
            keep(s);
        }
    }
    return run;
}

std::optional<std::vector<HistoryEntry>> historyEntries(const HistoryStore& store) {
    std::vector<HistoryEntry> out;
    // If the walk fails halfway, the entries gathered so far are dropped, so a partial history is
    // not taken for a whole one.
    if (!forEachHistoryEntry(store, [&](HistoryEntry e) { out.push_back(std::move(e)); }))
        return std::nullopt;
    return out;
}

namespace {

HistoryEntry entryOf(const HistoryStore::Row& r, const std::vector<HistoryStore::SnRow>& crosses,
                     const SendResult& result) {
    HistoryEntry e{r, {}, result};
    for (const HistoryStore::SnRow& s : crosses)
        e.crosses << s.Sn;
    return e;
}

}  // namespace

bool forEachHistoryEntry(const HistoryStore& store, const std::function<void(HistoryEntry)>& visit) {
    // Three ordered reads for the whole history, not two queries per record.
    return store.walk([&](const HistoryStore::Row& r, const std::vector<HistoryStore::SnRow>& crosses,
                          const SendResult& result) { visit(entryOf(r, crosses, result)); });
}

std::optional<std::vector<HistoryEntry>> historyPage(const HistoryStore& store, qint64 before, int limit) {
    std::vector<HistoryEntry> out;
    if (store.walkPage(before, limit,
                       [&](const HistoryStore::Row& r, const std::vector<HistoryStore::SnRow>& crosses,
                           const SendResult& result) { out.push_back(entryOf(r, crosses, result)); }) < 0)
        return std::nullopt;
    return out;
}

Outcome recordedOutcome(const HistoryStore& store, qint64 record) {
    return outcomeOf(store.outcome(record));
}

}  // namespace lc
