// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/outcome.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace lc {

// What one cross's part of a send came to: all a listing says of it, kept
// with the record as its steps end, so that a listing reads one row per
// cross instead of every step.
struct CrossResult {
    QString serial;
    std::optional<StepOutcome> firstFailure;  // the first step not accepted; none: it took every step
    bool stopped = false;                     // some step was stopped by the operator
    bool failed = false;                      // some step ended otherwise than accepted or unfinished
    bool partial = false;                     // left holding part of the program
};

// What a send came to, cross by cross in the order of the send; no crosses
// when no outcome was recorded (a send older than outcomes). Says what the
// whole outcome of the send would say.
struct SendResult {
    std::vector<CrossResult> crosses;

    static SendResult of(const Outcome& outcome);

    bool known() const { return !crosses.empty(); }
    bool allAccepted() const;
    bool stopped() const;
    bool cutOff() const;
    const StepOutcome* firstFailure(const QString& serial) const;
    // Whether that cross is in the send and took every step of it.
    bool accepted(const QString& serial) const;
    QStringList partialPrograms() const;
};

}  // namespace lc
