#include "device/protocol.h"

#include "device/frames.h"

namespace lc {

namespace {

// More bytes than a one-byte answer can bring: noise, purged and unanswered.
constexpr int kMaxAnswerChunk = 11;

// "LD010-0006 DA": the addressed cross and the command code of a body or block frame.
QString describe(const QByteArray& b, bool block) {
    const int serialAt = 2;
    QByteArray raw = b;
    if (block) {
        QByteArray plain;
        frames::UnescapeBlock(b.mid(1, b.size() - 2), &plain);
        raw = QByteArray(1, '\0') + plain;
    }
    if (raw.size() < serialAt + 11)
        return QString::fromLatin1(raw.toHex(' ')).toUpper();
    return QString::fromLatin1(raw.mid(serialAt, 10)) + u' ' +
           QStringLiteral("%1").arg(uint8_t(raw[serialAt + 10]), 2, 16, QLatin1Char('0')).toUpper();
}

}  // namespace

Protocol::Protocol(Transport& transport, Clock& clock, Reporter* reporter, Timing timing)
    : transport_(transport), clock_(clock), reporter_(reporter), timing_(timing) {}

bool Protocol::openPort() {
    clock_.sleepMs(timing_.settleMs);
    QString error;
    if (transport_.open(&error))
        return true;
    if (reporter_)
        reporter_->portError(error);
    return false;
}

void Protocol::closePort() { transport_.close(); }

bool Protocol::writePaced(const QByteArray& bytes) {
    lastAnswer_ = -1;  // a new exchange: the previous answer says nothing of it
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype f0 = bytes.indexOf(char(frames::kPacedByte), start);
        if (f0 == start) {
            // The pause must exist on the wire: let the earlier bytes leave first.
            transport_.drain();
            clock_.sleepMs(timing_.pauseBeforeF0Ms);
            if (!transport_.write(bytes.mid(start, 1)))
                return false;
            ++start;
            continue;
        }
        const qsizetype end = f0 < 0 ? bytes.size() : f0;
        if (!transport_.write(bytes.mid(start, end - start)))
            return false;
        start = end;
    }
    return true;
}

Protocol::Answer Protocol::waitAnswer(uint8_t expected) {
    lastExpected_ = expected;
    lastAnswer_ = -1;
    const qint64 deadline = clock_.nowMs() + timing_.answerMs;
    if (transport_.bytesAvailable() == 0 && !transport_.waitForBytes(deadline))
        return Answer::Timeout;
    const int waiting = transport_.bytesAvailable();
    if (waiting > kMaxAnswerChunk) {
        transport_.purge();
        return Answer::Overflow;
    }
    const QByteArray chunk = transport_.read(waiting);
    if (chunk.isEmpty())
        return Answer::Timeout;
    lastAnswer_ = uint8_t(chunk[0]);
    return uint8_t(chunk[0]) == expected ? Answer::Match : Answer::Mismatch;
}

void Protocol::reportExchange(const QString& what, bool accepted) {
    if (!reporter_)
        return;
    if (!accepted && lastAnswer_ >= 0)
        reporter_->refused(what, lastAnswer_, lastExpected_);
    else
        reporter_->exchange(what, accepted);
}

void Protocol::discardLateAnswers() {
    const qint64 until = clock_.nowMs() + timing_.lateAnswerGuardMs;
    transport_.purge();
    while (!clock_.interrupted() && transport_.waitForBytes(until))
        transport_.purge();
    transport_.purge();
}

bool Protocol::attemptInSequence(const QByteArray& record, uint8_t expected, int attempt) {
    if (attempt > 1)
        discardLateAnswers();
    else
        transport_.purge();
    writePaced(record);
    return waitAnswer(expected) == Answer::Match;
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

bool Protocol::commandExchange(const QByteArray& body, uint8_t expected) {
    if (!openPort())
        return false;
    transport_.purge();
    const bool written = writePaced(frames::kOpener + body + frames::kEnd);
    if (reporter_)
        reporter_->progress(100);
    const bool ok = written && waitAnswer(expected) == Answer::Match;
    closePort();
    if (ok)
        reportAccepted();
    else
        reportRefused();
    reportExchange(describe(body, false), ok);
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
    transport_.write(frame);
    const int length = code == frames::VersionQuery ? frames::kVersionAnswerLength : frames::kBlockAnswerLength;
    const qint64 deadline = clock_.nowMs() + answerMs;
    for (;;) {
        if (transport_.bytesAvailable() >= length) {
            const QByteArray answer = transport_.read(length);
            if (uint8_t(answer[0]) != frames::kFlag)
                continue;  // not an answer frame: thrown away, the wait goes on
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
        if (!transport_.waitForBytes(deadline) || clock_.interrupted())
            break;  // no answer in time
    }
    closePort();
    if (reporter_)
        reporter_->exchange(describe(frame, true), result.accepted);
    return result;
}

}  // namespace lc
