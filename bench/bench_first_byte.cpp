// SPDX-License-Identifier: GPL-3.0-or-later
// The time from a send's start to its first byte, as ledcrossctl sends a
// program file on the port `virtual`: the port checked (the first
// exchange's settle of 200 ms, real time, runs from then), the file opened
// (its pictures put back into the home), the send planned and recorded in
// the history, what is left of the settle, the first byte. Programs of 20
// and 44 text items to one LD0 cross.

#include "device/clock.h"
#include "program/program_operations.h"
#include "send/send_plan.h"
#include "sim/virtual_transport.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Stops the send at its first byte, noting when it came.
class FirstByte : public lc::VirtualCrossTransport {
public:
    FirstByte(std::shared_ptr<lc::VirtualCross> cross, lc::Clock& clock, lc::CancelToken& cancel)
        : VirtualCrossTransport(std::move(cross), clock), cancel_(cancel) {}
    bool write(const QByteArray& bytes) override {
        if (at < 0) {
            at = timer.nsecsElapsed();
            cancel_.cancel();
        }
        return VirtualCrossTransport::write(bytes);
    }
    QElapsedTimer timer;
    qint64 at = -1;

private:
    lc::CancelToken& cancel_;
};

struct NoSchedule : lc::ScheduleSink {
    bool loadWeekly(const QString&, QString*) override { return true; }
    bool loadSpecial(const QString&, QString*) override { return true; }
};

bool run(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(LEDCROSS_CTL), args);
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

void BM_TimeToFirstByte(benchmark::State& state) {
    const int items = int(state.range(0));
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    QByteArray description = "{\"items\":[";
    for (int i = 0; i < items; ++i)
        description +=
            (i ? "," : "") + QStringLiteral("{\"name\":141,\"text\":\"TEXTE %1\"}").arg(i).toUtf8();
    description += "]}";
    QFile in(dir.filePath("in.json"));
    if (!in.open(QIODevice::WriteOnly) || in.write(description) != description.size())
        state.SkipWithError("cannot write the description");
    in.close();
    const QString program = dir.filePath("p.db");
    if (!run({"--home", home, "program", "build", in.fileName(), "-o", program}) ||
        !run({"--home", home, "devices", "add", "LD010-0006"}))
        state.SkipWithError("ledcrossctl did not make the home and the program");
    const lc::DataHome data(home);
    for (auto _ : state) {
        lc::CancelToken cancel;
        lc::SystemClock clock;
        clock.setInterrupt(cancel.flag());
        FirstByte port(std::make_shared<lc::VirtualCross>(QList<QByteArray>{"LD010-0006"}), clock, cancel);
        lc::Protocol protocol(port, clock);
        port.timer.start();
        lc::EditorState edited;
        NoSchedule schedule;
        QString error;
        lc::SendRequest request;
        request.programKind = lc::ProgramKind::Normal;
        request.selection = lc::Selection::of({"LD010-0006"}, false);
        request.program = &edited;
        lc::SendPlan plan;
        if (!protocol.checkPort() ||
            !lc::openProgram(program, lc::OpenOperation::OpenNewDATA, lc::ProgramKind::Normal, edited, home,
                             data.settings(), &schedule, &error) ||
            !lc::makePlan(request, data, &plan, nullptr)) {
            state.SkipWithError("the program was not opened and planned");
            break;
        }
        lc::sendRecorded(plan, data, protocol, &cancel);
        if (port.at < 0) {
            state.SkipWithError("no byte went out");
            break;
        }
        state.SetIterationTime(double(port.at) / 1e9);
    }
}
BENCHMARK(BM_TimeToFirstByte)
    ->Arg(20)
    ->Arg(44)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(8);

}  // namespace
