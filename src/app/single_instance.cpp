#include "app/single_instance.h"

#include <QDir>
#include <QLocalSocket>

namespace lc {

QString SingleInstanceGuard::defaultKey() {
    const QString env = qEnvironmentVariable("LEDCROSS_INSTANCE_KEY");
    return env.isEmpty() ? kName.toString() : env;
}

SingleInstanceGuard::SingleInstanceGuard(QString key, QObject* parent) : QObject(parent), key_(std::move(key)) {
    // One socket per user, so that two users of one machine do not meet.
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    key_ = QStringLiteral("ledcross-%1-%2").arg(key_, user);
    connect(&server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_.nextPendingConnection()) {
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("raise"))
                    emit activationRequested();
                s->disconnectFromServer();
            });
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        }
    });
}

SingleInstanceGuard::~SingleInstanceGuard() {
    server_.close();
}

bool SingleInstanceGuard::claim() {
    lock_ = std::make_unique<QLockFile>(QDir::temp().filePath(key_ + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(100)) {
        QLocalServer::removeServer(key_);
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        server_.listen(key_);
        primary_ = true;
        return true;
    }
    QLocalSocket socket;
    socket.connectToServer(key_);
    if (socket.waitForConnected(2000)) {
        socket.write("raise\n");
        socket.waitForBytesWritten(2000);
        socket.waitForDisconnected(2000);
    }
    return false;
}

}  // namespace lc
