// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLockFile>
#include <QObject>
#include <memory>

#ifndef Q_OS_UNIX
#include <QLocalServer>
#endif

class QSocketNotifier;

namespace lc {

// One running copy per user and data home: the first process holds a lock
// file and listens on a local socket that only its user may reach, both in
// the user's runtime folder; a later start on the same home connects to it
// and asks it to come to the front. Works across crashes (a stale lock is
// taken over). On Unix the socket is the system's own, watched by the event
// loop: the window starts without Qt's network library.
class SingleInstanceGuard : public QObject {
    Q_OBJECT

public:
    // The name shared by every copy of the program.
    static constexpr QStringView kName = u"{ABCF49888-AF80-4FDE-8757-51D5AEB9889F}";

    // key: kName, or LEDCROSS_INSTANCE_KEY when set (separate test runs).
    static QString defaultKey();

    // homeRoot: the data home this copy works on.
    SingleInstanceGuard(QString key, const QString& homeRoot, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this process is the first one on its home (the lock is
    // taken without waiting). Otherwise, with `raiseOther`, the running copy
    // is asked to come to the front.
    bool claim(bool raiseOther = true);
    bool isPrimary() const { return primary_; }

signals:
    // A second start asked the running copy to come to the front.
    void activationRequested();

private:
    QString key_;
    QString folder_;  // where the lock and the socket are: the user's runtime folder
    std::unique_ptr<QLockFile> lock_;
    bool primary_ = false;
#ifdef Q_OS_UNIX
    bool listen();
    void accept();
    QString socketPath() const;
    int listening_ = -1;
    QSocketNotifier* notifier_ = nullptr;
#else
    QLocalServer server_;
#endif
};

}  // namespace lc
