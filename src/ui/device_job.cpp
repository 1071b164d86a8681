// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/device_job.h"

#include "sim/link_factory.h"

namespace lc {

namespace {

// Turns a job's reports into the runner's signals (emitted from the worker).
class SignalReporter : public Reporter {
public:
    explicit SignalReporter(DeviceJobRunner* runner) : runner_(runner) {}
    void status(ExchangeStatus s) override { emit runner_->status(s); }
    void note(const Said& what) override { emit runner_->note(what); }
    void progress(int percent) override { emit runner_->progress(percent); }
    void failurePanel() override { emit runner_->failurePanel(); }
    void portError(const PortProblem& problem) override { emit runner_->portError(problem); }
    void step(const StepOutcome& outcome) override { emit runner_->step(outcome); }

private:
    DeviceJobRunner* runner_;
};

}  // namespace

DeviceJobRunner::DeviceJobRunner(QObject* parent) : QObject(parent) {
    // The signals cross from the worker to the window's thread as queued calls, which need their
    // argument types known to the meta-object system.
    qRegisterMetaType<lc::ExchangeStatus>("lc::ExchangeStatus");
    qRegisterMetaType<lc::StepOutcome>("lc::StepOutcome");
    qRegisterMetaType<lc::PortProblem>("lc::PortProblem");
    qRegisterMetaType<lc::Said>("lc::Said");
}

DeviceJobRunner::~DeviceJobRunner() {
    // The worker uses this object's tokens and signals, so it must end first. Waiting does not
    // cancel: without a prior abort() or cancel() the job runs to its end.
    wait();
}

bool DeviceJobRunner::start(const ports::Choice& choice, Job job) {
    // thread_ is cleared only when the finished handler runs, so a start between the worker's end
    // and that handler is refused too.
    if (thread_)
        return false;
    // A cancel left from the previous job would otherwise stop this one.
    cancel_.reset();
    interrupt_.reset();
    thread_ = QThread::create([this, choice, timing = timing_, job = std::move(job)] {
        // The transport is made in the thread that uses it.
        SystemClock clock;
        clock.setInterrupt(interrupt_.flag());  // an abort ends every wait at once
        const std::unique_ptr<Transport> transport = makeTransport(choice, clock);
        SignalReporter reporter(this);
        Protocol protocol(*transport, clock, &reporter, timing);
        job(protocol, cancel_);
        transport->close();
    });
    // With this object as context the handler runs in the runner's own thread. thread_ is cleared
    // before finished() goes out, so a slot may start the next job directly.
    connect(thread_, &QThread::finished, this, [this] {
        thread_->deleteLater();
        thread_ = nullptr;
        emit finished();
    });
    thread_->start();
    return true;
}

void DeviceJobRunner::wait() {
    if (thread_)
        thread_->wait();
}

}  // namespace lc
