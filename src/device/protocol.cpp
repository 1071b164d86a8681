// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/protocol.h"

#include "device/frames.h"
#include "device/upgrade.h"

namespace lc {

namespace {

// More bytes than a one-byte answer can bring: noise, purged and unanswered.
constexpr int kMaxAnswerChunk = 11;

QByteArray serialOfBody(const QByteArray& body) {
    return body.mid(frames::kBodyStart.size(), 10);
}

// The step a command body stands for, from its code.
StepKind stepOfCode(uint8_t code) {
    switch (code) {
        case frames::Master:
            return StepKind::Master;
        case frames::Clock:
            return StepKind::Clock;
        case frames::BrightnessNormal:
        case frames::BrightnessOnDuty:
            return StepKind::Brightness;
        case frames::Outline:
            return StepKind::Outline;
        case frames::TemperatureOffset:
            return StepKind::TemperatureOffset;
        case frames::HardStyle:
            return StepKind::HardStyle;
        case frames::AllCrosses:
            return StepKind::AllCrosses;
        case frames::WeeklyHours:
            return StepKind::Hours;
        case frames::SpecialDays:
            return StepKind::SpecialDays;
        case frames::SwitchOff:
            return StepKind::SwitchOff;
        case frames::SwitchOn:
            return StepKind::SwitchOn;
        default:
            return StepKind::Clock;
    }
}

}  // namespace

Timing processTiming() {
    Timing t;
    if (qEnvironmentVariable("LEDCROSS_TEST_SHORT_PAUSES") == QLatin1String("1"))
        t.afterFirmwareMs = t.afterAnimationsMs = kTestPauseMs;
    return t;
}

Protocol::Protocol(Transport& transport, Clock& clock, Reporter* reporter, Timing timing)
    : transport_(transport), clock_(clock), reporter_(reporter), timing_(timing) {}

void Protocol::markLost() {
    if (!lost_.isEmpty())
        return;
    lost_ = transport_.lostReason();
    if (lost_.isEmpty())
        lost_ = QStringLiteral("the transmitter no longer takes bytes");
}

bool Protocol::takeLease() {
    const QString name = transport_.leaseName();
    if (name.isEmpty() || (lease_ && lease_->held()))
        return true;
    if (!lease_)
        lease_ = std::make_unique<PortLease>(name);
    const bool taken = lease_->acquire(clock_, timing_.portWaitMs, [&](const QString& holder) {
        if (reporter_)
            reporter_->waiting(holder.isEmpty() ? said(word::PortWaiting, {name})
                                                : said(word::PortWaitingFor, {name, holder}));
    });
    if (taken)
        return true;
    PortProblem problem;
    problem.cause = PortProblem::Cause::Busy;
    problem.port = name;
    problem.holder = lease_->holder();
    portProblem_ = problem;
    if (reporter_)
        reporter_->portError(problem);
    return false;
}

bool Protocol::openTransport(PortProblem* problem) {
    if (transport_.open(problem))
        return true;
    if (!opened_ || problem->cause != PortProblem::Cause::Busy)
        return false;
    // Taken by another program between two exchanges: waited for, as a
    // lease is, and said as in use when it stays so.
    const qint64 deadline = clock_.nowMs() + timing_.portWaitMs;
    if (reporter_)
        reporter_->waiting(said(word::PortWaiting, {problem->port}));
    while (clock_.nowMs() < deadline && !clock_.interrupted()) {
        clock_.sleepMs(qMin<qint64>(timing_.settleMs, deadline - clock_.nowMs()));
        if (transport_.open(problem))
            return true;
        if (problem->cause != PortProblem::Cause::Busy)
            return false;
    }
    return false;
}

bool Protocol::checkPort() {
    if (lost() || portFailed())
        return false;
    if (portChecked_)
        return true;  // checked earlier in this job: its settle goes on
    if (!takeLease())
        return false;
    PortProblem problem;
    if (!transport_.open(&problem)) {
        portProblem_ = problem;
        if (reporter_)
            reporter_->portError(problem);
        return false;
    }
    opened_ = true;
    transport_.close();
    // The first exchange's settle runs from here: what the job does before
    // its first byte (recording the send) passes while the port rests.
    settleFromMs_ = clock_.nowMs();
    portChecked_ = true;
    return true;
}

bool Protocol::openPort() {
    if (lost() || portFailed())
        return false;
    if (!takeLease())
        return false;
    clock_.sleepUntil((settleFromMs_ >= 0 ? settleFromMs_ : clock_.nowMs()) + timing_.settleMs);
    settleFromMs_ = -1;
    PortProblem problem;
    if (openTransport(&problem)) {
        opened_ = true;
        return true;
    }
    if (opened_) {
        // It opened before: the transmitter went away during the job, or
        // another program keeps it.
        lost_ = problem.cause == PortProblem::Cause::Busy
                    ? words(said(word::PortBusy, {problem.port}))
                    : QStringLiteral("%1: %2").arg(problem.port, problem.systemText);
        return false;
    }
    portProblem_ = problem;
    if (reporter_)
        reporter_->portError(problem);
    return false;
}

QByteArray Protocol::readWaiting() {
    const QByteArray bytes = transport_.read(transport_.bytesAvailable());
    bytesHeard_ += bytes.size();
    return bytes;
}

void Protocol::closePort() {
    transport_.close();
}

bool Protocol::writePaced(const QByteArray& bytes) {
    lastAnswer_ = -1;  // a new exchange: the previous answer says nothing of it
    if (lost())
        return false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        // Stopped: nothing more of it goes out; what did is no record the
        // cross takes (it is counted as not sent).
        if (clock_.interrupted())
            return false;
        const qsizetype f0 = bytes.indexOf(char(frames::kPacedByte), start);
        const qsizetype end = f0 == start ? start + 1 : (f0 < 0 ? bytes.size() : f0);
        if (f0 == start) {
            // The pause must exist on the wire: let the earlier bytes leave first.
            transport_.drain();
            clock_.sleepMs(timing_.pauseBeforeF0Ms);
            if (clock_.interrupted())
                return false;  // the pause was cut short: the byte would follow too soon
        }
        if (!transport_.write(bytes.mid(start, end - start))) {
            markLost();
            return false;
        }
        start = end;
    }
    return true;
}

bool Protocol::dropThroughFrame(QByteArray* buffer, int length) {
    const qsizetype at = buffer->indexOf(char(frames::kFlag));
    if (at < 0) {
        buffer->clear();  // answers owed from before: dropped
        return false;
    }
    buffer->remove(0, at);
    if (buffer->size() < length)
        return false;
    buffer->remove(0, length);
    return true;
}

void Protocol::waitOutLateBlock(const QByteArray& next) {
    if (!lateBlock_ || lateBlock_->serial == next)
        return;
    LateBlock late = std::move(*lateBlock_);
    lateBlock_.reset();
    // A frame begun in the window is finished by what comes now; one that
    // comes whole is dropped as well.
    QByteArray buffer = late.received;
    if (dropThroughFrame(&buffer, late.length) || !openPort())
        return;
    const qint64 deadline = clock_.nowMs() + late.windowMs;
    for (bool passed = false; !passed && !clock_.interrupted();) {
        if (transport_.bytesAvailable() == 0 && !transport_.waitForBytes(deadline))
            break;
        buffer += readWaiting();
        passed = dropThroughFrame(&buffer, late.length);
    }
    if (!transport_.lostReason().isEmpty())
        markLost();
    closePort();
}

Protocol::Answer Protocol::waitAnswer(uint8_t expected, const QByteArray& serial) {
    lastExpected_ = expected;
    lastAnswer_ = -1;
    if (lost())
        return Answer::Timeout;
    const qint64 deadline = clock_.nowMs() + timing_.answerMs;
    // Waits for more bytes; a wait that ends early without bytes (and
    // without a cancel) means the transmitter went away.
    auto more = [&] {
        if (transport_.bytesAvailable() > 0)
            return true;
        if (transport_.waitForBytes(deadline))
            return true;
        if (!transport_.lostReason().isEmpty())
            markLost();
        return false;
    };
    QByteArray chunk;
    if (unsynced_.count(serial)) {
        // Only what the cross sends after its resynchronisation frame
        // answers this exchange.
        bool heard = false;
        for (bool passed = false; !passed;) {
            if (!more()) {
                if (heard)
                    owe(serial);  // it talks, but its frame was lost: ask again
                return Answer::Timeout;
            }
            heard = true;
            chunk += readWaiting();
            passed = dropThroughFrame(&chunk);
        }
        unsynced_.erase(serial);
        while (chunk.isEmpty()) {
            if (!more())
                return Answer::Timeout;
            chunk = readWaiting();
        }
    } else {
        if (!more())
            return Answer::Timeout;
        const int waiting = transport_.bytesAvailable();
        if (waiting > kMaxAnswerChunk) {
            bytesHeard_ += waiting;
            transport_.purge();
            return Answer::Overflow;
        }
        chunk = readWaiting();
    }
    if (chunk.isEmpty())
        return Answer::Timeout;
    if (chunk.size() > kMaxAnswerChunk)
        return Answer::Overflow;
    lastAnswer_ = uint8_t(chunk[0]);
    return uint8_t(chunk[0]) == expected ? Answer::Match : Answer::Mismatch;
}

void Protocol::owe(const QByteArray& serial) {
    if (!serial.isEmpty())
        owing_.insert(serial);
}

void Protocol::synchronise() {
    const std::set<QByteArray> owing = owing_;
    owing_.clear();
    for (const QByteArray& serial : owing) {
        waitOutLateBlock(serial);
        if (!openPort()) {
            unsynced_.insert(serial);
            continue;
        }
        transport_.purge();
        bool passed = false;
        if (transport_.write(frames::blockFrame(upgrade::upgradeAddress(QString::fromLatin1(serial)),
                                                frames::VersionQuery))) {
            // A cross still answering what it owes is alive: its frame comes
            // after those answers, however many. It is given up on only
            // after a whole answer window without a byte.
            QByteArray buffer;
            while (!passed && !clock_.interrupted()) {
                const qint64 deadline = clock_.nowMs() + timing_.versionAnswerMs;
                if (transport_.bytesAvailable() == 0 && !transport_.waitForBytes(deadline))
                    break;
                buffer += readWaiting();
                passed = dropThroughFrame(&buffer);
            }
        } else {
            markLost();
        }
        if (!transport_.lostReason().isEmpty())
            markLost();
        closePort();
        if (passed)
            unsynced_.erase(serial);
        else
            unsynced_.insert(serial);
    }
}

bool Protocol::openSequence(const QByteArray& serial) {
    if (needsSync())
        synchronise();
    waitOutLateBlock(serial);
    if (!openPort())
        return false;
    if (!unsynced_.count(serial))
        transport_.purge();
    return writePaced(frames::kOpener);
}

void Protocol::endSequence() {
    writePaced(frames::kEnd);
    transport_.drain();
    closePort();
}

bool Protocol::attemptInSequence(const QByteArray& record, uint8_t expected) {
    const QByteArray serial = serialOfBody(record);
    if (!unsynced_.count(serial))
        transport_.purge();
    sent_ = writePaced(record);
    if (!sent_)
        return false;
    const bool ok = waitAnswer(expected, serial) == Answer::Match;
    if (!ok && !lost() && !unsynced_.count(serial))
        owe(serial);
    return ok;
}

void Protocol::reportAccepted() {
    if (reporter_)
        reporter_->status(ExchangeStatus::Accepted);
}

void Protocol::reportRefused() {
    // A step the operator stopped was not refused: no failure to explain.
    if (reporter_ && !clock_.interrupted()) {
        reporter_->status(ExchangeStatus::Refused);
        reporter_->failurePanel();
    }
}

StepOutcome Protocol::stepOutcome(const QString& serial, StepKind kind, int item, bool accepted,
                                  bool sent) const {
    StepOutcome o;
    o.serial = serial;
    o.kind = kind;
    o.item = item;
    if (accepted) {
        o.result = StepResult::Accepted;
    } else if (lost()) {
        o.result = StepResult::Lost;
        o.detail = lost_;
    } else if (clock_.interrupted()) {
        o.result = StepResult::Cancelled;  // stopped before its answer was judged
        if (sent)
            o.detail = kInFlight.toString();
    } else if (lastAnswer_ >= 0) {
        o.result = StepResult::Refused;
        o.answer = lastAnswer_;
        o.expected = lastExpected_;
    } else {
        o.result = StepResult::NotAnswered;
    }
    return o;
}

void Protocol::recordStep(const StepOutcome& step) {
    outcome_.steps.push_back(step);
    if (stepSink_)
        stepSink_(step);
    if (reporter_)
        reporter_->step(step);
}

bool Protocol::commandExchange(const QByteArray& body, uint8_t expected) {
    const QByteArray serial = serialOfBody(body);
    const StepKind kind = stepOfCode(body.size() > 12 ? uint8_t(body[12]) : 0);
    if (needsSync())
        synchronise();
    waitOutLateBlock(serial);
    bool ok = false;
    bool written = false;
    if (openPort()) {
        if (!unsynced_.count(serial))
            transport_.purge();
        written = writePaced(frames::kOpener + body + frames::kEnd);
        ok = written && waitAnswer(expected, serial) == Answer::Match;
        if (!ok && !lost() && !unsynced_.count(serial))
            owe(serial);
        closePort();
    } else {
        lastAnswer_ = -1;
    }
    // A port that never opened is said once, as what it is: nothing went
    // out, so no step is recorded.
    if (portFailed())
        return false;
    if (ok)
        reportAccepted();
    else
        reportRefused();
    recordStep(stepOutcome(QString::fromLatin1(serial), kind, 0, ok, written));
    return ok;
}

bool Protocol::SendCommand(const QByteArray& body) {
    return commandExchange(body, frames::kAck);
}

uint8_t Protocol::expectedEcho(const QByteArray& body) {
    if (body.size() >= 3 && uint8_t(body[body.size() - 3]) == frames::HardStyle)
        return uint8_t(body[body.size() - 1]);
    return frames::kAck;
}

bool Protocol::SendCommandEcho(const QByteArray& body) {
    return commandExchange(body, expectedEcho(body));
}

bool Protocol::SendRaw(const QByteArray& bytes, const std::function<bool()>& stopped) {
    lastAnswer_ = -1;  // nothing answers a raw write
    if (!openPort())
        return false;
    // A stop during the settle: not a byte of it goes out.
    if ((stopped && stopped()) || clock_.interrupted()) {
        closePort();
        return false;
    }
    transport_.purge();
    bool ok = writePaced(bytes);
    transport_.drain();
    // Bytes handed to a transmitter that went away meanwhile did not leave.
    if (!transport_.lostReason().isEmpty()) {
        markLost();
        ok = false;
    }
    closePort();
    return ok;
}

Protocol::BlockResult Protocol::SendBlockCommand(const QByteArray& serial, uint8_t code, int answerMs) {
    return ExchangeBlockFrame(frames::blockFrame(serial, code), code, answerMs);
}

namespace {

// The serial a block frame addresses (its body unescaped: 01, serial, code…).
QByteArray serialOfFrame(const QByteArray& frame) {
    QByteArray body;
    if (frame.size() < 2 || !frames::UnescapeBlock(frame.mid(1, frame.size() - 2), &body))
        return {};
    return body.mid(1, 10);
}

}  // namespace

Protocol::BlockResult Protocol::ExchangeBlockFrame(const QByteArray& frame, uint8_t code, int answerMs) {
    BlockResult result;
    const QByteArray serial = serialOfFrame(frame);
    if (needsSync())
        synchronise();
    waitOutLateBlock(serial);
    if (!openPort())
        return result;
    transport_.purge();
    if (!transport_.write(frame)) {
        markLost();
        closePort();
        return result;
    }
    const int length =
        code == frames::VersionQuery ? frames::kVersionAnswerLength : frames::kBlockAnswerLength;
    const qint64 deadline = clock_.nowMs() + answerMs;
    QByteArray received;
    for (;;) {
        // Stray bytes before the answer's flag are dropped; the answer is
        // the `length` bytes from the flag on.
        const qsizetype flag = received.indexOf(char(frames::kFlag));
        received.remove(0, flag < 0 ? received.size() : flag);
        if (received.size() >= length) {
            const QByteArray answer = received.left(length);
            result.answered = true;
            result.answer = answer;
            const uint8_t status = uint8_t(answer[frames::kBlockStatusByte]);
            switch (code) {
                case frames::FirmwareStart:
                case frames::FirmwareBlock:
                case frames::FirmwareEnd:
                case frames::AnimationBlock:
                    result.accepted = status == 0;
                    break;
                case frames::VersionQuery:
                    result.accepted = status != 0xFF;
                    for (int i = 0; i < 4; ++i)
                        result.version[size_t(i)] = uint8_t(answer[frames::kBlockStatusByte + i]);
                    break;
                default:
                    result.accepted = false;
                    break;
            }
            break;
        }
        if (transport_.bytesAvailable() == 0 &&
            (!transport_.waitForBytes(deadline) || clock_.interrupted())) {
            if (!transport_.lostReason().isEmpty())
                markLost();
            // No whole answer in time: it may still come, and is owed.
            if (!lost() && !clock_.interrupted())
                lateBlock_ = LateBlock{serial, answerMs, length, received};
            break;
        }
        received += readWaiting();
    }
    closePort();
    return result;
}

}  // namespace lc
