// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/clock.h"

#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

namespace lc {

// One job's hold on a port from its first opening to its last. Every
// exchange still opens and closes the port (and settles before it), so
// between two exchanges the system's own lock is gone; this lease is what
// keeps another ledcross program (the window, ledcrossctl, the hourly rota)
// from starting its send on the line in between. It is a lock file per
// device in the temporary folder, with the holder's process in it; one
// whose process is gone is taken over.
class PortLease {
public:
    explicit PortLease(const QString& location);
    ~PortLease();
    PortLease(const PortLease&) = delete;
    PortLease& operator=(const PortLease&) = delete;

    // Takes the lease, waiting while another program holds it, up to
    // `waitMs` of the clock (a stop ends the wait): `waiting` is told once
    // who holds it. False when it is still held then. A lock file that
    // cannot be made holds nothing and stops nothing (true, not held).
    bool acquire(Clock& clock, qint64 waitMs, const std::function<void(const QString& holder)>& waiting = {});
    bool held() const { return held_; }
    // Who holds the port: "ledcrossctl (process 1234)"; empty when no one
    // is known.
    QString holder() const;
    void release();

    // The lock file of a device.
    static QString lockPath(const QString& location);

private:
    QString location_;
    std::unique_ptr<QLockFile> lock_;
    bool held_ = false;
};

}  // namespace lc
