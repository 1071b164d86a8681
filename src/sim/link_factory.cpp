#include "sim/link_factory.h"

#include "device/serial_transport.h"
#include "sim/virtual_transport.h"

namespace lc {

std::shared_ptr<VirtualCross> processVirtualCross() {
    static const std::shared_ptr<VirtualCross> cross = std::make_shared<VirtualCross>();
    return cross;
}

std::unique_ptr<Transport> makeTransport(const ports::Choice& choice, Clock& clock) {
    if (choice.isVirtual)
        return std::make_unique<VirtualCrossTransport>(processVirtualCross(), clock);
    return std::make_unique<SerialTransport>(choice.location, clock);
}

}  // namespace lc
