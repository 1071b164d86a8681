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
#include <map>

using namespace lc;
using namespace lc::transfer;

namespace {

const QByteArray kServed = "LD010-0006";   // plays the cross: answers everything right
const QByteArray kWrong = "LD010-0007";    // answers every command, with a wrong byte
const QByteArray kSilent = "LD010-0099";   // not on the line at all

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
class StoppingClock : public Clock {
public:
    StoppingClock(CancelToken& token, qint64 stopAt) : token_(token), stopAt_(stopAt) {}
    qint64 nowMs() override { return now_; }
    void sleepMs(qint64 ms) override {
        if (interrupted())
            return;
        if (now_ + ms >= stopAt_) {
            now_ = qMax(now_, stopAt_);
            token_.cancel();
            return;
        }
        now_ += qMax<qint64>(0, ms);
    }
    bool interrupted() const override { return token_.cancelled(); }

private:
    CancelToken& token_;
    qint64 stopAt_;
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
        sender.SendRecord(SendKind::Program, database({QString::fromLatin1(c.first), QString::fromLatin1(kServed)}), &program,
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
            SendKind::Program, database({QString::fromLatin1(kServed), QString::fromLatin1(kSilent)}), &program, "00000-0000");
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
                EXPECT_EQ(s.result, StepResult::Cancelled) << s.serial.toStdString() << ' '
                                                           << stepText(s.kind, s.item).toStdString();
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
