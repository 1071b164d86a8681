// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A command-line session on one port: the link, the status texts of the
// home's language, one line per exchange.

#include "cli/cli_support.h"
#include "device/clock.h"
#include "device/commands.h"
#include "device/protocol.h"
#include "send/cross_version.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <memory>
#include <optional>

namespace lc::cli {

// Reports the steps of a job as lines in words ("LD010-0006 clock:
// accepted"), each failure also on stderr; a port that cannot be opened
// ends the command.
struct LineReporter : Reporter {
    // The first port problem of the job (the port could not be opened).
    std::optional<PortProblem> portProblem;
    QString portProblemText() const;
    bool printExchanges = false;
    // Progress on stderr: one line rewritten on a terminal, else a line per
    // value (for logs).
    bool showProgress = false;
    int lastProgress = -1;
    void progress(int percent) override;
    // Ends a progress line left open on a terminal (a job that stopped short
    // of 100%), so that what follows starts on a line of its own.
    void endProgress();
    void portError(const PortProblem& problem) override;
    // Said on stderr, whatever stdout carries.
    void waiting(const Said& what) override;
    void step(const StepOutcome& outcome) override;
    void note(const Said& what) override;

private:
    // A progress line left open on a terminal is cleared before a line.
    void clearProgressLine();
};

// Ctrl+C (SIGINT) and SIGTERM stop a device operation at its next exchange
// boundary (a wait for an answer ends at once): what was done is said and
// recorded, the rest is recorded as cancelled, and the command exits 130 or
// 143. A second signal ends the process at once.
const CancelToken& stopRequest();
// 128 + the signal that stopped the operation; 0 when none came.
int stopExitCode();
// Whether the operation a stop signal came in had done every step anyway.
bool stopCameAfterAll();

// kOk when the history can keep what a command records, else kBadUsage
// said (before anything goes out).
int checkHistoryWritable(const Context& ctx);

// Runs exchanges on the chosen port (the settings' port, found
// automatically, when none is named); exit 0 iff all were accepted.
class Session {
public:
    explicit Session(const Context& ctx);
    // The in-process virtual cross leaves what it received in <home>/virtual-cross.
    ~Session();
    Protocol& protocol() { return *protocol_; }
    LineReporter& reporter() { return reporter_; }
    // Prints "SERIAL what: accepted", or why not ("not answered", "refused
    // (answer XX, expected YY)"); kBadUsage when the port failed.
    int finish(const QByteArray& serial, const QString& what, bool accepted);
    // The same with the outcome's own words.
    int finishWith(const QByteArray& serial, const QString& what, const QString& outcome, bool accepted);
    // A version query: "SERIAL version: 5.0.53 …", kept in the history;
    // or that no version was read, and why (a failure).
    int finishVersion(const QByteArray& serial, const CrossVersion& version);
    // kFailed (said, with the step) when the transmitter was lost;
    // kBadUsage (said) when the port could not be used; else kOk or kFailed.
    int conclude(bool allAccepted);
    int exitCode() const { return failed_ ? kFailed : kOk; }
    // With --json: what each exchange came to, printed once the command
    // ends as {"ok", "results": [{"serial", "step", "result", "ok"}…]},
    // with what `summary` adds or replaces.
    void printJson(const QJsonObject& summary = {}) const;

private:
    DataHome home_;
    SystemClock clock_;
    LineReporter reporter_;
    std::unique_ptr<Transport> transport_;
    std::unique_ptr<Protocol> protocol_;
    bool failed_ = false;
    bool json_ = false;
    QJsonArray results_;
    bool virtual_ = false;
    QString dumpFolder_;
};

// Whether stderr is a terminal (progress lines are for people, not for logs).
bool stderrIsTerminal();

// "S1,S2,…" as serials of 10 characters; empty with *error set otherwise.
QList<QByteArray> splitSerials(const QString& text, QString* error);

// The crosses of a command's --to, its other arguments and the flags given.
struct Targets {
    QList<QByteArray> serials;
    QStringList rest;  // the positional arguments
    QSet<QString> flags;
    QString error;  // a bad option or serial, or several serials where one is taken
    bool has(const QString& flag) const { return flags.contains(flag); }
};
Targets parseTargets(const QStringList& args, const QSet<QString>& flags = {}, bool single = false);

}  // namespace lc::cli
