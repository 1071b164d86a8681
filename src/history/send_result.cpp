// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/send_result.h"

#include <algorithm>

namespace lc {

// Builds one CrossResult per cross, in the order outcome.crosses() gives, by scanning all the
// steps again for each serial. The other methods read only these entries, never the Outcome.
SendResult SendResult::of(const Outcome& outcome) {
    SendResult r;
    const QStringList partial = outcome.partialPrograms();
    for (const QString& serial : outcome.crosses()) {
        CrossResult c;
        c.serial = serial;
        // Copied by value, so the result does not point into the outcome it was made from.
        if (const StepOutcome* failed = outcome.firstFailure(serial))
            c.firstFailure = *failed;
        for (const StepOutcome& s : outcome.steps) {
            if (s.serial != serial)
                continue;
            c.stopped = c.stopped || s.result == StepResult::Cancelled;
            // An unfinished step does not count as failed, though it can still be the first
            // failure; cutOff() relies on that difference.
            c.failed = c.failed || (!s.accepted() && s.result != StepResult::Unfinished);
        }
        c.partial = partial.contains(serial);
        r.crosses.push_back(std::move(c));
    }
    return r;
}

bool SendResult::allAccepted() const {
    // Without known(), a send with no crosses would pass, since none_of is true on an empty range.
    return known() &&
           std::none_of(crosses.begin(), crosses.end(), [](const CrossResult& c) { return c.firstFailure; });
}

bool SendResult::stopped() const {
    return std::any_of(crosses.begin(), crosses.end(), [](const CrossResult& c) { return c.stopped; });
}

bool SendResult::cutOff() const {
    // Cut off when something did not end and nothing ended badly: every
    // step not accepted is then unfinished.
    return !allAccepted() && known() &&
           std::none_of(crosses.begin(), crosses.end(), [](const CrossResult& c) { return c.failed; });
}

// Null both when the cross took every step and when the serial is not in the send; accepted()
// tells the two apart. The pointer leads into crosses and lasts only while that vector is
// unchanged.
const StepOutcome* SendResult::firstFailure(const QString& serial) const {
    for (const CrossResult& c : crosses)
        if (c.serial == serial)
            return c.firstFailure ? &*c.firstFailure : nullptr;
    return nullptr;
}

bool SendResult::accepted(const QString& serial) const {
    return std::any_of(crosses.begin(), crosses.end(),
                       [&](const CrossResult& c) { return c.serial == serial && !c.firstFailure; });
}

QStringList SendResult::partialPrograms() const {
    QStringList out;
    for (const CrossResult& c : crosses)
        if (c.partial)
            out << c.serial;
    return out;
}

}  // namespace lc
