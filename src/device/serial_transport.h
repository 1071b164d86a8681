// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/clock.h"
#include "device/transport.h"

#include <memory>

class QSerialPort;

namespace lc {

// A real serial port (the transmitter's USB adapter, or a pseudo-terminal):
// 9600 baud, 8 data bits, no parity, one stop bit, no flow control. Create
// it in the thread that uses it.
class SerialTransport : public Transport {
public:
    SerialTransport(QString location, Clock& clock, qint32 baud = 9600);
    ~SerialTransport() override;

    bool open(PortProblem* problem) override;
    void close() override;
    bool isOpen() const override;
    bool write(const QByteArray& bytes) override;
    void drain() override;
    int bytesAvailable() override;
    QByteArray read(int maxBytes) override;
    bool waitForBytes(qint64 deadlineMs) override;
    void purge() override;
    QString lostReason() const override { return lost_; }
    QString leaseName() const override { return location_; }

private:
    // Notes a port error that means the device is gone.
    bool checkGone();
    QString location_;
    Clock& clock_;
    qint32 baud_;
    std::unique_ptr<QSerialPort> port_;
    QString lost_;
};

}  // namespace lc
