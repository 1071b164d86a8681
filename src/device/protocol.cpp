#include "device/protocol.h"

#include "device/frames.h"
#include "device/upgrade.h"

namespace lc {

namespace {

// More bytes than a one-byte answer can bring: noise, purged and unanswered.
constexpr int kMaxAnswerChunk = 11;

QByteArray serialOfBody(const QByteArray& body) { return body.mid(frames::kBodyStart.size(), 10); }

// The step a command body stands for, from its code.
StepKind stepOfCode(uint8_t code) {
    switch (code) {
    case frames::Master: return StepKind::Master;
    case frames::Clock: return StepKind::Clock;
    case frames::BrightnessNormal:
    case frames::BrightnessOnDuty: return StepKind::Brightness;
    case frames::Outline: return StepKind::Outline;
    case frames::TemperatureOffset: return StepKind::TemperatureOffset;
    case frames::HardStyle: return StepKind::HardStyle;
    case frames::AllCrosses: return StepKind::AllCrosses;
    case frames::WeeklyHours: return StepKind::Hours;
    case frames::SpecialDays: return StepKind::SpecialDays;
    case frames::SwitchOff: return StepKind::SwitchOff;
    case frames::SwitchOn: return StepKind::SwitchOn;
    default: return StepKind::Clock;
    }
}

}  // namespace

Protocol::Protocol(Transport& transport, Clock& clock, Reporter* reporter, Timing timing)
    : transport_(transport), clock_(clock), reporter_(reporter), timing_(timing) {}

void Protocol::markLost() {
    if (!lost_.isEmpty())
        return;
    lost_ = transport_.lostReason();
    if (lost_.isEmpty())
        lost_ = QStringLiteral("the transmitter no longer takes bytes");
}

bool Protocol::openPort() {
    if (lost())
        return false;
    clock_.sleepMs(timing_.settleMs);
    QString error;
    if (transport_.open(&error)) {
        opened_ = true;
        return true;
    }
    if (opened_) {
        // It opened before: the transmitter went away during the job.
        lost_ = error;
        return false;
    }
    if (reporter_)
        reporter_->portError(error);
    return false;
}

void Protocol::closePort() { transport_.close(); }

bool Protocol::writePaced(const QByteArray& bytes) {
    lastAnswer_ = -1;  // a new exchange: the previous answer says nothing of it
    if (lost())
        return false;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype f0 = bytes.indexOf(char(frames::kPacedByte), start);
        const qsizetype end = f0 == start ? start + 1 : (f0 < 0 ? bytes.size() : f0);
        if (f0 == start) {
            // The pause must exist on the wire: let the earlier bytes leave first.
            transport_.drain();
            clock_.sleepMs(timing_.pauseBeforeF0Ms);
        }
        if (!transport_.write(bytes.mid(start, end - start))) {
            markLost();
            return false;
        }
        start = end;
    }
    return true;
}

bool Protocol::dropThroughFrame(QByteArray* buffer) {
    const qsizetype at = buffer->indexOf(char(frames::kFlag));
    if (at < 0) {
        buffer->clear();  // answers owed from before: dropped
        return false;
    }
    buffer->remove(0, at);
    if (buffer->size() < frames::kVersionAnswerLength)
        return false;
    buffer->remove(0, frames::kVersionAnswerLength);
    return true;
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
            chunk += transport_.read(transport_.bytesAvailable());
            passed = dropThroughFrame(&chunk);
        }
        unsynced_.erase(serial);
        while (chunk.isEmpty()) {
            if (!more())
                return Answer::Timeout;
            chunk = transport_.read(transport_.bytesAvailable());
        }
    } else {
        if (!more())
            return Answer::Timeout;
        const int waiting = transport_.bytesAvailable();
        if (waiting > kMaxAnswerChunk) {
            transport_.purge();
            return Answer::Overflow;
        }
        chunk = transport_.read(waiting);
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
                buffer += transport_.read(transport_.bytesAvailable());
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
    if (!writePaced(record))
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
    if (reporter_) {
        reporter_->status(ExchangeStatus::Refused);
        reporter_->failurePanel();
    }
}

StepOutcome Protocol::stepOutcome(const QString& serial, StepKind kind, int item, bool accepted) const {
    StepOutcome o;
    o.serial = serial;
    o.kind = kind;
    o.item = item;
    if (accepted) {
        o.result = StepResult::Accepted;
    } else if (lost()) {
        o.result = StepResult::Lost;
        o.detail = lost_;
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
    if (reporter_)
        reporter_->step(step);
}

bool Protocol::commandExchange(const QByteArray& body, uint8_t expected) {
    const QByteArray serial = serialOfBody(body);
    const StepKind kind = stepOfCode(body.size() > 12 ? uint8_t(body[12]) : 0);
    if (needsSync())
        synchronise();
    bool ok = false;
    if (openPort()) {
        if (!unsynced_.count(serial))
            transport_.purge();
        const bool written = writePaced(frames::kOpener + body + frames::kEnd);
        if (reporter_)
            reporter_->progress(100);
        ok = written && waitAnswer(expected, serial) == Answer::Match;
        if (!ok && !lost() && !unsynced_.count(serial))
            owe(serial);
        closePort();
    } else {
        lastAnswer_ = -1;
    }
    if (ok)
        reportAccepted();
    else
        reportRefused();
    recordStep(stepOutcome(QString::fromLatin1(serial), kind, 0, ok));
    return ok;
}

bool Protocol::SendCommand(const QByteArray& body) { return commandExchange(body, frames::kAck); }

uint8_t Protocol::expectedEcho(const QByteArray& body) {
    if (body.size() >= 3 && uint8_t(body[body.size() - 3]) == frames::HardStyle)
        return uint8_t(body[body.size() - 1]);
    return frames::kAck;
}

bool Protocol::SendCommandEcho(const QByteArray& body) { return commandExchange(body, expectedEcho(body)); }

bool Protocol::SendRaw(const QByteArray& bytes) {
    if (!openPort())
        return false;
    transport_.purge();
    const bool ok = writePaced(bytes);
    transport_.drain();
    closePort();
    return ok;
}

Protocol::BlockResult Protocol::SendBlockCommand(const QByteArray& serial, uint8_t code, int answerMs) {
    return ExchangeBlockFrame(frames::blockFrame(serial, code), code, answerMs);
}

Protocol::BlockResult Protocol::ExchangeBlockFrame(const QByteArray& frame, uint8_t code, int answerMs) {
    BlockResult result;
    if (!openPort())
        return result;
    transport_.purge();
    if (!transport_.write(frame)) {
        markLost();
        closePort();
        return result;
    }
    const int length = code == frames::VersionQuery ? frames::kVersionAnswerLength : frames::kBlockAnswerLength;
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
            case frames::AnimationBlock: result.accepted = status == 0; break;
            case frames::VersionQuery:
                result.accepted = status != 0xFF;
                for (int i = 0; i < 4; ++i)
                    result.version[size_t(i)] = uint8_t(answer[frames::kBlockStatusByte + i]);
                break;
            default: result.accepted = false; break;
            }
            break;
        }
        if (transport_.bytesAvailable() == 0 && (!transport_.waitForBytes(deadline) || clock_.interrupted())) {
            if (!transport_.lostReason().isEmpty())
                markLost();
            break;  // no answer in time
        }
        received += transport_.read(transport_.bytesAvailable());
    }
    closePort();
    return result;
}

}  // namespace lc
