// SPDX-License-Identifier: GPL-3.0-or-later
// devices: the crosses of the device list, as the Outils ▸ Croix menu keeps them.

#include "cli/cli_support.h"
#include "device/device_list.h"
#include "device/ports.h"
#include "history/history_store.h"
#include "send/send_plan.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace lc::cli {

namespace {

// How a cross's part of a recorded send ended.
QJsonObject crossOutcome(const Outcome& outcome, const QString& serial) {
    bool any = false;
    // Looks for at least one step of this cross. Without this test, a send with no step for it
    // would have no failure either and would be told as accepted.
    for (const StepOutcome& s : outcome.steps)
        any = any || s.serial == serial;
    if (!any)
        return QJsonObject{{"result", "unknown"}};
    // The first failure of this cross decides the result, whatever its later steps did: a
    // cancelled step gives "stopped", any other failure "failed", both with the step's words.
    if (const StepOutcome* failed = outcome.firstFailure(serial))
        return QJsonObject{{"result", failed->result == StepResult::Cancelled ? "stopped" : "failed"},
                           {"words", stepResultText(*failed)}};
    return QJsonObject{{"result", "accepted"}};
}

// Per cross of the list: its last send and how it ended there, the last
// time its clock was set, and the last firmware version read from it.
int deviceStatus(const DeviceList& list, const DataHome& home) {
    QStringList serials = list.serials();
    // Sorted as text, not as numbers: "10" comes before "9".
    serials.sort();
    // No history yet: nothing sent, set or read, and reading makes none.
    if (!QFileInfo::exists(home.filePath(HistoryStore::kFileName))) {
        QJsonArray crosses;
        for (const QString& serial : serials)
            crosses.append(QJsonObject{{"serial", serial}});
        lc::cli::out() << QJsonDocument(crosses).toJson(QJsonDocument::Indented);
        return kOk;
    }
    const HistoryStore store(home.filePath(HistoryStore::kFileName));
    if (!store.ok())
        return operationFailed(store.error());
    const std::optional<std::vector<HistoryStore::Row>> listed = store.list();  // newest first
    // An empty optional is a failed read. An empty vector is a history without sends: it goes on,
    // and the crosses are printed without lastSend and lastClockSet.
    if (!listed)
        return operationFailed(store.error());
    const std::vector<HistoryStore::Row>& rows = *listed;
    const std::vector<HistoryStore::VersionRow> versions = store.versions();
    // This local hides the function out() for the rest of the body, which is why the print at the
    // end names it in full as lc::cli::out().
    QJsonArray out;
    for (const QString& serial : serials) {
        QJsonObject cross{{"serial", serial}};
        // Rows come newest first, so the first match for each key is the latest one. The two keys
        // are filled independently: if record 12 sent no clock and record 9 did, lastSend is 12
        // and lastClockSet is 9.
        for (const HistoryStore::Row& r : rows) {
            // A send can name several crosses, so it counts for this one if any of its serial rows
            // matches. The other sends are skipped before their outcome is rebuilt.
            bool sentTo = false;
            for (const HistoryStore::SnRow& sn : store.sn(r.Bianhao))
                sentTo = sentTo || sn.Sn == serial;
            if (!sentTo)
                continue;
            // Rebuilt for older sends too, even once lastSend is known, because the search for an
            // accepted clock step goes on.
            const Outcome outcome = recordedOutcome(store, r.Bianhao);
            const QJsonObject ended = crossOutcome(outcome, serial);
            if (!cross.contains("lastSend")) {
                QJsonObject last{{"record", r.Bianhao}, {"when", r.Datatime}, {"name", r.Name}};
                // Merges the outcome into the same object: "result" every time, "words" only when
                // a step failed. Neither name clashes with record, when or name.
                for (auto it = ended.begin(); it != ended.end(); ++it)
                    last[it.key()] = it.value();
                cross["lastSend"] = last;
            }
            // Only an accepted clock step of this very cross counts. A refused one sends the
            // search on to older records, while one accepted in a send that failed elsewhere still
            // counts.
            const bool clockSet =
                std::any_of(outcome.steps.begin(), outcome.steps.end(), [&](const StepOutcome& s) {
                    return s.serial == serial && s.kind == StepKind::Clock && s.accepted();
                });
            if (clockSet && !cross.contains("lastClockSet"))
                cross["lastClockSet"] = QJsonObject{{"record", r.Bianhao}, {"when", r.Datatime}};
            // Stops as soon as both are known. A cross whose clock was never set goes through the
            // whole history.
            if (cross.contains("lastSend") && cross.contains("lastClockSet"))
                break;
        }
        // Walks the list from its end, so of several readings of one cross the entry nearest the
        // end is kept. A cross without a reading gets no "version" key.
        for (auto v = versions.rbegin(); v != versions.rend(); ++v)
            if (v->Sn == serial) {
                cross["version"] = QJsonObject{{"when", v->Datatime}, {"version", v->Version}};
                break;
            }
        out.append(cross);
    }
    lc::cli::out() << QJsonDocument(out).toJson(QJsonDocument::Indented);
    return kOk;
}

}  // namespace

int portsCommand(const QStringList& args, const Context& ctx) {
    if (!args.isEmpty())
        return usageError(QStringLiteral("usage: ports [--json]"));
    const std::vector<ports::Candidate> found = ports::systemPorts();
    if (ctx.json) {
        QJsonArray rows;
        for (const ports::Candidate& c : found) {
            QJsonObject o{{"port", c.portName},
                          {"location", c.systemLocation},
                          {"transmitter", ports::isTransmitter(c)}};
            // Four hexadecimal digits padded with zeros: 0x403 is written "0403". The key is left
            // out, not set to zero, when the port reports no vendor.
            if (c.hasVendor)
                o["vendorId"] = QStringLiteral("%1").arg(c.vendorId, 4, 16, QLatin1Char('0'));
            if (c.hasProduct)
                o["productId"] = QStringLiteral("%1").arg(c.productId, 4, 16, QLatin1Char('0'));
            // Texts the system does not give are left out, so a reader of the JSON must expect
            // these keys to be missing.
            const std::pair<const char*, QString> texts[] = {{"manufacturer", c.manufacturer},
                                                             {"description", c.description},
                                                             {"serialNumber", c.serialNumber},
                                                             {"driver", c.driver}};
            for (const auto& [key, value] : texts)
                if (!value.isEmpty())
                    o[QLatin1String(key)] = value;
            rows.append(o);
        }
        // The program's own port, as the words list it.
        rows.append(QJsonObject{{"port", "virtual"}, {"virtual", true}, {"transmitter", false}});
        out() << QJsonDocument(rows).toJson(QJsonDocument::Indented);
        return kOk;
    }
    for (const ports::Candidate& c : found)
        out() << ports::describe(c) << '\n';
    // Said only in words. In JSON the same case is an array holding the virtual port alone.
    if (found.empty())
        out() << "no serial port on this computer\n";
    out() << "virtual  the program's own virtual crosses (--port virtual)\n";
    return kOk;
}

int devicesCommand(const QStringList& args, const Context& ctx) {
    const DeviceList list(ctx.home.root());
    const QString usage =
        QStringLiteral("usage: devices list | devices status | devices add SERIAL | devices remove SERIAL");
    // Compares the whole argument list, so "status" with a further word does not match here. It
    // passes the size test below, matches neither add nor remove, and ends in the usage error.
    if (args == QStringList{QStringLiteral("status")})
        return deviceStatus(list, ctx.home);
    if (args == QStringList{QStringLiteral("list")}) {
        QStringList serials = list.serials();
        serials.sort();
        QJsonArray rows;
        for (const QString& s : serials)
            rows.append(QJsonObject{{"serial", s}, {"using", list.isUsing(s)}});
        out() << QJsonDocument(rows).toJson(QJsonDocument::Indented);
        return kOk;
    }
    if (args.size() != 2)
        return usageError(usage);
    const QString& serial = args[1];
    QString error;
    if (args[0] == QLatin1String("add")) {
        // The same checks as the add-cross dialog.
        if (!DeviceList::checkSerial(serial, &error))
            return usageError(error);
        // A serial that is badly formed is a usage error, while a well-formed one already in the
        // list is a failed operation. The duplicate is refused before anything is added.
        if (list.serials().contains(serial))
            return operationFailed(QStringLiteral("%1 is already listed").arg(serial));
        if (!list.add(serial, ctx.home.settingsPath(), &error))
            return operationFailed(error);
        if (ctx.json)
            out() << QJsonDocument(QJsonObject{{"added", serial}}).toJson(QJsonDocument::Indented);
        else
            out() << "added " << serial << '\n';
        return kOk;
    }
    if (args[0] == QLatin1String("remove")) {
        // The form is checked before the lookup, so a mistyped serial gets the reason from
        // checkSerial instead of "is not listed".
        if (!DeviceList::checkSerial(serial, &error))
            return usageError(error);
        if (!list.serials().contains(serial))
            return operationFailed(QStringLiteral("%1 is not listed").arg(serial));
        // remove takes a list and returns a count. For the single serial given here anything but 1
        // is reported as a failure.
        if (list.remove({serial}) != 1)
            return operationFailed(QStringLiteral("%1 cannot be removed").arg(serial));
        if (ctx.json)
            out() << QJsonDocument(QJsonObject{{"removed", serial}}).toJson(QJsonDocument::Indented);
        else
            out() << "removed " << serial << '\n';
        return kOk;
    }
    // Reached with two arguments whose first is neither add nor remove.
    return usageError(usage);
}

}  // namespace lc::cli
