// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/clock.h"
#include "device/reporter.h"
#include "device/transport.h"

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace lc::test {

// A transport that records what is written (with the clock's time) and
// hands back queued answers a given delay after the last write.
class ScriptedTransport : public Transport {
public:
    struct Event {
        enum Kind { Open, Close, Write, Drain, Purge } kind;
        qint64 at;
        QByteArray bytes;
    };

    explicit ScriptedTransport(Clock& clock) : clock_(clock) {}

    // Queues an answer, delivered delayMs after the write that precedes the wait.
    void answer(const QByteArray& bytes, qint64 delayMs = 10) { queue_.push_back({delayMs, bytes}); }
    // A peer that answers writes by itself: for each write, the answer and
    // how long after that write it arrives (nothing: no answer). Answers
    // arrive at their time whatever is written meanwhile, as on a real line.
    using Responder = std::function<std::optional<std::pair<qint64, QByteArray>>(const QByteArray& written)>;
    Responder responder;
    bool failOpen = false;
    std::vector<Event> events;

    QByteArray written() const {
        QByteArray out;
        for (const Event& e : events)
            if (e.kind == Event::Write)
                out += e.bytes;
        return out;
    }
    int count(Event::Kind k) const {
        int n = 0;
        for (const Event& e : events)
            n += e.kind == k;
        return n;
    }

    bool open(PortProblem* problem) override {
        events.push_back({Event::Open, clock_.nowMs(), {}});
        if (failOpen) {
            if (problem)
                *problem = {.cause = PortProblem::Cause::Missing,
                            .port = QStringLiteral("/dev/ttyUSB9"),
                            .systemText = QStringLiteral("no such port"),
                            .group = {},
                            .holder = {}};
            return false;
        }
        open_ = true;
        return true;
    }
    void close() override {
        events.push_back({Event::Close, clock_.nowMs(), {}});
        open_ = false;
        rx_.clear();
    }
    bool isOpen() const override { return open_; }
    bool write(const QByteArray& bytes) override {
        events.push_back({Event::Write, clock_.nowMs(), bytes});
        lastWrite_ = clock_.nowMs();
        if (responder)
            if (const auto reply = responder(bytes))
                arrivals_.emplace(clock_.nowMs() + reply->first, reply->second);
        return open_;
    }
    void drain() override { events.push_back({Event::Drain, clock_.nowMs(), {}}); }
    int bytesAvailable() override {
        arrive();
        return int(rx_.size());
    }
    QByteArray read(int maxBytes) override {
        arrive();
        const QByteArray out = rx_.left(maxBytes);
        rx_.remove(0, out.size());
        return out;
    }
    bool waitForBytes(qint64 deadlineMs) override {
        if (responder) {
            const qsizetype before = rx_.size();
            arrive();
            if (rx_.size() > before)
                return true;
            if (!arrivals_.empty() && arrivals_.begin()->first <= deadlineMs) {
                clock_.sleepUntil(arrivals_.begin()->first);
                arrive();
                return true;
            }
            clock_.sleepUntil(deadlineMs);
            return false;
        }
        if (!queue_.empty()) {
            const qint64 readyAt = lastWrite_ + queue_.front().first;
            if (readyAt <= deadlineMs) {
                clock_.sleepUntil(readyAt);
                rx_ += queue_.front().second;
                queue_.pop_front();
                return true;
            }
        }
        clock_.sleepUntil(deadlineMs);
        return false;
    }
    void purge() override {
        events.push_back({Event::Purge, clock_.nowMs(), {}});
        arrive();
        rx_.clear();
    }

private:
    // Answers whose time has come are in the receive buffer.
    void arrive() {
        while (!arrivals_.empty() && arrivals_.begin()->first <= clock_.nowMs()) {
            if (open_)
                rx_ += arrivals_.begin()->second;
            arrivals_.erase(arrivals_.begin());
        }
    }
    std::multimap<qint64, QByteArray> arrivals_;
    Clock& clock_;
    bool open_ = false;
    qint64 lastWrite_ = 0;
    std::deque<std::pair<qint64, QByteArray>> queue_;
    QByteArray rx_;
};

// Records what a job reports.
struct RecordingReporter : Reporter {
    std::vector<ExchangeStatus> statuses;
    QStringList notes;
    int failurePanels = 0;
    std::vector<PortProblem> portErrors;
    std::vector<int> progressValues;
    void status(ExchangeStatus s) override { statuses.push_back(s); }
    void note(const Said& what) override { notes << words(what); }
    void failurePanel() override { ++failurePanels; }
    void portError(const PortProblem& problem) override { portErrors.push_back(problem); }
    void progress(int p) override { progressValues.push_back(p); }
};

}  // namespace lc::test
