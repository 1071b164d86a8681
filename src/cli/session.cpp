// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/session.h"

#include "device/device_list.h"
#include "device/ports.h"
#include "i18n/words.h"

#include <QJsonDocument>
#include <QJsonObject>
#include "send/send_plan.h"
#include "settings/settings_keys.h"
#include "sim/link_factory.h"
#include "sim/virtual_cross_store.h"

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif
#include <atomic>
#include <csignal>
#include <cstdio>

namespace lc::cli {

namespace {

CancelToken stopToken;
std::atomic<int> stopSignal{0};
std::atomic<bool> stoppedAfterAll{false};

#ifdef Q_OS_UNIX
// C linkage, because the system calls this through a plain C function pointer.
extern "C" void onStopSignal(int signal) {
    // Only lock-free atomics here; the handler resets itself (SA_RESETHAND),
    // so a second signal ends the process.
    stopSignal.store(signal);
    // Cancelled after the number is stored, so code that sees the cancel can already get the
    // matching exit code.
    stopToken.cancel();
}

void installStopSignals() {
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        return true;
    }();
    (void)installed;
}
#elif defined(Q_OS_WIN)
// Ctrl+C, Ctrl+Break and closing the console: the same stop as SIGINT and
// SIGTERM (with the same exit codes). The handler runs on a thread of its
// own; a second Ctrl+C is left to the system, which ends the process.
BOOL WINAPI onConsoleControl(DWORD event) {
    if (stopSignal.load() != 0)
        return FALSE;
    stopSignal.store(event == CTRL_C_EVENT ? SIGINT : SIGTERM);
    stopToken.cancel();
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::Sleep(5000);  // the system ends the process when this returns: time for the stop to be recorded
    return TRUE;
}

void installStopSignals() {
    // (Ctrl+C taken again when the program was started with it ignored, as
    // the signal's handler is on Linux.)
    static const bool installed =
        ::SetConsoleCtrlHandler(nullptr, FALSE) != 0 && ::SetConsoleCtrlHandler(onConsoleControl, TRUE) != 0;
    (void)installed;
}
#else
void installStopSignals() {}
#endif

}  // namespace

const CancelToken& stopRequest() {
    return stopToken;
}

bool stopCameAfterAll() {
    return stoppedAfterAll.load();
}

int stopExitCode() {
    // Follows the shell convention of 128 plus the signal number: SIGINT (2) gives 130 and SIGTERM
    // (15) gives 143. 0 means no stop was asked for.
    const int signal = stopSignal.load();
    return signal ? 128 + signal : 0;
}

// The first problem is kept and later ones are ignored, so the message names what went wrong
// first.
void LineReporter::portError(const PortProblem& problem) {
    if (!portProblem)
        portProblem = problem;
}

void LineReporter::waiting(const Said& what) {
    clearProgressLine();
    err() << "ledcrossctl: " << words(what) << '\n';
    err().flush();
}

QString LineReporter::portProblemText() const {
    return portProblem ? ports::problemText(*portProblem, ports::Audience::CommandLine) : QString();
}

void LineReporter::clearProgressLine() {
    // An unfinished line exists only from 0 to 99 percent: -1 means nothing was drawn, and 100
    // already ended its line. The sequence returns to the line start and erases to its end.
    if (showProgress && lastProgress >= 0 && lastProgress < 100 && stderrIsTerminal()) {
        err() << "\r\x1b[K";
        err().flush();
    }
}

// Lines are printed between clearing and redrawing the progress, so the two don't run together on
// a terminal. With printExchanges on, a failed step appears on both stdout and stderr.
void LineReporter::step(const StepOutcome& o) {
    clearProgressLine();
    const QString line = o.serial + u' ' + stepResultText(o);
    if (printExchanges) {
        out() << line << '\n';
        out().flush();
    }
    // Failures go to stderr whatever stdout carries (lines, or JSON).
    if (!o.accepted()) {
        err() << "ledcrossctl: " << line << '\n';
        err().flush();
    }
    if (showProgress && lastProgress >= 0 && lastProgress < 100 && stderrIsTerminal()) {
        err() << "progress " << lastProgress << "%";
        err().flush();
    }
}

void LineReporter::progress(int percent) {
    // Repeated values are dropped, which keeps a redirected stderr to one line per change.
    if (!showProgress || percent == lastProgress)
        return;
    lastProgress = percent;
    // A terminal gets one line rewritten in place and ended at 100; a file or pipe gets whole
    // lines, since a carriage return would not overwrite there.
    if (stderrIsTerminal())
        err() << "\rprogress " << percent << "%" << (percent >= 100 ? "\n" : "");
    else
        err() << "progress " << percent << "%\n";
    err().flush();
}

void LineReporter::endProgress() {
    if (showProgress && lastProgress >= 0 && lastProgress < 100 && stderrIsTerminal()) {
        err() << '\n';
        err().flush();
    }
    // Back to "nothing drawn", so the next send shows its first percentage even if it equals the
    // last one shown.
    lastProgress = -1;
}

bool stderrIsTerminal() {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

void LineReporter::note(const Said& what) {
    // Such as a skipped item; answers have their own lines.
    if (printExchanges) {
        clearProgressLine();
        out() << "note: " << words(what) << '\n';
        out().flush();
    }
}

Session::Session(const Context& ctx) : home_(ctx.home), json_(ctx.json) {
    // A stop signal ends the waits of this session's exchanges at once.
    installStopSignals();
    clock_.setInterrupt(stopToken.flag());
    const ports::Choice choice = ctx.port.isEmpty()
                                     ? ports::fromSettings(ctx.home.settings(), false, ports::systemPorts())
                                     : ports::choose(ctx.port);
    if (choice.isVirtual) {
        virtual_ = true;
        dumpFolder_ = ctx.home.filePath(u"virtual-cross");
        // The crosses hold what earlier runs sent them.
        if (QString error; !loadVirtualCross(*processVirtualCross(), dumpFolder_, &error))
            err() << "ledcrossctl: the virtual crosses start empty: " << error << '\n';
        // The virtual cross plays the crosses of the device list.
        QList<QByteArray> serials;
        for (const QString& s : DeviceList(ctx.home.root()).serials())
            serials << s.toLatin1();
        processVirtualCross()->setSerials(serials);
    }
    transport_ = makeTransport(choice, clock_);
    Timing timing = processTiming();
    timing.portWaitMs =
        1000LL * (ctx.portWaitSeconds >= 0 ? ctx.portWaitSeconds : ctx.home.settings().read(keys::portwait));
    protocol_ = std::make_unique<Protocol>(*transport_, clock_, &reporter_, timing);
}

Session::~Session() {
    // Only what reached the crosses is written: a command that sent nothing
    // leaves their record as it was.
    if (virtual_ && processVirtualCross()->takeChanged() &&
        !keepVirtualCross(*processVirtualCross(), dumpFolder_))
        err() << "ledcrossctl: what the virtual cross received could not be written in " << dumpFolder_
              << '\n';
}

int Session::finish(const QByteArray& serial, const QString& what, bool accepted) {
    // Only the result text is taken from this outcome; the step's printed name comes from what,
    // not from the Clock kind.
    StepOutcome o = protocol_->stepOutcome(QString::fromLatin1(serial), StepKind::Clock, 0, accepted);
    return finishWith(serial, what, resultText(o), accepted);
}

int Session::finishWith(const QByteArray& serial, const QString& what, const QString& outcome,
                        bool accepted) {
    if (protocol_->lost() || reporter_.portProblem)
        return conclude(false);
    if (json_) {
        results_.append(QJsonObject{
            {"serial", QString::fromLatin1(serial)}, {"step", what}, {"result", outcome}, {"ok", accepted}});
    } else {
        out() << serial << ' ' << what << ": " << outcome << '\n';
        out().flush();
    }
    if (!accepted) {
        err() << "ledcrossctl: " << serial << ' ' << what << ": " << outcome << '\n';
        failed_ = true;
    }
    return kOk;
}

int Session::finishVersion(const QByteArray& serial, const CrossVersion& v) {
    if (!v.notKept.isEmpty()) {
        err() << "ledcrossctl: " << words(v.notKept) << '\n';
        failed_ = true;
    }
    if (v.read())
        return finishWith(serial, words(word::StepVersion) + u' ' + v.label, words(word::ResultAccepted),
                          true);
    // An answer without a version is no success either.
    return finishWith(serial, words(word::StepVersion), words(v.missing), false);
}

void Session::printJson(const QJsonObject& summary) const {
    if (!json_)
        return;
    QJsonObject doc{{"ok", !failed_ && !protocol_->lost()}, {"results", results_}};
    // Summary values are laid over the defaults, so a summary with its own "ok" or "results"
    // replaces the one computed above.
    for (auto it = summary.begin(); it != summary.end(); ++it)
        doc[it.key()] = it.value();
    out() << QJsonDocument(doc).toJson(QJsonDocument::Indented);
    out().flush();
}

int Session::conclude(bool allAccepted) {
    if (protocol_->lost()) {
        // Where it stopped: the step that was under way.
        QString where;
        for (const StepOutcome& s : protocol_->outcome().steps)
            if (s.result == StepResult::Lost) {
                where = QStringLiteral("during %1 %2: ").arg(s.serial, stepText(s.kind, s.item));
                break;
            }
        err() << "ledcrossctl: " << where << ports::lostText(protocol_->lostReason()) << '\n';
        return kFailed;
    }
    if (reporter_.portProblem) {
        // Said once: nothing went out.
        err() << "ledcrossctl: " << reporter_.portProblemText() << '\n';
        return kFailed;
    }
    if (const int stopped = stopExitCode()) {
        stoppedAfterAll.store(allAccepted);
        return stopped;  // said once the command ends
    }
    return allAccepted ? kOk : kFailed;
}

int checkHistoryWritable(const Context& ctx) {
    QString why;
    if (historyCanRecord(ctx.home, &why))
        return kOk;
    return operationFailed(
        QStringLiteral("the history cannot keep what this command reads, so nothing was sent: %1").arg(why));
}

// All or nothing: one bad serial discards the whole list. Spaces around a serial are trimmed,
// stray commas are skipped ("A,,B" gives two entries to check), and duplicates are kept.
QList<QByteArray> splitSerials(const QString& text, QString* error) {
    QList<QByteArray> out;
    for (const QString& s : text.split(u',', Qt::SkipEmptyParts)) {
        // The same check as the add-cross dialog's.
        if (!DeviceList::checkSerial(s.trimmed(), error))
            return {};
        out << s.trimmed().toLatin1();
    }
    // Reached for empty text or commas alone; callers treat the empty list as failure and show
    // this message.
    if (out.isEmpty())
        *error = QStringLiteral("--to SERIAL is required");
    return out;
}

// Callers must look at error first: after a bad option or serial, rest and flags are left
// unfilled.
Targets parseTargets(const QStringList& args, const QSet<QString>& flags, bool single) {
    const Options o = parseOptions(args, {"--to"}, flags);
    Targets t;
    if (!o.error.isEmpty()) {
        t.error = o.error;
        return t;
    }
    t.serials = splitSerials(o.value("--to"), &t.error);
    if (!t.error.isEmpty())
        return t;
    // single is for commands that address one cross; a longer list is an error rather than being
    // cut to its first entry.
    if (single && t.serials.size() > 1)
        t.error = QStringLiteral("this command takes one serial");
    t.rest = o.positional;
    t.flags = o.flags;
    return t;
}

}  // namespace lc::cli
