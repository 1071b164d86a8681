#include "device/serial_transport.h"

#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <termios.h>
#endif

namespace lc {

SerialTransport::SerialTransport(QString location, Clock& clock, qint32 baud)
    : location_(std::move(location)), clock_(clock), baud_(baud) {}

SerialTransport::~SerialTransport() { close(); }

bool SerialTransport::checkGone() {
    if (!port_)
        return false;
    switch (port_->error()) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError: return false;
    case QSerialPort::ResourceError:
    case QSerialPort::WriteError:
    case QSerialPort::ReadError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::PermissionError:
    default:
        if (lost_.isEmpty())
            lost_ = QStringLiteral("%1: %2").arg(location_, port_->errorString());
        return true;
    }
}

bool SerialTransport::open(QString* error) {
    close();
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(location_);
    if (!port_->open(QIODevice::ReadWrite)) {
        if (error)
            *error = QStringLiteral("cannot open the port %1: %2").arg(location_, port_->errorString());
        port_.reset();
        return false;
    }
    const bool configured = port_->setBaudRate(baud_) && port_->setDataBits(QSerialPort::Data8) &&
                            port_->setParity(QSerialPort::NoParity) && port_->setStopBits(QSerialPort::OneStop) &&
                            port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        if (error)
            *error = QStringLiteral("cannot configure the port %1: %2").arg(location_, port_->errorString());
        close();
        return false;
    }
    return true;
}

void SerialTransport::close() {
    if (port_) {
        port_->close();
        port_.reset();
    }
}

bool SerialTransport::isOpen() const { return port_ && port_->isOpen(); }

bool SerialTransport::write(const QByteArray& bytes) {
    if (!isOpen())
        return false;
    if (port_->write(bytes) != bytes.size()) {
        checkGone();
        if (lost_.isEmpty())
            lost_ = QStringLiteral("%1: %2").arg(location_, port_->errorString());
        return false;
    }
    // Hand the bytes to the system now rather than at the next event loop turn.
    while (port_->bytesToWrite() > 0)
        if (!port_->waitForBytesWritten(1000)) {
            if (lost_.isEmpty())
                lost_ = QStringLiteral("%1: the bytes did not leave (%2)").arg(location_, port_->errorString());
            return false;
        }
    return true;
}

void SerialTransport::drain() {
    if (!isOpen())
        return;
    while (port_->bytesToWrite() > 0 && port_->waitForBytesWritten(1000)) {
    }
#ifdef Q_OS_UNIX
    // Until the last byte has left the line, not just the process.
    tcdrain(int(port_->handle()));
#endif
}

int SerialTransport::bytesAvailable() { return isOpen() ? int(port_->bytesAvailable()) : 0; }

QByteArray SerialTransport::read(int maxBytes) { return isOpen() ? port_->read(maxBytes) : QByteArray(); }

bool SerialTransport::waitForBytes(qint64 deadlineMs) {
    if (!isOpen())
        return false;
    // In short slices, so that a cancelled job stops waiting at once. A
    // slice that ends early on an error means the device is gone: the wait
    // ends there rather than spinning until the deadline.
    for (qint64 remaining = deadlineMs - clock_.nowMs(); remaining > 0 && !clock_.interrupted();
         remaining = deadlineMs - clock_.nowMs()) {
        if (port_->waitForReadyRead(int(qMin<qint64>(remaining, 50))))
            return true;
        if (checkGone())
            return false;
    }
    return false;
}

void SerialTransport::purge() {
    if (!isOpen())
        return;
    port_->clear(QSerialPort::Input);
    port_->readAll();
}

}  // namespace lc
