// SPDX-License-Identifier: GPL-3.0-or-later
// rota show and rota sync: the on-duty rota's calendar as the cross's special
// periods, and the on-duty program sent with them to the crosses that do not
// hold them yet.

#include "cli/cli_support.h"
#include "cli/session.h"
#include "history/history_store.h"
#include "rota/rota.h"
#include "send/rota_sync.h"
#include "settings/ini_file.h"
#include "settings/settings_keys.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace lc::cli {

namespace {

const QString kUsage = QStringLiteral(
    "usage: rota show [CALENDAR.ics] | rota sync [CALENDAR.ics] [--to SERIAL[,SERIAL…]] [--program "
    "ONDUTY.db]");

// Times are written to the minute with no zone offset, so a script has to read them as local time,
// for example 2030-05-01T18:00.
QJsonArray periodsJson(const std::vector<rota::Period>& periods) {
    QJsonArray a;
    const QString iso = QStringLiteral("yyyy-MM-ddTHH:mm");
    for (const rota::Period& p : periods)
        a.append(QJsonObject{{"start", QDateTime(p.startDate, p.startTime).toString(iso)},
                             {"end", QDateTime(p.endDate, p.endTime).toString(iso)}});
    return a;
}

// The periods as lines, and what was changed to fit them.
void printReading(const rota::Reading& reading) {
    // An empty reading does not return early: the loop below prints nothing, but the notes still
    // follow.
    if (reading.next.empty())
        out() << "no on-duty turn ahead in the calendar: the three periods are unused\n";
    int n = 0;
    for (const rota::Period& p : reading.next)
        out() << ++n << "  " << rota::periodText(p) << '\n';
    for (const QString& note : reading.notes)
        out() << "note: " << note << '\n';
}

// A path given on the command line is the caller's; one from the settings
// is the data home's.
QString settingPath(const Context& ctx, const QString& text) {
    // An empty setting must stay empty. Joined to the home folder it would become a path, and the
    // isEmpty() checks in show and sync would no longer notice that nothing is set.
    return text.isEmpty() || QDir::isAbsolutePath(text) ? text : ctx.home.filePath(text);
}

// Reports its own failure, so callers only return kFailed and must not print a second message.
bool readRota(const QString& path, rota::Reading* reading) {
    QString error;
    // The current moment and the system's time zone go in with the file, so the same calendar can
    // give other periods on a later run.
    if (!rota::readCalendarFile(path, QDateTime::currentDateTime(), QTimeZone::systemTimeZone(), reading,
                                &error)) {
        operationFailed(error + QStringLiteral("; nothing was sent"));
        return false;
    }
    return true;
}

int show(const Options& o, const Context& ctx) {
    const QString path = o.positional.isEmpty()
                             ? settingPath(ctx, ctx.home.settings().read(keys::RotaCalendar))
                             : o.positional[0];
    // Two mistakes share this exit: no calendar from either source gets its own hint, while two or
    // more names get the usage text.
    if (path.isEmpty() || o.positional.size() > 1)
        return usageError(
            path.isEmpty() ? QStringLiteral("no calendar: name one, or set it in [rota] calendar") : kUsage);
    rota::Reading reading;
    if (!readRota(path, &reading))
        return kFailed;
    if (!ctx.json) {
        printReading(reading);
        return kOk;
    }
    // Built only for JSON, from the same reading as the periods; the snapshot is the same form
    // that sync hands to the send.
    const SpecialDays days = SpecialDays::fromPeriods(reading.next, QDate::currentDate());
    const QJsonObject doc{{"periods", periodsJson(reading.next)},
                          {"notes", QJsonArray::fromStringList(reading.notes)},
                          {"snapshot", days.snapshot()},
                          {"payload", days.Timeness()}};
    out() << QJsonDocument(doc).toJson(QJsonDocument::Indented);
    return kOk;
}

// Arguments, program file, calendar, history and settings are all dealt with before the send, so a
// failure in one of them returns with nothing sent.
int sync(const Options& o, const Context& ctx) {
    const DataHome& home = ctx.home;
    const QString calendar =
        o.positional.isEmpty() ? settingPath(ctx, home.settings().read(keys::RotaCalendar)) : o.positional[0];
    // The test is whether the option was given, not whether it has text. An explicit empty
    // --program is therefore reported as missing and does not fall back to the setting.
    const QString program = o.values.contains("--program")
                                ? o.value("--program")
                                : settingPath(ctx, home.settings().read(keys::RotaProgram));
    const QString crosses =
        o.values.contains("--to") ? o.value("--to") : home.settings().read(keys::RotaCrosses);
    if (o.positional.size() > 1)
        return usageError(kUsage);
    // Everything missing is collected first, so one message names it all: without a calendar and a
    // program, both appear, joined by a comma.
    QStringList missing;
    if (calendar.isEmpty())
        missing << QStringLiteral("a calendar (CALENDAR.ics, or [rota] calendar)");
    if (crosses.isEmpty())
        missing << QStringLiteral("the crosses (--to, or [rota] crosses)");
    if (program.isEmpty())
        missing << QStringLiteral("the on-duty program (--program, or [rota] program)");
    if (!missing.isEmpty())
        return usageError(
            QStringLiteral("rota sync needs %1; nothing was sent").arg(missing.join(QStringLiteral(", "))));
    QString error;
    // An empty list is the sign of failure here, and error then holds the reason.
    const QList<QByteArray> serialBytes = splitSerials(crosses, &error);
    if (serialBytes.isEmpty())
        return usageError(error);
    QStringList serials;
    for (const QByteArray& s : serialBytes)
        serials << QString::fromLatin1(s);
    if (!QFileInfo(program).isFile())
        return operationFailed(
            QStringLiteral("the on-duty program %1 is not a file; nothing was sent").arg(program));

    rota::Reading reading;
    if (!readRota(calendar, &reading))
        return kFailed;
    // This one object is compared with the history, written to the settings and sent as the
    // snapshot, which keeps the three in agreement.
    const SpecialDays days = SpecialDays::fromPeriods(reading.next, QDate::currentDate());
    // Which crosses hold these periods already (by what they accepted).
    QStringList holding;
    {
        // The enclosing braces close this store before the send below, which records itself in the
        // same history.
        const HistoryStore store(home.filePath(HistoryStore::kFileName), HistoryStore::Check::AsRead);
        // If the store did not open, crossesHolding is not called and error stays unset, so the
        // message takes its reason from the store instead.
        if (!store.ok() || !crossesHolding(store, serials, days.periods(), &holding, &error))
            return operationFailed(QStringLiteral("the history cannot be read (%1); nothing was sent")
                                       .arg(store.ok() ? error : store.error()));
    }
    // The special-days dialog shows the rota's periods from now on.
    IniFile ini = home.settings().open();
    // Written even when no cross is behind, and before the send, so a send that fails later leaves
    // the new days in the settings.
    if (!days.writeSettings(ini))
        return operationFailed(QStringLiteral("cannot write the on-duty days into %1; nothing was sent")
                                   .arg(home.settingsPath()));

    // The order of the request is kept: for A, B, C with B holding the periods, A and C are left
    // to send to.
    QStringList behind;
    for (const QString& s : serials)
        if (!holding.contains(s))
            behind << s;
    // With --json nothing may be printed here, as standard output has to carry a single document.
    if (!ctx.json) {
        printReading(reading);
        for (const QString& s : holding)
            out() << s << " holds these periods already: nothing sent\n";
    }
    // Stays empty when nothing is sent or the send ends before it has a result, and "send" is then
    // left out of the document.
    QJsonObject sent;
    int rc = kOk;
    // Unattended: a send the window is making goes first, however long.
    Context waiting = ctx;
    // The context is const, so a copy carries the longer wait. The larger value wins: a generous
    // portwait setting is kept, a short one is raised to the rota's minimum.
    waiting.portWaitSeconds = qMax(ctx.home.settings().read(keys::portwait), keys::kRotaPortWaitSeconds);
    // The snapshot takes the place of any schedule held in the program file. The false means the
    // crosses are not sent to as synchronised. With --json the result lands in sent instead of
    // being printed.
    if (!behind.isEmpty())
        rc = sendProgramFile(waiting, program, ProgramKind::OnDuty, behind, false, days.snapshot(), &sent);
    else if (!ctx.json)
        out() << "every cross holds the rota's next periods; nothing was sent\n";
    // If every cross already held the periods, rc is still kOk, so "ok" is true with an empty
    // "sentTo". That list names the crosses a send was attempted for, not those that accepted it.
    if (ctx.json) {
        QJsonObject doc{{"ok", rc == kOk},
                        {"periods", periodsJson(reading.next)},
                        {"notes", QJsonArray::fromStringList(reading.notes)},
                        {"holding", QJsonArray::fromStringList(holding)},
                        {"sentTo", QJsonArray::fromStringList(behind)}};
        if (!sent.isEmpty())
            doc["send"] = sent;
        out() << QJsonDocument(doc).toJson(QJsonDocument::Indented);
    }
    return rc;
}

}  // namespace

int rotaCommand(const QStringList& args, const Context& ctx) {
    if (args.isEmpty())
        return usageError(kUsage);
    const Options o = parseOptions(args.mid(1), {"--to", "--program"}, {});
    if (!o.error.isEmpty())
        return usageError(o.error);
    // show takes neither option, so giving it --to or --program falls through to the usage text at
    // the end.
    if (args[0] == QLatin1String("show") && o.values.isEmpty())
        return show(o, ctx);
    if (args[0] == QLatin1String("sync"))
        return sync(o, ctx);
    return usageError(kUsage);
}

}  // namespace lc::cli
