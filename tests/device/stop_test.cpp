// SPDX-License-Identifier: GPL-3.0-or-later
// A send that cannot go on for one cross goes on for the others, and the
// operator can stop any send: a cross that answers nothing is given up
// after two silent steps (one that answers, even wrongly, keeps its
// attempts), and a stop ends the send at once with every step not done
// recorded as cancelled and nothing half-sent.

#include "device/frames.h"
#include "device/transfer.h"
#include "sim/virtual_cross.h"
#include "support/qt_print.h"
#include "support/scripted_transport.h"

#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <optional>

using namespace lc;
using namespace lc::transfer;

namespace {

const QByteArray kServed = "LD010-0006";  // plays the cross: answers everything right
const QByteArray kWrong = "LD010-0007";   // answers every command, with a wrong byte
const QByteArray kSilent = "LD010-0099";  // not on the line at all

// The crosses of the line, answering in 30 ms: the served one as a cross
// does, the wrong one with 0x01 to every command body (and its version to
// the version query, as a cross does), the silent one never.
struct Line {
    VirtualCross cross{{kServed}};
    std::optional<std::pair<qint64, QByteArray>> respond(const QByteArray& written) {
        const std::vector<VirtualCross::Reply> replies = cross.feed(written);
        if (!replies.empty())
            return std::make_pair(qint64(30), replies.front().bytes);
        if (written.contains(frames::kBodyStart + kWrong))
            return std::make_pair(qint64(30), QByteArray("\x01", 1));
        if (written == frames::blockFrame(kWrong, frames::VersionQuery)) {
            QByteArray version(frames::kVersionAnswerLength, '\0');
            version[0] = char(frames::kFlag);
            version.replace(15, 4, QByteArray::fromHex("15010102"));
            return std::make_pair(qint64(30), version);
        }
        return std::nullopt;
    }
};

ProgramItem dateItem() {
    ProgramItem it;
    it.nameint = kind::Date;
    it.inmodeint = it.outmodeint = 1;
    return it;
}

SendDatabase database(const QStringList& targets) {
    SendDatabase db;
    db.Number = targets;
    db.Brightness = QByteArray::fromHex("DC30FF27");
    db.Timeness = QByteArray(112, '1');
    db.TimeStop = db.TimeStart = "2400";
    return db;
}

ProgramToSend threeItems() {
    ProgramToSend p;
    p.items = {dateItem(), dateItem(), dateItem()};
    return p;
}

// Virtual time, and an operator who presses Stop once it reaches `stopAt`:
// the job's token is cancelled and every wait ends there.
// With `interrupts` false the stop only asks for none of the steps to come:
// the wait under way runs to its end.
class StoppingClock : public Clock {
public:
    StoppingClock(CancelToken& token, qint64 stopAt, bool interrupts = true)
        : token_(token), stopAt_(stopAt), interrupts_(interrupts) {}
    qint64 nowMs() override { return now_; }
    void sleepMs(qint64 ms) override {
        if (interrupted())
            return;
        if (now_ + ms >= stopAt_ && !token_.cancelled()) {
            token_.cancel();
            if (interrupts_) {
                now_ = qMax(now_, stopAt_);
                return;
            }
        }
        now_ += qMax<qint64>(0, ms);
    }
    bool interrupted() const override { return interrupts_ && token_.cancelled(); }

private:
    CancelToken& token_;
    qint64 stopAt_;
    bool interrupts_;
    qint64 now_ = 0;
};

}  // namespace

// Two crosses and a three-item program: one that never answers costs two
// steps, not minutes; one that answers wrongly is still tried every step.
TEST(SilentCross, IsGivenUpAfterTwoSilentStepsAndTheOtherCrossesGoOn) {
    const struct {
        QByteArray first;
        bool givenUp;
    } cases[] = {{kSilent, true}, {kWrong, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first.toStdString());
        VirtualClock clock;
        test::ScriptedTransport port(clock);
        Line line;
        port.responder = [&](const QByteArray& w) { return line.respond(w); };
        Protocol protocol(port, clock);
        ProgramSender sender(protocol);
        const ProgramToSend program = threeItems();
        sender.SendRecord(SendKind::Program,
                          database({QString::fromLatin1(c.first), QString::fromLatin1(kServed)}), &program,
                          "00000-0000");
        std::map<StepResult, int> first;
        int skippedOutOfReach = 0, served = 0, servedAccepted = 0;
        for (const StepOutcome& s : sender.outcome().steps) {
            if (s.serial == QString::fromLatin1(c.first)) {
                ++first[s.result];
                skippedOutOfReach += s.result == StepResult::Skipped && s.detail == kOutOfReach;
            } else {
                ++served;
                servedAccepted += s.accepted();
            }
        }
        // Every planned step of both crosses is in the outcome: master,
        // clock, brightness, three periods, three items, the display start.
        EXPECT_EQ(first[StepResult::NotAnswered] + first[StepResult::Refused] + first[StepResult::Skipped] +
                      first[StepResult::Accepted],
                  10);
        // The display start goes out to every cross within reach: all it can take.
        EXPECT_EQ(first[StepResult::Accepted], c.givenUp ? 0 : 1);
        EXPECT_EQ(served, 10);
        EXPECT_EQ(servedAccepted, 10);
        if (c.givenUp) {
            EXPECT_EQ(first[StepResult::NotAnswered], 2);  // master, clock
            EXPECT_EQ(skippedOutOfReach, 8);
            EXPECT_LT(clock.nowMs(), 45000);
            std::cout << "a silent cross of two, three items: " << clock.nowMs() << " ms of line time\n";
        } else {
            EXPECT_EQ(skippedOutOfReach, 0);
            EXPECT_GE(first[StepResult::Refused], 3);  // master, clock, brightness at least
        }
    }
}

// Stop pressed while the line waits for a silent cross: the send ends then,
// the step under way and every later one are cancelled, and nothing more
// goes out ("Startdisplay" included).
TEST(Stop, EndsTheSendAtOnceAndRecordsWhatWasNotDoneAsCancelled) {
    for (const qint64 stopAt : {2000, 12000}) {
        SCOPED_TRACE(stopAt);
        CancelToken token;
        StoppingClock clock(token, stopAt);
        test::ScriptedTransport port(clock);
        Line line;
        port.responder = [&](const QByteArray& w) { return line.respond(w); };
        Protocol protocol(port, clock);
        ProgramSender sender(protocol, &token);
        const ProgramToSend program = threeItems();
        const bool all = sender.SendRecord(
            SendKind::Program, database({QString::fromLatin1(kServed), QString::fromLatin1(kSilent)}),
            &program, "00000-0000");
        EXPECT_FALSE(all);
        EXPECT_LE(clock.nowMs(), stopAt + 10);
        // Nothing was written after the stop.
        for (const test::ScriptedTransport::Event& e : port.events)
            if (e.kind == test::ScriptedTransport::Event::Write) {
                EXPECT_LE(e.at, stopAt);
            }
        EXPECT_FALSE(port.written().contains("Startdisplay"));
        int cancelled = 0, total = 0;
        bool afterStop = false;
        for (const StepOutcome& s : sender.outcome().steps) {
            ++total;
            if (s.result == StepResult::Cancelled)
                afterStop = true;
            if (afterStop) {
                EXPECT_EQ(s.result, StepResult::Cancelled)
                    << s.serial.toStdString() << ' ' << stepText(s.kind, s.item).toStdString();
            }
            cancelled += s.result == StepResult::Cancelled;
        }
        EXPECT_EQ(total, 20);  // every planned step is accounted for
        EXPECT_GE(cancelled, 1);
        EXPECT_TRUE(sender.outcome().stopped());
    }
}

// A stop in the middle of a record's paced bytes (in the pause before an
// 0xF0): the rest of it never goes out, and the write says so.
TEST(Stop, ARecordCutByAStopGoesNoFurther) {
    CancelToken token;
    StoppingClock clock(token, 3);  // inside the first 5 ms pause
    test::ScriptedTransport port(clock);
    Protocol protocol(port, clock);
    ASSERT_TRUE(port.open(nullptr));
    EXPECT_FALSE(protocol.writePaced(QByteArray::fromHex("11F022F033")));
    EXPECT_EQ(port.written(), QByteArray::fromHex("11"));
    EXPECT_FALSE(protocol.lost());  // stopped, not a lost transmitter
}

namespace {

// One cross on a slow link: it takes each body as it arrives, and its answer
// comes a second later (later still when it is told to be late). The log is the line's own account of every
// answer it gave: what it answered and when that had been written. It is the oracle of what the cross took
// and of what the sender could know.
struct SlowLine {
    static constexpr qint64 kAnswerMs = 1000;
    struct Answered {
        qint64 writtenAt;
        QString step;  // "master", "clock", …, "item 2", or "sync" for a version query
    };
    explicit SlowLine(Clock& c) : clock(c) {}
    Clock& clock;
    VirtualCross cross{{kServed}};
    std::vector<Answered> log;
    QByteArray sinceLastAnswer;

    std::optional<std::pair<qint64, QByteArray>> respond(const QByteArray& written) {
        sinceLastAnswer += written;
        const std::vector<VirtualCross::Reply> replies = cross.feed(written);
        if (replies.empty())
            return std::nullopt;
        log.push_back({clock.nowMs(), stepOfWrite(written)});
        sinceLastAnswer.clear();
        return std::make_pair(kAnswerMs + replies.front().delayMs, replies.front().bytes);
    }
    // The step a body is, by its code on the wire (an item by its number).
    QString stepOfWrite(const QByteArray& written) const {
        if (written.startsWith(char(frames::kFlag)))
            return QStringLiteral("sync");
        const qsizetype at = sinceLastAnswer.lastIndexOf(frames::kBodyStart + kServed);
        if (at < 0 || at + 12 >= sinceLastAnswer.size())
            return {};
        switch (uint8_t(sinceLastAnswer[at + 12])) {
            case 0xA0:
                return QStringLiteral("master");
            case 0xDA:
                return QStringLiteral("clock");
            case 0xDC:
                return QStringLiteral("brightness");
            case 0xDB:
                return QStringLiteral("hours");
            case 0xA5:
                return QStringLiteral("switch-off");
            case 0xA6:
                return QStringLiteral("switch-on");
            default:
                return QStringLiteral("item %1").arg(uint8_t(sinceLastAnswer[at + 12]));
        }
    }
    // Whether the cross holds what the step carries.
    bool holds(const QString& step) const {
        const CrossState s = cross.state(kServed);
        if (step == u"master")
            return !s.master.isEmpty();
        if (step == u"clock")
            return !s.clock.isEmpty();
        if (step == u"brightness")
            return !s.brightness.isEmpty();
        if (step == u"hours")
            return !s.weeklyHours.isEmpty();
        if (step == u"switch-off")
            return !s.switchOff.isEmpty();
        if (step == u"switch-on")
            return !s.switchOn.isEmpty();
        return s.items.count(step.section(u' ', 1).toInt()) > 0;
    }
};

QString stepName(const StepOutcome& s) {
    return s.kind == StepKind::Item ? QStringLiteral("item %1").arg(s.item) : stepCode(s.kind);
}

struct StoppedSend {
    Outcome outcome;
    std::vector<SlowLine::Answered> log;
    QByteArray written;
    std::map<QString, bool> held;  // by step: whether the cross holds it
};

// A program of a date and a time to the slow cross, stopped when the line's
// clock reaches `stopAt` (never for the largest time).
StoppedSend sendToTheSlowCross(qint64 stopAt, const char* faults, bool interrupts = true) {
    CancelToken token;
    StoppingClock clock(token, stopAt, interrupts);
    test::ScriptedTransport port(clock);
    SlowLine line(clock);
    std::vector<Fault> parsed;
    QString error;
    EXPECT_TRUE(parseFaults(QString::fromLatin1(faults), &parsed, &error)) << error.toStdString();
    line.cross.setFaults(parsed);
    port.responder = [&](const QByteArray& w) { return line.respond(w); };
    Protocol protocol(port, clock);
    ProgramSender sender(protocol, &token);
    ProgramToSend program;
    ProgramItem time = dateItem();
    time.nameint = kind::Heure;
    program.items = {dateItem(), time};
    sender.SendRecord(SendKind::Program, database({QString::fromLatin1(kServed)}), &program, "00000-0000");
    StoppedSend out{sender.outcome(), line.log, port.written(), {}};
    for (const char* step :
         {"master", "clock", "brightness", "hours", "switch-off", "switch-on", "item 1", "item 2"})
        out.held[QString::fromLatin1(step)] = line.holds(QString::fromLatin1(step));
    return out;
}

}  // namespace

// Stop at every point a step can be at: in the settle before its port
// opens, while its answer is on its way, a millisecond before and at the
// moment that answer comes, and while a cross that owes an answer is
// resynchronised before it. The step under way is cancelled, whatever the
// cross took of it, unless its answer came: then it is accepted. The steps
// before keep how they ended; those after are cancelled; nothing goes out
// after the stop. The line's log says when each answer came.
TEST(Stop, TheStepUnderWayIsCancelledUnlessItsAnswerCameAtEveryPointOfTheJob) {
    enum Point {
        Settle,
        Waiting,
        JustBeforeTheAnswer,
        AtTheAnswer,
        Resynchronising,
        WaitedOut,
        BeforeTheClosingStep
    };
    const char* const pointNames[] = {
        "in the settle",   "waiting",    "1 ms before the answer",           "at the answer",
        "resynchronising", "waited out", "in the settle after the last item"};
    constexpr StepResult kAccepted = StepResult::Accepted, kCancelled = StepResult::Cancelled;
    const struct {
        const char* step;
        Point point;
        const char* faults;  // of the line: what makes a resynchronisation, a late answer
        StepResult underWay;
        bool partial;  // the cross is left with part of the program
    } cases[] = {
        {"master", Settle, "", kCancelled, false},
        {"master", Waiting, "", kCancelled, false},
        {"master", JustBeforeTheAnswer, "", kCancelled, false},
        {"master", AtTheAnswer, "", kAccepted, false},
        {"clock", Waiting, "", kCancelled, false},
        {"clock", Resynchronising, "never@code=A0", kCancelled, false},
        {"brightness", Waiting, "", kCancelled, false},
        {"brightness", Resynchronising, "never@code=DA", kCancelled, false},
        {"hours", Settle, "", kCancelled, false},
        {"hours", Waiting, "", kCancelled, false},
        {"hours", JustBeforeTheAnswer, "", kCancelled, false},
        {"hours", AtTheAnswer, "", kAccepted, false},
        {"hours", Resynchronising, "never@code=DC", kCancelled, false},
        {"switch-on", Waiting, "", kCancelled, false},
        {"item 1", Settle, "", kCancelled, false},
        {"item 1", Waiting, "", kCancelled, true},
        {"item 1", JustBeforeTheAnswer, "", kCancelled, true},
        {"item 1", AtTheAnswer, "", kAccepted, true},
        {"item 2", Waiting, "", kCancelled, true},
        {"item 2", Resynchronising, "attempt:2@item=1", kCancelled, true},
        {"item 2", AtTheAnswer, "", kAccepted, false},  // the last answer: the closing step is not begun
        {"start-display", BeforeTheClosingStep, "", kCancelled, false},
        // A stop that lets the wait under way run out: an answer that comes
        // in its window is taken; one that does not leaves it cancelled.
        {"hours", WaitedOut, "", kAccepted, false},
        {"hours", WaitedOut, "late:5000@code=DB", kCancelled, false},
        {"item 1", WaitedOut, "", kAccepted, true},
        {"item 1", WaitedOut, "late:5000@item=1", kCancelled, true},
    };
    constexpr qint64 kNever = std::numeric_limits<qint64>::max() / 2;
    for (const auto& c : cases) {
        const QString step = QString::fromLatin1(c.step);
        SCOPED_TRACE(c.step + std::string(", ") + pointNames[c.point] + " " + c.faults);
        const StoppedSend whole = sendToTheSlowCross(kNever, c.faults);
        // When the line was written what it answered first of the step, and
        // the resynchronisation just before it.
        // The closing step is answered by nothing: it comes after the last item.
        const QString answered = c.point == BeforeTheClosingStep ? QStringLiteral("item 2") : step;
        qint64 writtenAt = -1, syncAt = -1;
        for (size_t i = 0; i < whole.log.size() && writtenAt < 0; ++i)
            if (whole.log[i].step == answered) {
                writtenAt = whole.log[i].writtenAt;
                if (i > 0 && whole.log[i - 1].step == u"sync")
                    syncAt = whole.log[i - 1].writtenAt;
            }
        ASSERT_GE(writtenAt, 0);
        qint64 stopAt = 0;
        switch (c.point) {
            case Settle:
                stopAt = writtenAt - 100;
                break;  // the settle is 200 ms
            case Waiting:
            case WaitedOut:
                stopAt = writtenAt + SlowLine::kAnswerMs / 2;
                break;
            case JustBeforeTheAnswer:
                stopAt = writtenAt + SlowLine::kAnswerMs - 1;
                break;
            case AtTheAnswer:
                stopAt = writtenAt + SlowLine::kAnswerMs;
                break;
            case Resynchronising:
                ASSERT_GE(syncAt, 0);
                stopAt = syncAt + SlowLine::kAnswerMs / 2;
                break;
            case BeforeTheClosingStep:
                stopAt = writtenAt + SlowLine::kAnswerMs + 100;
                break;
        }
        if (c.point == BeforeTheClosingStep) {
            // Unstopped, the closing bytes go out at the end of that settle.
            ASSERT_TRUE(whole.written.endsWith("Startdisplay"));
        }
        const StoppedSend stopped = sendToTheSlowCross(stopAt, c.faults, c.point != WaitedOut);
        // What the cross took of the step under way.
        if (stopped.held.count(step)) {
            EXPECT_EQ(stopped.held.at(step), c.point != Settle && c.point != Resynchronising);
        }
        // Every planned step is accounted for: those before as they ended,
        // the one under way as its answer came or not, the rest cancelled.
        ASSERT_EQ(stopped.outcome.steps.size(), whole.outcome.steps.size());
        bool reached = false;
        for (size_t i = 0; i < stopped.outcome.steps.size(); ++i) {
            const StepOutcome& s = stopped.outcome.steps[i];
            const QString name = stepName(s);
            ASSERT_EQ(name, stepName(whole.outcome.steps[i]));
            const bool underWay = !reached && name == step;
            const StepResult expected = underWay  ? c.underWay
                                        : reached ? kCancelled
                                                  : whole.outcome.steps[i].result;
            EXPECT_EQ(resultCode(s.result), resultCode(expected)) << name.toStdString();
            // Cancelled once its bytes had gone out: the record says the cross may have taken it.
            if (underWay) {
                EXPECT_EQ(s.detail == kInFlight,
                          expected == kCancelled && stopped.held.count(step) && stopped.held.at(step));
            } else if (s.result == kCancelled) {
                EXPECT_TRUE(s.detail.isEmpty()) << name.toStdString();
            }
            reached = reached || underWay;
        }
        EXPECT_EQ(stopped.outcome.partialPrograms(),
                  c.partial ? QStringList{QString::fromLatin1(kServed)} : QStringList{});
        EXPECT_FALSE(stopped.written.contains("Startdisplay"));
    }
}
