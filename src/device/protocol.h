// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/clock.h"
#include "device/outcome.h"
#include "device/port_lease.h"
#include "device/reporter.h"
#include "device/transport.h"

#include <QByteArray>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <set>

namespace lc {

// Protocol timing.
struct Timing {
    int settleMs = 200;          // before each port opening
    int pauseBeforeF0Ms = 5;     // before every 0xF0 byte of the command protocol
    int answerMs = 5000;         // one-byte answers
    int blockAnswerMs = 8000;    // upgrade blocks
    int versionAnswerMs = 5000;  // the version button's query (and a resynchronisation)
    // After an upload the cross stores what it received.
    int afterFirmwareMs = 5000;
    int afterAnimationsMs = 7000;
    // How long a job waits for a port another ledcross program holds
    // before it says the port is in use (0: at once).
    qint64 portWaitMs = 120000;
};

// The timing of this process's jobs: the real one. Only a test that runs
// the programs sets the environment variable LEDCROSS_TEST_SHORT_PAUSES to
// 1, and then the pauses given a cross after an upload (5 s and 7 s) last
// kTestPauseMs; every other wait stays as it is.
inline constexpr int kTestPauseMs = 50;
Timing processTiming();

// The sender operations shared by every device job: command exchanges with
// one-byte answers, raw writes, block exchanges. One reader judges each
// answer; an exchange ends as soon as its answer is judged.
//
// No exchange is acknowledged by an answer a cross gave to another one. A
// one-byte answer names no exchange, and a cross may answer late, after the
// exchange was given up; two exchanges often expect the same byte (0xAA,
// "2400" of both switch times, identical items). So a cross that left an
// attempt unanswered in time (or answered it wrongly) owes a possible late
// answer, and before the next exchange on the link each such cross is
// resynchronised: it is asked its version, a block query answered by a
// 20-byte frame beginning 0x7E that no one-byte answer can be taken for. A
// cross answers in the order it receives, so whatever it still owed arrives
// before that frame and is dropped with it. While a cross's frame has not
// come, an exchange with that cross counts only what arrives after it; a
// cross that answers neither its exchange nor the query is taken as switched
// off for the other crosses. Answers to earlier attempts of the same
// exchange are answers to that exchange and count. A block exchange (an
// answer frame) left unanswered in its window is owed the same way: before
// the line addresses another cross, it waits one more window for that frame.
class Protocol {
public:
    enum class Answer { Match, Mismatch, Overflow, Timeout };

    struct BlockResult {
        bool answered = false;
        bool accepted = false;
        QByteArray answer;                 // the judged answer frame
        std::array<uint8_t, 4> version{};  // 0xE4: answer bytes 15–18
    };

    Protocol(Transport& transport, Clock& clock, Reporter* reporter = nullptr, Timing timing = {});

    Transport& transport() { return transport_; }
    Clock& clock() { return clock_; }
    Reporter* reporter() { return reporter_; }
    const Timing& timing() const { return timing_; }

    // Command exchange answered by 0xAA.
    bool SendCommand(const QByteArray& body);
    // Command exchange whose answer is the last body byte after 0xA3, else 0xAA.
    bool SendCommandEcho(const QByteArray& body);
    static uint8_t expectedEcho(const QByteArray& body);
    // Opens, writes the bytes (paced), closes; no answer. True only when
    // every byte left the port: not when `stopped` says so once the port is
    // open (nothing is written then), nor when the transmitter went away.
    bool SendRaw(const QByteArray& bytes, const std::function<bool()>& stopped = {});
    // A block command without fields (0xE1, 0xE3, 0xE4).
    BlockResult SendBlockCommand(const QByteArray& serial, uint8_t code, int answerMs);
    // Writes a ready frame and waits for its answer frame: the 19 (20 for
    // 0xE4) bytes from the first 0x7E, stray bytes before it dropped.
    BlockResult ExchangeBlockFrame(const QByteArray& frame, uint8_t code, int answerMs);

    // Whether the port opens, before anything is recorded or sent: the
    // job's lease on it taken (waiting while another ledcross program's job
    // holds it), then opened and closed at once (the first exchange settles
    // after it). A port that cannot be opened or stays held is reported and
    // ends the job: every later exchange fails without trying it again.
    // The lease is kept until the job (this object) ends. The settle of the
    // next opening starts when this one closes. A second check in the same
    // job opens nothing again.
    bool checkPort();
    // Why the port could not be opened, once it could not (else empty port).
    const PortProblem& portProblem() const { return portProblem_; }
    bool portFailed() const { return !portProblem_.port.isEmpty(); }

    // Building blocks of exchanges (program sequences use them directly).
    // Waits the settle delay, then opens the port; reports a port error.
    bool openPort();
    void closePort();
    // Writes with a pause before every 0xF0, taken once the bytes before it
    // have left; false (and the transmitter lost) when the port refuses them.
    bool writePaced(const QByteArray& bytes);
    // Waits for the answer of an exchange with a cross and judges the first
    // byte of its first chunk (after the resynchronisation frame the cross
    // still owes, if any).
    Answer waitAnswer(uint8_t expected, const QByteArray& serial = {});
    // A program sequence with a cross: resynchronised first when needed,
    // the port opened, the opener written; and its end.
    bool openSequence(const QByteArray& serial);
    void endSequence();
    // One attempt of a record in an open sequence: the input dropped, the
    // record written, true when the expected answer came.
    bool attemptInSequence(const QByteArray& record, uint8_t expected);
    // Whether a cross may still answer an earlier exchange; then, with the
    // port closed, synchronise() before the next exchange.
    bool needsSync() const { return !owing_.empty(); }
    void synchronise();

    // Every byte heard from the line in this job so far: a cross that
    // answered nothing at all in a step leaves it unchanged.
    qint64 bytesHeard() const { return bytesHeard_; }

    // The byte the last answer began with (-1: none came, or only noise),
    // and the byte that was expected.
    int lastAnswer() const { return lastAnswer_; }
    int lastExpected() const { return lastExpected_; }

    // The transmitter went away (a write refused, the device gone): every
    // later exchange fails at once. Empty while it is there.
    const QString& lostReason() const { return lost_; }
    bool lost() const { return !lost_.isEmpty(); }

    // Status lines of the communication window.
    void reportAccepted();
    void reportRefused();
    // How a step of a cross ended: kept in the job's outcome, handed to the
    // step sink (the history, as it happens), then reported.
    void recordStep(const StepOutcome& step);
    void setStepSink(std::function<void(const StepOutcome&)> sink) { stepSink_ = std::move(sink); }
    // A step's outcome from the last answer (or the lost transmitter);
    // `sent`: its bytes went out whole (a stop then leaves it in flight).
    StepOutcome stepOutcome(const QString& serial, StepKind kind, int item, bool accepted,
                            bool sent = false) const;
    // Whether the record of the last attempt went out whole.
    bool lastSent() const { return sent_; }
    const Outcome& outcome() const { return outcome_; }

private:
    bool commandExchange(const QByteArray& body, uint8_t expected);
    void owe(const QByteArray& serial);
    void markLost();
    // The job's lease on the port, taken at its first opening.
    bool takeLease();
    // Opens the port; one another program took between two exchanges of
    // this job is waited for as the lease is, then said as in use.
    bool openTransport(PortProblem* problem);
    // Reads what is waiting (counted as heard).
    QByteArray readWaiting();
    // Drops what a cross sent before a whole answer frame of `length`
    // bytes; true once the frame has passed (what follows it stays in
    // `buffer`).
    static bool dropThroughFrame(QByteArray* buffer, int length = 20);
    // Before the line addresses `next`: a cross that left a block exchange
    // unanswered in its window may still send that answer frame, which an
    // exchange with another cross would take for its own. The line waits
    // for it one more window of that exchange and drops it; a whole window
    // without a byte gives it up.
    void waitOutLateBlock(const QByteArray& next);

    Transport& transport_;
    Clock& clock_;
    Reporter* reporter_;
    Timing timing_;
    int lastAnswer_ = -1;
    int lastExpected_ = -1;
    bool sent_ = false;
    QString lost_;
    bool opened_ = false;            // the port opened once in this job
    qint64 settleFromMs_ = -1;       // the next settle runs from then (-1: from the opening)
    bool portChecked_ = false;       // checkPort() succeeded in this job
    std::set<QByteArray> owing_;     // may still answer an earlier attempt
    std::set<QByteArray> unsynced_;  // asked its version; the frame has not come yet
    // A block exchange left unanswered in its window: the cross, the
    // window, and what had come of its answer frame.
    struct LateBlock {
        QByteArray serial;
        int windowMs = 0;
        int length = 0;
        QByteArray received;
    };
    std::optional<LateBlock> lateBlock_;
    PortProblem portProblem_;
    qint64 bytesHeard_ = 0;
    Outcome outcome_;
    std::function<void(const StepOutcome&)> stepSink_;
    std::unique_ptr<PortLease> lease_;
};

}  // namespace lc
