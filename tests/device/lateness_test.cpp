// SPDX-License-Identifier: GPL-3.0-or-later
// A cross that answers late, in order: no exchange is ever called accepted
// on an answer the cross gave to another one.

#include "device/frames.h"
#include "device/transfer.h"
#include "sim/virtual_cross.h"
#include "support/qt_print.h"
#include "support/scripted_transport.h"

#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <set>

using namespace lc;
using namespace lc::transfer;

namespace {

// What an exchange is, from the bytes of one write: the code after the
// serial (the item number for an item record), -1 for other writes.
int exchangeOf(const QByteArray& written, const QByteArray& serial) {
    const qsizetype at = written.indexOf(frames::kBodyStart + serial);
    return at < 0 || at + 12 >= written.size() ? -1 : uint8_t(written[at + 12]);
}

// A cross that answers what it takes in the order it took it, 300 ms apart
// at the least. It answers one exchange `late` ms beyond each answer window
// (or never), the others at once (its version too), and never takes the
// exchanges in `refused`.
struct LateCross {
    QByteArray serial = "LD010-0006";
    int target = -1;
    int late = 0;  // -1: never
    std::set<int> refused;
    VirtualCross cross{{"LD010-0006"}};
    qint64 lastAnswer = 0;
    std::map<int, int> answered;  // exchange → answers the cross sent

    std::optional<std::pair<qint64, QByteArray>> respond(qint64 now, const QByteArray& written) {
        const int e = exchangeOf(written, serial);
        const std::vector<VirtualCross::Reply> replies = cross.feed(written);
        if (replies.empty() || refused.count(e))
            return std::nullopt;
        if (e == target && late < 0)
            return std::nullopt;
        qint64 at = now + 30;
        if (e == target)
            at = now + 5000 + late;
        at = qMax(at, lastAnswer + 300);
        lastAnswer = at;
        ++answered[e];
        return std::make_pair(at - now, replies.front().bytes);
    }
};

struct Row {
    const char* name;
    int target;    // the late exchange
    int follower;  // the next exchange, expecting the same byte
};

ProgramItem dateItem() {
    ProgramItem it;
    it.nameint = kind::Date;
    it.inmodeint = it.outmodeint = 1;
    return it;
}

// The exchange a step stands for, as LateCross numbers them.
int exchangeOfStep(const StepOutcome& s) {
    switch (s.kind) {
        case StepKind::Clock:
            return 0xDA;
        case StepKind::Brightness:
            return 0xDC;
        case StepKind::Hours:
            return 0xDB;
        case StepKind::SwitchOff:
            return 0xA5;
        case StepKind::SwitchOn:
            return 0xA6;
        case StepKind::Master:
            return 0xA0;
        case StepKind::Item:
            return s.item;
        default:
            return -1;
    }
}

}  // namespace

TEST(Lateness, NoExchangeIsAcceptedOnAnotherOnesAnswer) {
    const Row rows[] = {
        {"item 1 then an identical item 2", 1, 2},
        {"switch-off then switch-on (both 2400)", 0xA5, 0xA6},
        {"clock then brightness (both AA)", 0xDA, 0xDC},
    };
    int falseAccepted = 0, falseFailed = 0, cases = 0;
    for (const Row& row : rows) {
        for (int late : {600, 1000, 2000, 4000, 8000, -1}) {
            for (bool followerAnswers : {false, true}) {
                ++cases;
                VirtualClock clock;
                test::ScriptedTransport port(clock);
                LateCross cross;
                cross.target = row.target;
                cross.late = late;
                if (!followerAnswers)
                    cross.refused.insert(row.follower);
                port.responder = [&](const QByteArray& w) { return cross.respond(clock.nowMs(), w); };
                Protocol protocol(port, clock);
                ProgramSender sender(protocol);
                sender.setNow([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 45)); });
                ProgramToSend p;
                p.items = {dateItem(), dateItem(), dateItem()};
                SendDatabase db;
                db.Number = {"LD010-0006"};
                db.Brightness = QByteArray::fromHex("DC30FF27");
                db.Timeness = QByteArray(112, '1');
                db.TimeStop = db.TimeStart = "2400";
                sender.SendRecord(SendKind::Program, db, &p, "00000-0000");
                for (const StepOutcome& step : sender.outcome().steps) {
                    const int e = exchangeOfStep(step);
                    const bool said = step.accepted();
                    // The display start has no answer: it took it when it went out.
                    const bool took = step.kind == StepKind::StartDisplay
                                          ? port.written().endsWith("Startdisplay")
                                          : cross.answered[e] > 0;
                    // Every exchange but the late one is answered within its window.
                    const bool inTime = took && e != row.target;
                    const std::string name = stepText(step.kind, step.item).toStdString();
                    if (said && !took) {
                        ++falseAccepted;
                        std::cout << "false acceptance: " << row.name << ", " << late << " ms late, " << name
                                  << '\n';
                    }
                    if (!said && inTime) {
                        ++falseFailed;
                        std::cout << "false failure: " << row.name << ", " << late << " ms late, " << name
                                  << '\n';
                    }
                }
            }
        }
    }
    std::cout << "lateness table: " << cases << " sends, " << falseAccepted << " false acceptances, "
              << falseFailed << " false failures\n";
    EXPECT_EQ(falseAccepted, 0);
    EXPECT_EQ(falseFailed, 0);
}

namespace {

// Two crosses on the block protocol: A answers each block frame `late` ms
// after it (beyond its window for the larger values), B at once or never.
// Each answer frame carries its cross's letter in byte 1, and a version of
// its own, so that whose answer an exchange took can be read back.
struct BlockLine {
    int late = 0;
    bool bPresent = true;
    std::optional<std::pair<qint64, QByteArray>> respond(const QByteArray& written) const {
        QByteArray body;
        if (written.size() < 2 || uint8_t(written[0]) != frames::kFlag ||
            !frames::UnescapeBlock(written.mid(1, written.size() - 2), &body) || body.size() < 12)
            return std::nullopt;
        const QByteArray serial = body.mid(1, 10);
        const uint8_t code = uint8_t(body[11]);
        const bool isA = serial == "LD010-0006";
        if (!isA && !bPresent)
            return std::nullopt;
        QByteArray answer(
            code == frames::VersionQuery ? frames::kVersionAnswerLength : frames::kBlockAnswerLength, '\0');
        answer[0] = char(frames::kFlag);
        answer[1] = isA ? 'A' : 'B';
        if (code == frames::VersionQuery) {
            const QByteArray version =
                isA ? QByteArray::fromHex("15010102") : QByteArray::fromHex("16010105");
            answer.replace(15, 4, version);
        }
        return std::make_pair(qint64(isA ? late : 30), answer);
    }
};

}  // namespace

// A block answer that comes after its window (the version query's 5 s, an
// upgrade block's 8 s) is never taken by the next exchange, with another
// cross, whether that cross is on the line or not.
TEST(Lateness, NoBlockAnswerIsCreditedToAnotherCross) {
    const struct {
        const char* name;
        uint8_t code;
        int windowMs;
    } exchanges[] = {{"version query", frames::VersionQuery, 5000},
                     {"firmware block", frames::FirmwareBlock, 8000}};
    int falseCredits = 0, cases = 0, lostOwnAnswers = 0;
    for (const auto& x : exchanges) {
        for (const int late : {5200, 6500, 7900, 8200, 9000}) {
            for (const bool bPresent : {false, true}) {
                ++cases;
                VirtualClock clock;
                test::ScriptedTransport port(clock);
                BlockLine line{late, bPresent};
                port.responder = [&](const QByteArray& w) { return line.respond(w); };
                Protocol protocol(port, clock);
                const QByteArray fields =
                    x.code == frames::FirmwareBlock ? QByteArray(10, '\x01') : QByteArray();
                const Protocol::BlockResult a = protocol.ExchangeBlockFrame(
                    frames::blockFrame("LD010-0006", x.code, fields), x.code, x.windowMs);
                const Protocol::BlockResult b = protocol.ExchangeBlockFrame(
                    frames::blockFrame("LD010-0007", x.code, fields), x.code, x.windowMs);
                const bool bTookA = b.answered && b.answer.at(1) == 'A';
                const bool bWrong = bTookA || (b.answered != bPresent);
                falseCredits += bWrong;
                // A's own answer, when it came within its window, is A's.
                if (late < x.windowMs && !(a.answered && a.answer.at(1) == 'A'))
                    ++lostOwnAnswers;
                if (late > x.windowMs && a.answered)
                    ++falseCredits;
                // The line moves on as soon as the late frame is through: B's
                // answer ends it, or B's own window when B is silent.
                EXPECT_LE(clock.nowMs(), late + (bPresent ? 0 : x.windowMs) + 1000)
                    << x.name << ", A " << late << " ms late, B " << (bPresent ? "present" : "absent");
                if (bWrong)
                    std::cout << "false credit: " << x.name << ", A " << late << " ms late, B "
                              << (bPresent ? "present" : "absent") << '\n';
            }
        }
    }
    std::cout << "block lateness table: " << cases << " cases, " << falseCredits << " false credits, "
              << lostOwnAnswers << " answers in time not taken\n";
    EXPECT_EQ(falseCredits, 0);
    EXPECT_EQ(lostOwnAnswers, 0);
}
