// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/ports.h"
#include "device/protocol.h"

#include <QObject>
#include <QThread>
#include <functional>

namespace lc {

// Runs a device job (a send, a clock setting, a port-dialog command) on a
// worker thread, so the window never waits on the serial line. The job's
// reports arrive as signals in the window's thread.
class DeviceJobRunner : public QObject {
    Q_OBJECT

public:
    using Job = std::function<void(Protocol&, const CancelToken&)>;

    explicit DeviceJobRunner(QObject* parent = nullptr);
    ~DeviceJobRunner() override;

    bool busy() const { return thread_ != nullptr; }
    // Starts the job on the chosen port; false while another job runs.
    bool start(const ports::Choice& choice, Job job);
    // Waits for the running job (tests and shutdown).
    void wait();
    // The protocol timing of the jobs to come (tests shorten the pauses).
    void setTiming(const Timing& timing) { timing_ = timing; }

    // Asks the running job to stop at its next step (an upload stops after
    // its current block).
    void cancel() { cancel_.cancel(); }
    // Stops the running job at once: its waits end now (closing windows).
    void abort() {
        cancel_.cancel();
        interrupt_.cancel();
    }

signals:
    void status(lc::ExchangeStatus status);
    void note(const lc::Said& what);
    void progress(int percent);
    void failurePanel();
    // The port could not be opened: nothing went out.
    void portError(const lc::PortProblem& problem);
    // A step of a cross ended, or was not done.
    void step(const lc::StepOutcome& outcome);
    void finished();

private:
    QThread* thread_ = nullptr;
    CancelToken cancel_;
    CancelToken interrupt_;  // ends every wait of the job's clock
    Timing timing_ = processTiming();
};

}  // namespace lc
