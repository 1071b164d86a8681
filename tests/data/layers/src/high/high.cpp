// SPDX-License-Identifier: GPL-3.0-or-later
#include "high/high.h"

#include "low/low.h"

// Adds one to the lower layer's 1, so it returns 2.
int high() {
    return low() + 1;
}
