// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/clock.h"
#include "device/ports.h"
#include "device/transport.h"
#include "sim/virtual_cross.h"

#include <memory>

namespace lc {

// The virtual cross of this process (the port named `virtual`): one for the
// whole run, so what it received stays visible between sends.
std::shared_ptr<VirtualCross> processVirtualCross();

// The transport for a chosen port: the in-process virtual cross, or a serial port.
std::unique_ptr<Transport> makeTransport(const ports::Choice& choice, Clock& clock);

}  // namespace lc
