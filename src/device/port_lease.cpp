// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/port_lease.h"

#include <QDir>
#include <QFile>

namespace lc {

namespace {

// How often a waiting sender looks at the lease again.
constexpr qint64 kLookMs = 100;

}  // namespace

QString PortLease::lockPath(const QString& location) {
    QString name = location;
    for (QChar& c : name)
        if (!c.isLetterOrNumber())
            c = u'_';
    return QDir(QDir::tempPath()).filePath(QStringLiteral("ledcross-port-%1.lock").arg(name));
}

PortLease::PortLease(const QString& location)
    : location_(location), lock_(std::make_unique<QLockFile>(lockPath(location))) {
    // A send may hold the port for many minutes: the lease is never taken
    // for stale by its age, only when its process is gone.
    lock_->setStaleLockTime(0);
}

PortLease::~PortLease() {
    release();
}

bool PortLease::acquire(Clock& clock, qint64 waitMs, const std::function<void(const QString&)>& waiting) {
    if (held_)
        return true;
    const qint64 deadline = clock.nowMs() + qMax<qint64>(0, waitMs);
    bool told = false;
    for (;;) {
        if (lock_->tryLock(0)) {
            held_ = true;
            return true;
        }
        // No lock file can be made here (the temporary folder refuses it):
        // the job goes on as exchanges alone would, with the system's lock.
        if (lock_->error() != QLockFile::LockFailedError)
            return true;
        if (clock.nowMs() >= deadline || clock.interrupted())
            return false;
        if (!told && waiting) {
            told = true;
            waiting(holder());
        }
        clock.sleepMs(qMin(kLookMs, deadline - clock.nowMs()));
    }
}

QString PortLease::holder() const {
    qint64 pid = 0;
    QString host, app;
    if (!lock_->getLockInfo(&pid, &host, &app))
        return {};
#ifdef Q_OS_LINUX
    // Every program of the system names itself "ledcross" to Qt: the
    // process's own name tells the window from ledcrossctl.
    if (QFile comm(QStringLiteral("/proc/%1/comm").arg(pid)); comm.open(QIODevice::ReadOnly))
        if (const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed(); !name.isEmpty())
            app = name;
#endif
    if (app.isEmpty())
        app = QStringLiteral("ledcross");
    return QStringLiteral("%1 (process %2)").arg(app).arg(pid);
}

void PortLease::release() {
    if (held_)
        lock_->unlock();
    held_ = false;
}

}  // namespace lc
