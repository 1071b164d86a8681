// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/link_factory.h"

#include "device/serial_transport.h"
#include "sim/virtual_transport.h"

namespace lc {

// Picks the transport that carries bytes to a cross: the in-process virtual one, a serial port, or
// one that refuses to open. The virtual cross is built on first use and then shared, so each
// virtual transport made here works on the same received state. A missing port choice is not an
// error in makeTransport(); it comes out when open() is called and fills in the problem.
std::shared_ptr<VirtualCross> processVirtualCross() {
    static const std::shared_ptr<VirtualCross> cross = std::make_shared<VirtualCross>();
    return cross;
}

namespace {

// No port chosen and no single transmitter found: every opening says so,
// and nothing else happens.
class NoPortTransport : public Transport {
public:
    explicit NoPortTransport(int transmitters) : transmitters_(transmitters) {}
    bool open(PortProblem* problem) override {
        if (problem) {
            *problem = PortProblem{};
            problem->cause = PortProblem::Cause::NotChosen;
            problem->transmitters = transmitters_;
        }
        return false;
    }
    void close() override {}
    bool isOpen() const override { return false; }
    bool write(const QByteArray&) override { return false; }
    void drain() override {}
    int bytesAvailable() override { return 0; }
    QByteArray read(int) override { return {}; }
    bool waitForBytes(qint64) override { return false; }
    void purge() override {}

private:
    int transmitters_;
};

}  // namespace

std::unique_ptr<Transport> makeTransport(const ports::Choice& choice, Clock& clock) {
    if (choice.isVirtual)
        return std::make_unique<VirtualCrossTransport>(processVirtualCross(), clock);
    // The virtual choice is tested before this, so its location is not looked at. A negative
    // transmitter count is passed on as 0.
    if (choice.location.isEmpty())
        return std::make_unique<NoPortTransport>(qMax(0, choice.transmittersFound));
    return std::make_unique<SerialTransport>(choice.location, clock);
}

}  // namespace lc
