// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace lc {

// Why a port could not be opened: which port, the cause as the operator is
// told it, and what the system said.
struct PortProblem {
    enum class Cause {
        Missing,     // no such device: not plugged in, or another name
        Busy,        // another program holds it
        Permission,  // this user may not open it
        NotSerial,   // it exists but is no serial port
        NotChosen,   // no port named, and no single transmitter to take
        Other,
    };
    Cause cause = Cause::Other;
    QString port;          // the device as named (a path, COM3, …)
    QString systemText;    // the system's own words, for the detail
    QString group;         // permission: the group that may open the device, if known
    int transmitters = 0;  // not chosen: how many transmitters are plugged in
    QString holder;        // busy: the ledcross program that holds it, when known
};

// The byte pipe to the transmitter. One exchange opens it, writes, reads the
// answer and closes it again.
class Transport {
public:
    virtual ~Transport() = default;
    // Opens the port; false with *problem filled when it cannot be opened.
    virtual bool open(PortProblem* problem) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool write(const QByteArray& bytes) = 0;
    // Returns once every byte written so far has left the port.
    virtual void drain() = 0;
    virtual int bytesAvailable() = 0;
    virtual QByteArray read(int maxBytes) = 0;
    // Waits until new bytes arrive or the clock reaches the deadline; true
    // when new bytes arrived.
    virtual bool waitForBytes(qint64 deadlineMs) = 0;
    // Drops every byte received and not read yet.
    virtual void purge() = 0;
    // Why the transmitter is gone (unplugged, the device closed under us);
    // empty while it is there.
    virtual QString lostReason() const { return {}; }
    // The device a job holds from its first opening to its last (see
    // PortLease); empty when no other program can reach it (the
    // in-process virtual cross, a test's line).
    virtual QString leaseName() const { return {}; }
};

}  // namespace lc
