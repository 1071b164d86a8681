#pragma once

#include <QByteArray>
#include <QString>

namespace lc {

// The byte pipe to the transmitter. One exchange opens it, writes, reads the
// answer and closes it again.
class Transport {
public:
    virtual ~Transport() = default;
    virtual bool open(QString* error) = 0;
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
};

}  // namespace lc
