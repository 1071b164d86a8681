// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/outcome.h"

#include <QColor>
#include <QString>

namespace lc {

// How the window says the steps of a device job and how they ended, in the
// words of the chosen language (section NewMessage).
QString stepText(StepKind kind, int item);
QString resultText(const StepOutcome& outcome);
// "clock: no answer".
QString stepResultText(const StepOutcome& outcome);
// What one cross's part of a job came to: done, or the first step that failed.
QString crossSummary(const Outcome& outcome, const QString& serial);
// The colours of the communication window: green done, red failed.
inline const QColor kDoneColour(0, 128, 0);
inline const QColor kFailedColour(255, 0, 0);

}  // namespace lc
