// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/outcome.h"
#include "device/transport.h"
#include "i18n/words.h"

#include <QString>
#include <atomic>

namespace lc {

enum class StatusColour { Green, Red };

// The outcome of an exchange as the communication window's status line
// shows it. Jobs report the code; the window and the command line put it
// into the operator's words, so a job never reads message texts that the
// user-interface thread may be changing.
enum class ExchangeStatus { Accepted, Refused };

// How a device job tells the operator what happens: the communication
// window's status line, progress bar and failure panel, the port error
// window. Every method may be called from a worker thread.
class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void status(ExchangeStatus status) { (void)status; }
    // Something the job could not do that is not an exchange's answer (an
    // item left out): its code, put into words where it is shown.
    virtual void note(const Said& what) { (void)what; }
    virtual void progress(int percent) { (void)percent; }
    virtual void failurePanel() {}
    // The job waits for something before it goes on (a port another
    // ledcross program holds): what, said until it goes on or gives up.
    virtual void waiting(const Said& what) { note(what); }
    // The port could not be opened or configured: nothing went out.
    virtual void portError(const PortProblem& problem) { (void)problem; }
    // A step of a cross ended, or was not done: what it was and how.
    virtual void step(const StepOutcome& outcome) { (void)outcome; }
};

// Set by the window to stop a running job at its next step.
class CancelToken {
public:
    void cancel() { cancelled_ = true; }
    void reset() { cancelled_ = false; }
    bool cancelled() const { return cancelled_; }
    // The flag itself, for clocks whose waits it interrupts.
    const std::atomic<bool>* flag() const { return &cancelled_; }

private:
    std::atomic<bool> cancelled_{false};
};

}  // namespace lc
