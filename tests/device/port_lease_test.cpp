// SPDX-License-Identifier: GPL-3.0-or-later
// One job holds its port from its first opening to its last: a second job
// on the same port waits for it (saying for whom), and with no time left
// says the port is in use before its first byte, never that the
// transmitter was lost.

#include "device/port_lease.h"
#include "device/protocol.h"
#include "support/lock_files.h"
#include "support/scripted_transport.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QFile>

using namespace lc;

namespace {

// A line on a device other programs can reach too.
class SharedLine : public test::ScriptedTransport {
public:
    SharedLine(Clock& clock, QString name) : ScriptedTransport(clock), name_(std::move(name)) {}
    QString leaseName() const override { return name_; }

private:
    QString name_;
};

struct Waits : test::RecordingReporter {
    QStringList waited;
    void waiting(const Said& what) override { waited << words(what); }
};

// The first job, holding the lease from its first exchange; at `releaseAt`
// on the second job's clock it ends.
struct Releasing : Clock {
    qint64 now = 0;
    qint64 releaseAt = -1;
    std::function<void()> release;
    qint64 nowMs() override { return now; }
    void sleepMs(qint64 ms) override {
        now += ms;
        if (releaseAt >= 0 && now >= releaseAt && release) {
            release();
            release = {};
        }
    }
};

}  // namespace

TEST(PortLease, ASecondJobWaitsForTheFirstAndSaysWhoseItIs) {
    const QString name = QStringLiteral("/dev/lease-test-%1").arg(QCoreApplication::applicationPid());
    const struct {
        const char* name;
        qint64 waitMs;
        qint64 releaseAt;  // -1: the first job does not end in time
        bool goesOn;
    } cases[] = {
        {"ends while the second waits", 120000, 30000, true},
        {"does not end in time", 120000, -1, false},
        {"no time to wait", 0, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VirtualClock firstClock;
        SharedLine firstLine(firstClock, name);
        auto first = std::make_unique<Protocol>(firstLine, firstClock);
        ASSERT_TRUE(first->checkPort());
        ASSERT_TRUE(first->openPort());  // between two exchanges the lease stays
        first->closePort();

        Releasing clock;
        clock.releaseAt = c.releaseAt;
        clock.release = [&] { first.reset(); };
        SharedLine line(clock, name);
        Waits reporter;
        Timing timing;
        timing.portWaitMs = c.waitMs;
        Protocol second(line, clock, &reporter, timing);
        EXPECT_EQ(second.checkPort(), c.goesOn);
        if (c.waitMs > 0) {
            ASSERT_EQ(reporter.waited.size(), 1);
            EXPECT_TRUE(reporter.waited[0].startsWith("Waiting for the port " + name + ": "))
                << reporter.waited[0].toStdString();
            EXPECT_TRUE(reporter.waited[0].contains(
                QStringLiteral("(process %1)").arg(QCoreApplication::applicationPid())))
                << reporter.waited[0].toStdString();
        }
        if (c.goesOn) {
            EXPECT_GE(clock.nowMs(), c.releaseAt);
            EXPECT_LT(clock.nowMs(), c.releaseAt + 1000);  // taken as soon as it is free
            EXPECT_TRUE(reporter.portErrors.empty());
        } else {
            EXPECT_EQ(clock.nowMs(), c.waitMs);
            // Said as in use, by whom, before a byte: the line was never opened.
            ASSERT_EQ(reporter.portErrors.size(), 1u);
            EXPECT_EQ(reporter.portErrors[0].cause, PortProblem::Cause::Busy);
            EXPECT_TRUE(reporter.portErrors[0].holder.contains(
                QStringLiteral("(process %1)").arg(QCoreApplication::applicationPid())));
            EXPECT_EQ(line.count(test::ScriptedTransport::Event::Open), 0);
            EXPECT_FALSE(second.lost());
            // Every later exchange fails at once, without a byte.
            EXPECT_FALSE(
                second.SendCommand(QByteArray::fromHex("FF00") + "LD010-0006" + QByteArray::fromHex("A0")));
            EXPECT_TRUE(line.written().isEmpty());
        }
    }
    EXPECT_FALSE(QFile::exists(PortLease::lockPath(name)));
}

// A job that was killed leaves its lock file behind: the next one takes it.
TEST(PortLease, ALeaseWhoseProcessIsGoneIsTakenOver) {
    const QString name = QStringLiteral("/dev/lease-gone-%1").arg(QCoreApplication::applicationPid());
    // A process number no process has (above the system's limit).
    ASSERT_TRUE(test::leaveLockOf(99999999, PortLease::lockPath(name)));
    VirtualClock clock;
    PortLease lease(name);
    EXPECT_TRUE(lease.acquire(clock, 0));
    EXPECT_EQ(clock.nowMs(), 0);
    lease.release();
    EXPECT_FALSE(QFile::exists(PortLease::lockPath(name)));
}
