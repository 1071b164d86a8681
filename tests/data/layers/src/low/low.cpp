// SPDX-License-Identifier: GPL-3.0-or-later
#include "low/low.h"

// The lower layer reaching up: the fault the check is for.
#include "high/high.h"

int low() {
    return 1;
}
