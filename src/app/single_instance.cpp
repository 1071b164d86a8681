// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#else
#include <QLocalSocket>
#endif

namespace lc {

QString SingleInstanceGuard::defaultKey() {
    const QString env = qEnvironmentVariable("LEDCROSS_INSTANCE_KEY");
    return env.isEmpty() ? kName.toString() : env;
}

SingleInstanceGuard::SingleInstanceGuard(QString key, const QString& homeRoot, QObject* parent)
    : QObject(parent), key_(std::move(key)) {
    // One socket per user and data home, so that two users of one machine,
    // or two homes of one user, do not meet; short, for the socket's path.
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("USERNAME"));
    const QString home = QFileInfo(homeRoot).canonicalFilePath().isEmpty()
                             ? QFileInfo(homeRoot).absoluteFilePath()
                             : QFileInfo(homeRoot).canonicalFilePath();
    const QByteArray who = (key_ + u'\n' + user + u'\n' + home).toUtf8();
    key_ = QStringLiteral("ledcross-") +
           QString::fromLatin1(QCryptographicHash::hash(who, QCryptographicHash::Sha256).toHex().left(16));
    // The user's own runtime folder (made private when the session has none).
    folder_ = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder_.isEmpty() || !QFileInfo(folder_).isDir())
        folder_ = QDir::tempPath();
#ifndef Q_OS_UNIX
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
#endif
}

#ifdef Q_OS_UNIX

namespace {

constexpr int kWaitMs = 2000;

// A sockaddr_un for `path`; false when the path does not fit.
bool addressOf(const QString& path, sockaddr_un* address) {
    const QByteArray name = QFile::encodeName(path);
    *address = {};
    address->sun_family = AF_UNIX;
    if (size_t(name.size()) >= sizeof address->sun_path)
        return false;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    return true;
}

// Waits for `fd` to be ready for `events`, for at most kWaitMs.
bool ready(int fd, short events) {
    pollfd p{fd, events, 0};
    int n;
    do
        n = ::poll(&p, 1, kWaitMs);
    while (n < 0 && errno == EINTR);
    return n > 0;
}

}  // namespace

SingleInstanceGuard::~SingleInstanceGuard() {
    if (listening_ >= 0) {
        ::close(listening_);
        ::unlink(QFile::encodeName(socketPath()).constData());
    }
}

QString SingleInstanceGuard::socketPath() const {
    return QDir(folder_).filePath(key_);
}

bool SingleInstanceGuard::listen() {
    sockaddr_un address;
    const QString path = socketPath();
    if (!addressOf(path, &address))
        return false;
    // Made in a folder of its own that only this user may enter, given its
    // mode there, then moved into place: nobody else can reach it even for
    // a moment.
    QByteArray folder = QFile::encodeName(QDir(folder_).filePath(key_ + QStringLiteral(".XXXXXX")));
    if (!::mkdtemp(folder.data()))
        return false;
    sockaddr_un inFolder;
    const QString made = QFile::decodeName(folder) + QStringLiteral("/s");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const QByteArray madeName = QFile::encodeName(made);
    bool ok = fd >= 0 && addressOf(made, &inFolder) &&
              ::bind(fd, reinterpret_cast<const sockaddr*>(&inFolder), sizeof inFolder) == 0 &&
              ::chmod(madeName.constData(), 0600) == 0 && ::listen(fd, 8) == 0;
    // The lock is held: a socket left by a copy that crashed is replaced.
    ok = ok && ::rename(madeName.constData(), address.sun_path) == 0;
    ::unlink(madeName.constData());
    ::rmdir(folder.constData());
    if (!ok) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    listening_ = fd;
    notifier_ = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { accept(); });
    return true;
}

void SingleInstanceGuard::accept() {
    for (;;) {
        const int client = ::accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
            return;
        // Only this user's own starts are heard.
        ucred peer{};
        socklen_t size = sizeof peer;
        const bool own =
            ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
        auto* reading = new QSocketNotifier(qintptr(client), QSocketNotifier::Read, this);
        connect(reading, &QSocketNotifier::activated, this, [this, reading, client, own] {
            char bytes[64];
            const ssize_t n = ::recv(client, bytes, sizeof bytes, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            reading->setEnabled(false);
            reading->deleteLater();
            ::close(client);
            if (own && n > 0 && QByteArray(bytes, int(n)).contains("raise"))
                emit activationRequested();
        });
    }
}

bool SingleInstanceGuard::claim(bool raiseOther) {
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath(key_ + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        listen();
        primary_ = true;
        return true;
    }
    if (!raiseOther)
        return false;
    // The running copy is asked to come to the front; it answers by closing.
    sockaddr_un address;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && addressOf(socketPath(), &address) &&
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, "raise\n", 6, MSG_NOSIGNAL) == 6 && ready(fd, POLLIN)) {
        char ignored;
        (void)::recv(fd, &ignored, 1, 0);
    }
    if (fd >= 0)
        ::close(fd);
    return false;
}

#else

SingleInstanceGuard::~SingleInstanceGuard() {
    server_.close();
}

bool SingleInstanceGuard::claim(bool raiseOther) {
    lock_ = std::make_unique<QLockFile>(QDir(folder_).filePath(key_ + QStringLiteral(".lock")));
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        QLocalServer::removeServer(key_);
        server_.setSocketOptions(QLocalServer::UserAccessOption);
        server_.listen(key_);
        primary_ = true;
        return true;
    }
    if (!raiseOther)
        return false;
    QLocalSocket socket;
    socket.connectToServer(key_);
    if (socket.waitForConnected(2000)) {
        socket.write("raise\n");
        socket.waitForBytesWritten(2000);
        socket.waitForDisconnected(2000);
    }
    return false;
}

#endif

}  // namespace lc
