// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/protocol.h"
#include "device/selection.h"
#include "device/transfer.h"
#include "history/history_recorder.h"
#include "program/editor_state.h"
#include "schedule/brightness.h"
#include "settings/data_home.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace lc {

// What a caller asks to send. The window fills it from its dialogs,
// ledcrossctl from its arguments; everything else about the send is decided
// by makePlan, the same way for both.
struct SendRequest {
    SendKind sendKind = SendKind::Program;
    ProgramKind programKind = ProgramKind::Normal;
    Selection selection;
    // A program send: the program being edited. What goes out has the
    // in-effect of its text items as their out-effect (copyInEffects); the
    // program itself is not changed.
    const EditorState* program = nullptr;
    // The settings' brightness and schedule go out unless the caller names
    // others: the window what its dialogs confirmed, ledcrossctl a program
    // file's brightness byte and schedule snapshot.
    std::optional<Brightness> brightness;
    std::optional<QString> scheduleSnapshot;
    // When the send is recorded; empty: now.
    QDateTime now;
};

// Everything a send does, decided before a byte goes out.
struct SendPlan {
    SendKind sendKind = SendKind::Program;
    ProgramKind programKind = ProgramKind::Normal;
    SendDatabase db;
    ProgramToSend program;
    QString masterField;
    SendToRecord record;
    // What the history keeps of the program, and its schedule snapshot.
    EditorState copy;
    QString timeSect;
};

// The plan of a send, or false with the reason when the crosses cannot take
// it (then nothing is sent and nothing is recorded): a code of the word
// table with its arguments, for the caller to say in its language.
bool makePlan(const SendRequest& request, const DataHome& home, SendPlan* plan, Said* refusal);
// Records the plan in the history, with a copy of a program and a row for
// every step it will make (unfinished until it ends), before any byte goes
// out: the record number, or -1 with *error (and then nothing may go out:
// a send is never made that the history does not hold).
qint64 recordPlan(const SendPlan& plan, const DataHome& home, QString* error);
// Whether the history can take what an operation records (a version read),
// asked before the operation sends anything; false with *error otherwise.
bool historyCanRecord(const DataHome& home, QString* error);
// Sends the plan over the link until done, cancelled or the transmitter
// lost; how every step of every cross ended. `now` gives the clock command
// its time.
Outcome runPlan(const SendPlan& plan, Protocol& protocol, const CancelToken* cancel = nullptr,
                const std::function<QDateTime()>& now = {});
// A send from its first byte to its record, as the window and ledcrossctl
// both run it: the port checked first (one that cannot be opened ends it:
// nothing went out, nothing is recorded), the plan recorded (what cannot be
// recorded is not sent), sent until done or stopped, each step's outcome
// recorded beside it as the step ends.
struct SendRun {
    enum class Ending { Sent, PortProblem, NotRecorded };
    Ending ending = Ending::Sent;
    qint64 record = -1;
    Outcome outcome;
    // Not recorded: why. Sent: why its outcome could not be recorded
    // (empty when it was).
    QString error;
};
SendRun sendRecorded(const SendPlan& plan, const DataHome& home, Protocol& protocol,
                     const CancelToken* cancel = nullptr, const std::function<QDateTime()>& now = {});
// What the history keeps of a send's outcome (no steps: it was cut short,
// or is older than outcomes).
Outcome recordedOutcome(const HistoryStore& store, qint64 record);

// A record of the history as `history list` and the history window show it.
struct HistoryEntry {
    HistoryStore::Row row;
    QStringList crosses;
    SendResult result;
};
// Every record, newest first; nothing when the history cannot be read.
std::optional<std::vector<HistoryEntry>> historyEntries(const HistoryStore& store);
// The same, one record at a time (nothing held); false when the history
// cannot be read, also after some records were visited.
bool forEachHistoryEntry(const HistoryStore& store, const std::function<void(HistoryEntry)>& visit);
// One page of them, newest first: the records numbered below `before`, at
// most `limit`; nothing when the history cannot be read.
std::optional<std::vector<HistoryEntry>> historyPage(const HistoryStore& store, qint64 before, int limit);

// The name a send is recorded under, as the window shows it in the home's
// language: the program's name, else the caption of the menu entry or
// dialog the send comes from. The settings are the caller's, read once.
QString recordName(const IniFile& settings, const QString& homeRoot, SendKind sendKind,
                   ProgramKind programKind);

}  // namespace lc
