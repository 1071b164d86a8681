// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace lc {

// The colours of a send's outcome in the communication and history windows:
// green done, red failed. Their words are the core's (device/outcome.h).
inline const QColor kDoneColour(0, 128, 0);
inline const QColor kFailedColour(255, 0, 0);

}  // namespace lc
