#pragma once

#include "device/clock.h"
#include "device/reporter.h"
#include "device/transport.h"

#include <QByteArray>
#include <array>

namespace lc {

// Protocol timing.
struct Timing {
    int settleMs = 200;           // before each port opening
    int pauseBeforeF0Ms = 5;      // before every 0xF0 byte of the command protocol
    int answerMs = 5000;          // one-byte answers
    int blockAnswerMs = 8000;     // upgrade blocks
    int versionAnswerMs = 5000;   // the version button's query
    // After an attempt that was not answered in time, what arrives for this
    // long still answers that attempt: it is read and thrown away before the
    // next write, so it can never acknowledge a later record.
    int lateAnswerGuardMs = 500;
    // After an upload the cross stores what it received.
    int afterFirmwareMs = 5000;
    int afterAnimationsMs = 7000;
};

// The sender operations shared by every device job: command exchanges with
// one-byte answers, raw writes, block exchanges. One reader judges each
// answer; an exchange ends as soon as its answer is judged.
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
    // Opens, writes the bytes (paced), closes; no answer.
    bool SendRaw(const QByteArray& bytes);
    // A block command without fields (0xE1, 0xE3, 0xE4).
    BlockResult SendBlockCommand(const QByteArray& serial, uint8_t code, int answerMs);
    // Writes a ready frame and waits for its answer frame.
    BlockResult ExchangeBlockFrame(const QByteArray& frame, uint8_t code, int answerMs);

    // Building blocks of exchanges (program sequences use them directly).
    // Waits the settle delay, then opens the port; reports a port error.
    bool openPort();
    void closePort();
    // Writes with a pause before every 0xF0, taken once the bytes before it have left.
    bool writePaced(const QByteArray& bytes);
    // Waits for the first answer chunk and judges its first byte.
    Answer waitAnswer(uint8_t expected);
    // Before writing again in an open sequence: answers still on their way to
    // an attempt that was not answered correctly are drained for the guard
    // time, then everything received is dropped.
    void discardLateAnswers();
    // One attempt of a record in an open sequence: the input dropped (after
    // a failed attempt, the late answers too), the record written, true when
    // the expected answer came.
    bool attemptInSequence(const QByteArray& record, uint8_t expected, int attempt);

    // The byte the last answer began with (-1: none came, or only noise),
    // and the byte that was expected.
    int lastAnswer() const { return lastAnswer_; }
    int lastExpected() const { return lastExpected_; }

    // Status lines of the communication window.
    void reportAccepted();
    void reportRefused();
    // The exchange's line: accepted, refused with the answer, or not answered.
    void reportExchange(const QString& what, bool accepted);

private:
    bool commandExchange(const QByteArray& body, uint8_t expected);

    Transport& transport_;
    Clock& clock_;
    Reporter* reporter_;
    Timing timing_;
    int lastAnswer_ = -1;
    int lastExpected_ = -1;
};

}  // namespace lc
