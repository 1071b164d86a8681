#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

namespace lc {

// One running copy per user: the first process holds a lock file and listens
// on a local socket; a later start connects to it and asks it to come to the
// front. Works across crashes (a stale lock is taken over).
class SingleInstanceGuard : public QObject {
    Q_OBJECT

public:
    // The name shared by every copy of the program.
    static constexpr QStringView kName = u"{ABCF49888-AF80-4FDE-8757-51D5AEB9889F}";

    // key: kName, or LEDCROSS_INSTANCE_KEY when set (separate test runs).
    static QString defaultKey();

    explicit SingleInstanceGuard(QString key, QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // True when this process is the first one; otherwise the running copy has
    // been asked to come to the front.
    bool claim();
    bool isPrimary() const { return primary_; }

signals:
    // A second start asked the running copy to come to the front.
    void activationRequested();

private:
    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    bool primary_ = false;
};

}  // namespace lc
