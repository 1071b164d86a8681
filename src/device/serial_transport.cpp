// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/serial_transport.h"

#include <QSerialPort>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif

namespace lc {

SerialTransport::SerialTransport(QString location, Clock& clock, qint32 baud)
    : location_(std::move(location)), clock_(clock), baud_(baud) {}

SerialTransport::~SerialTransport() {
    close();
}

bool SerialTransport::checkGone() {
    if (!port_)
        return false;
    switch (port_->error()) {
        case QSerialPort::NoError:
        case QSerialPort::TimeoutError:
            return false;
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

namespace {

// What the operator is told of a port that did not open, from what the
// system said and what the device is.
PortProblem problemOf(const QString& location, QSerialPort::SerialPortError error,
                      const QString& systemText) {
    PortProblem p;
#ifdef Q_OS_WIN
    // Said as Windows names its ports (COM9), not by the device name it
    // was opened by (com9, \\.\COM12).
    const QString bare = location.startsWith(QLatin1String("\\\\.\\")) ? location.mid(4) : location;
    static const QRegularExpression comPort(QStringLiteral("^com[0-9]+$"),
                                            QRegularExpression::CaseInsensitiveOption);
    p.port = comPort.match(bare).hasMatch() ? bare.toUpper() : location;
#else
    p.port = location;
#endif
    p.systemText = systemText;
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(location);
    struct stat st {};
    const bool exists = ::stat(path.constData(), &st) == 0;
    if (error == QSerialPort::DeviceNotFoundError || !exists) {
        p.cause = PortProblem::Cause::Missing;
    } else if (!S_ISCHR(st.st_mode)) {
        p.cause = PortProblem::Cause::NotSerial;
    } else if (error == QSerialPort::PermissionError) {
        // Refused to this user, or held by another program (the system
        // says both as a permission error).
        if (::access(path.constData(), R_OK | W_OK) != 0) {
            p.cause = PortProblem::Cause::Permission;
            // The group to join, when its members may read and write it.
            if (const struct group* g = ::getgrgid(st.st_gid);
                g && (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP))
                p.group = QString::fromLocal8Bit(g->gr_name);
        } else {
            p.cause = PortProblem::Cause::Busy;
        }
    } else if (error == QSerialPort::UnsupportedOperationError) {
        p.cause = PortProblem::Cause::NotSerial;
    }
#else
    switch (error) {
        case QSerialPort::DeviceNotFoundError:
            p.cause = PortProblem::Cause::Missing;
            break;
        case QSerialPort::PermissionError:
            p.cause = PortProblem::Cause::Busy;
            break;
        default:
            break;
    }
    // A file or a folder named as the port (a path where COMn belongs).
    if (p.cause == PortProblem::Cause::Other && (QFileInfo(location).isFile() || QFileInfo(location).isDir()))
        p.cause = PortProblem::Cause::NotSerial;
#endif
    return p;
}

}  // namespace

bool SerialTransport::open(PortProblem* problem) {
    close();
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(location_);
    if (!port_->open(QIODevice::ReadWrite)) {
        if (problem)
            *problem = problemOf(location_, port_->error(), port_->errorString());
        port_.reset();
        return false;
    }
    const bool configured = port_->setBaudRate(baud_) && port_->setDataBits(QSerialPort::Data8) &&
                            port_->setParity(QSerialPort::NoParity) &&
                            port_->setStopBits(QSerialPort::OneStop) &&
                            port_->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        if (problem) {
            *problem = problemOf(location_, QSerialPort::UnsupportedOperationError, port_->errorString());
            problem->cause = PortProblem::Cause::NotSerial;
        }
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

bool SerialTransport::isOpen() const {
    return port_ && port_->isOpen();
}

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
                lost_ =
                    QStringLiteral("%1: the bytes did not leave (%2)").arg(location_, port_->errorString());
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

int SerialTransport::bytesAvailable() {
    return isOpen() ? int(port_->bytesAvailable()) : 0;
}

QByteArray SerialTransport::read(int maxBytes) {
    return isOpen() ? port_->read(maxBytes) : QByteArray();
}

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
