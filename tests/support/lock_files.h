// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QLockFile>
#include <QString>

namespace lc::test {

// Leaves at `path` the lock file of a process `pid` that was killed while
// it held the lock: written as this system's QLockFile writes its own (the
// host and boot lines differ between systems: Windows names its host by
// COMPUTERNAME), with `pid` in place of this process.
inline bool leaveLockOf(qint64 pid, const QString& path) {
    QByteArray ours;
    {
        QLockFile lock(path);
        if (!lock.tryLock(0))
            return false;
        QFile held(path);
        if (!held.open(QIODevice::ReadOnly))
            return false;
        ours = held.readAll();
    }
    QFile left(path);
    const QByteArray bytes = QByteArray::number(pid) + ours.mid(ours.indexOf('\n'));
    return ours.contains('\n') && left.open(QIODevice::WriteOnly) && left.write(bytes) == bytes.size();
}

}  // namespace lc::test
