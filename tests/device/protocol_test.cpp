// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/protocol.h"
#include "device/clock.h"
#include "device/frames.h"
#include "support/qt_print.h"
#include "support/scripted_transport.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <algorithm>
#include <chrono>
#include <vector>

using namespace lc;
using lc::test::RecordingReporter;
using lc::test::ScriptedTransport;
using Ev = ScriptedTransport::Event;

namespace {

struct Rig {
    VirtualClock clock;
    ScriptedTransport port{clock};
    RecordingReporter report;
    Protocol protocol{port, clock, &report};
};

const QByteArray kBody = frames::commandBody("LD010-0006", 0xE0, QByteArray::fromHex("0101"));

}  // namespace

TEST(Protocol, CommandExchangeWritesTheFrameAfterTheSettleAndEndsOnTheAnswer) {
    Rig r;
    r.port.answer(QByteArray::fromHex("AA0000"), 40);
    EXPECT_TRUE(r.protocol.SendCommand(kBody));
    EXPECT_EQ(r.port.written(), QByteArray::fromHex("55FF55") + kBody + QByteArray::fromHex("FF28"));
    ASSERT_EQ(r.port.events.front().kind, Ev::Open);
    EXPECT_EQ(r.port.events.front().at, 200);  // settle before the open
    // The exchange ends when the answer is judged, not after the 5 s window.
    EXPECT_EQ(r.clock.nowMs(), 240);
    EXPECT_EQ(r.port.events.back().kind, Ev::Close);
    EXPECT_EQ(r.report.statuses, std::vector<ExchangeStatus>{ExchangeStatus::Accepted});
    EXPECT_EQ(r.report.failurePanels, 0);
}

// The port checked at a job's start: the first exchange's settle runs from
// then, so the work between (the program's pictures, recording the send)
// does not add to it; the settle of every later exchange is whole.
TEST(Protocol, TheFirstSettleRunsFromThePortCheck) {
    for (const qint64 work : {0, 150, 200, 450}) {
        Rig r;
        ASSERT_TRUE(r.protocol.checkPort());
        r.clock.sleepMs(work);
        ASSERT_TRUE(r.protocol.checkPort());  // checked again: nothing opens, the settle goes on
        r.port.answer(QByteArray::fromHex("AA"), 10);
        r.port.answer(QByteArray::fromHex("AA"), 10);
        ASSERT_TRUE(r.protocol.SendCommand(kBody));
        const qint64 firstClose = r.clock.nowMs();
        ASSERT_TRUE(r.protocol.SendCommand(kBody));
        std::vector<qint64> opens;
        for (const ScriptedTransport::Event& e : r.port.events)
            if (e.kind == Ev::Open)
                opens.push_back(e.at);
        ASSERT_EQ(opens.size(), 3u) << work;
        EXPECT_EQ(opens[0], 0) << work;  // the check itself
        EXPECT_EQ(opens[1], std::max<qint64>(200, work)) << work;
        EXPECT_EQ(opens[2], firstClose + 200) << work;
    }
}

TEST(Protocol, AnswerRules) {
    struct Case {
        const char* answer;  // hex; empty = silence
        bool accepted;
        qint64 endsAt;
        StepResult result;  // as the outcome keeps it
        int byte;           // the answer it keeps (-1: none)
    } cases[] = {
        {"AA", true, 210, StepResult::Accepted, -1},
        {"AA0000", true, 210, StepResult::Accepted, -1},
        {"AA00000000000000000000", true, 210, StepResult::Accepted,
         -1},  // 11 bytes: still judged by the first
        {"AA0000000000000000000000", false, 210, StepResult::NotAnswered,
         -1},                                             // 12 bytes: purged, unanswered
        {"55AA", false, 210, StepResult::Refused, 0x55},  // judged by the first byte only
        {"00", false, 210, StepResult::Refused, 0x00},    // a zero byte is an answer too
        {"", false, 5200, StepResult::NotAnswered, -1},   // nothing within 5000 ms
    };
    for (const Case& c : cases) {
        Rig r;
        if (*c.answer)
            r.port.answer(QByteArray::fromHex(c.answer), 10);
        EXPECT_EQ(r.protocol.SendCommand(kBody), c.accepted) << c.answer;
        EXPECT_EQ(r.clock.nowMs(), c.endsAt) << c.answer;
        if (!c.accepted) {
            EXPECT_EQ(r.report.statuses.back(), ExchangeStatus::Refused);
            EXPECT_EQ(r.report.failurePanels, 1);
        }
        ASSERT_FALSE(r.protocol.outcome().steps.empty()) << c.answer;
        const StepOutcome& step = r.protocol.outcome().steps.back();
        EXPECT_EQ(step.result, c.result) << c.answer;
        EXPECT_EQ(step.answer, c.byte) << c.answer;
    }
}

TEST(Protocol, EchoRule) {
    EXPECT_EQ(Protocol::expectedEcho(frames::commandBody("LD010-0006", 0xA3, QByteArray::fromHex("0202"))),
              0x02);
    EXPECT_EQ(Protocol::expectedEcho(frames::commandBody("LD010-0006", 0xE0, QByteArray::fromHex("0101"))),
              0xAA);
    for (const char* answer : {"AA", "02"}) {
        Rig r;
        r.port.answer(QByteArray::fromHex(answer));
        EXPECT_EQ(
            r.protocol.SendCommandEcho(frames::commandBody("LD010-0006", 0xA3, QByteArray::fromHex("0202"))),
            QByteArray(answer) == "02")
            << answer;
    }
}

TEST(Protocol, PauseBeforeEachF0OnlyAfterTheEarlierBytesLeft) {
    Rig r;
    r.port.answer(QByteArray::fromHex("AA"));
    const QByteArray body = frames::commandBody("LD010-0006", 0xDA, QByteArray::fromHex("01F002F0F003"));
    ASSERT_TRUE(r.protocol.SendCommand(body));
    EXPECT_EQ(r.port.written(), QByteArray::fromHex("55FF55") + body + QByteArray::fromHex("FF28"));
    int pauses = 0;
    for (size_t i = 0; i < r.port.events.size(); ++i) {
        const Ev& e = r.port.events[i];
        if (e.kind != Ev::Write)
            continue;
        if (e.bytes.startsWith(char(0xF0))) {
            ASSERT_EQ(e.bytes.size(), 1);
            ASSERT_GE(i, 1u);
            EXPECT_EQ(r.port.events[i - 1].kind, Ev::Drain);
            EXPECT_EQ(e.at - r.port.events[i - 1].at, 5);
            ++pauses;
        } else {
            EXPECT_FALSE(e.bytes.contains(char(0xF0)));
        }
    }
    EXPECT_EQ(pauses, 3);
    EXPECT_EQ(r.port.count(Ev::Drain), 3);
}

TEST(Protocol, PortThatCannotBeOpenedIsReportedAndNothingIsWritten) {
    Rig r;
    r.port.failOpen = true;
    EXPECT_FALSE(r.protocol.SendCommand(kBody));
    ASSERT_EQ(r.report.portErrors.size(), 1u);
    EXPECT_EQ(r.report.portErrors[0].systemText, "no such port");
    EXPECT_TRUE(r.port.written().isEmpty());
}

TEST(Protocol, BlockAnswers) {
    auto frame = [](uint8_t first, uint8_t status, int length = 19) {
        QByteArray a(length, '\0');
        a[0] = char(first);
        a[15] = char(status);
        return a;
    };
    {
        Rig r;  // a first frame starting 0x55 is thrown away, the next is judged
        r.port.answer(frame(0x55, 0));
        r.port.answer(frame(0x7E, 0), 30);
        EXPECT_TRUE(r.protocol.SendBlockCommand("LD010-0006", 0xE1, 8000).accepted);
    }
    {
        Rig r;  // status 1 refuses
        r.port.answer(frame(0x7E, 1));
        const auto res = r.protocol.SendBlockCommand("LD010-0006", 0xE3, 8000);
        EXPECT_TRUE(res.answered);
        EXPECT_FALSE(res.accepted);
    }
    {
        Rig r;  // version query: 20 bytes, accepted unless byte 15 is FF
        QByteArray v = frame(0x7E, 0x15, 20);
        v[16] = 0x01;
        v[17] = 0x01;
        v[18] = 0x02;
        r.port.answer(v);
        const auto res = r.protocol.SendBlockCommand("LD010-0006", 0xE4, 5000);
        EXPECT_TRUE(res.accepted);
        EXPECT_EQ(res.version, (std::array<uint8_t, 4>{0x15, 0x01, 0x01, 0x02}));
        Rig r2;
        r2.port.answer(frame(0x7E, 0xFF, 20));
        EXPECT_FALSE(r2.protocol.SendBlockCommand("LD010-0006", 0xE4, 5000).accepted);
    }
    {
        Rig r;  // too short, then silence: time-out after the window
        r.port.answer(QByteArray(10, char(0x7E)));
        EXPECT_FALSE(r.protocol.SendBlockCommand("LD010-0006", 0xE1, 8000).answered);
        EXPECT_EQ(r.clock.nowMs(), 200 + 8000);
    }
    {
        Rig r;  // an unknown block code is refused
        r.port.answer(frame(0x7E, 0));
        EXPECT_FALSE(
            r.protocol.ExchangeBlockFrame(frames::blockFrame("LD010-0006", 0xE9), 0xE9, 8000).accepted);
    }
}

TEST(Protocol, StrayBytesBeforeABlockAnswerDoNotLoseIt) {
    // 1, 5 and 50 bytes of noise (no 0x7E among them) before each of two
    // answers in a row: both are found from their flag.
    for (int stray : {1, 5, 50}) {
        Rig r;
        QByteArray version(20, '\0');
        version[0] = char(0x7E);
        version[15] = 0x15;
        version[16] = 0x01;
        QByteArray block(19, '\0');
        block[0] = char(0x7E);
        const QByteArray noise(stray, char(0x55));
        r.port.answer(noise + version);
        const auto first = r.protocol.SendBlockCommand("LD010-0006", 0xE4, 5000);
        EXPECT_TRUE(first.accepted) << stray;
        EXPECT_EQ(first.version[0], 0x15) << stray;
        EXPECT_EQ(first.version[1], 0x01) << stray;
        r.port.answer(noise + block);
        EXPECT_TRUE(r.protocol.SendBlockCommand("LD010-0006", 0xE1, 8000).accepted) << stray;
    }
}

TEST(Protocol, RandomAndTruncatedAnswersNeverBreakTheReaders) {
    QRandomGenerator rng(7);
    for (int i = 0; i < 3000; ++i) {
        Rig r;
        const int chunks = int(rng.bounded(4));
        for (int c = 0; c < chunks; ++c) {
            QByteArray junk(int(rng.bounded(40)), '\0');
            for (auto& b : junk)
                b = char(rng.bounded(256));
            if (rng.bounded(3) == 0 && !junk.isEmpty())
                junk[0] = char(0x7E);
            r.port.answer(junk, qint64(rng.bounded(9000)));
        }
        if (i % 2)
            r.protocol.SendCommand(kBody);
        else
            r.protocol.SendBlockCommand("LD010-0006", uint8_t(0xE1 + rng.bounded(7)), 8000);
        EXPECT_LE(r.clock.nowMs(), 200 + 9000 * 4 + 8000);
    }
}

// The real clock's waits (the settle, the pauses before 0xF0 bytes) last
// at least what they are asked, wherever in a millisecond they start:
// measured with the standard library's own clock. A wait longer than one
// slice of the clock's own waiting is the one that could fall short.
TEST(SystemClock, AWaitLastsWhatItIsAskedWhereverItStarts) {
    const auto asked = std::chrono::milliseconds(SystemClock::kSliceMs * 2 + 3);
    std::vector<std::chrono::nanoseconds> waits;
    for (int i = 0; i < 30; ++i) {
        SystemClock clock;
        // Starts spread over a millisecond of the clock's own count.
        const auto spread = std::chrono::steady_clock::now() + std::chrono::microseconds(33 * i + 1);
        while (std::chrono::steady_clock::now() < spread) {
        }
        const auto start = std::chrono::steady_clock::now();
        clock.sleepMs(asked.count());
        waits.push_back(std::chrono::steady_clock::now() - start);
    }
    EXPECT_GE(*std::min_element(waits.begin(), waits.end()), asked) << "the shortest wait";
}

// The pauses after an upload are the real ones unless a test asks for short
// ones, by the exact value of its own variable.
TEST(Protocol, ShortPausesOnlyWhenATestAsksForThem) {
    const QByteArray before = qgetenv("LEDCROSS_TEST_SHORT_PAUSES");
    const struct {
        const char* value;  // nullptr: not set
        int afterFirmware, afterAnimations;
    } cases[] = {
        {nullptr, 5000, 7000}, {"", 5000, 7000}, {"0", 5000, 7000}, {"yes", 5000, 7000}, {"1", 50, 50}};
    for (const auto& c : cases) {
        if (c.value)
            qputenv("LEDCROSS_TEST_SHORT_PAUSES", c.value);
        else
            qunsetenv("LEDCROSS_TEST_SHORT_PAUSES");
        const Timing t = processTiming();
        EXPECT_EQ(t.afterFirmwareMs, c.afterFirmware) << (c.value ? c.value : "unset");
        EXPECT_EQ(t.afterAnimationsMs, c.afterAnimations) << (c.value ? c.value : "unset");
        EXPECT_EQ(t.settleMs, 200);
        EXPECT_EQ(t.answerMs, 5000);
        EXPECT_EQ(t.blockAnswerMs, 8000);
    }
    if (before.isNull())
        qunsetenv("LEDCROSS_TEST_SHORT_PAUSES");
    else
        qputenv("LEDCROSS_TEST_SHORT_PAUSES", before);
}
