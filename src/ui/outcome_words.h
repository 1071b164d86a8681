// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace lc {

// The colours of a send's outcome in the communication and history windows,
// and of every refusal a window shows: green done, red failed, grey not
// known. Each reads at 4.5:1 or more on the windows' white (plain #FF0000
// would be 4:1). Their words are the core's (device/outcome.h).
inline const QColor kDoneColour(0, 128, 0);
inline const QColor kFailedColour(192, 0, 0);
inline const QColor kUnknownColour(96, 96, 96);

}  // namespace lc
