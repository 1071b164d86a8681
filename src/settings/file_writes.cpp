// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/file_writes.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>

#include <sddl.h>
#include <string>
#endif

namespace lc {

QString writeTarget(const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return QString();
    };
    QString target = QFileInfo(path).absoluteFilePath();
    for (int hops = 0; QFileInfo(target).isSymLink(); ++hops) {
        if (hops == 40)
            return fail(QStringLiteral("too many symbolic links"));
        const QString next = QFileInfo(target).symLinkTarget();
        if (next.isEmpty())
            return fail(QStringLiteral("a symbolic link that names nothing"));
        target = next;
    }
    const QFileInfo info(target);
    if (info.exists() && !info.isFile())
        return fail(info.isDir() ? QStringLiteral("a folder, not a file")
                                 : QStringLiteral("not a regular file (a device or a pipe)"));
    return target;
}

bool isRegularOrMissing(const QString& path, QString* error) {
    return !writeTarget(path, error).isEmpty();
}

bool createPrivate(QFile& file, const QString& path, QString* error) {
#ifdef Q_OS_WIN
    HANDLE token = nullptr;
    QString user;
    if (::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) {
        DWORD size = 0;
        ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::vector<char> info(size);
        LPWSTR sid = nullptr;
        if (size > 0 && ::GetTokenInformation(token, TokenUser, info.data(), size, &size) &&
            ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid, &sid)) {
            user = QString::fromWCharArray(sid);
            ::LocalFree(sid);
        }
        ::CloseHandle(token);
    }
    // Protected (P): no entry is inherited from the folder.
    const std::wstring list = QStringLiteral("D:P(A;;FA;;;SY)(A;;FA;;;%1)").arg(user).toStdWString();
    SECURITY_ATTRIBUTES security{sizeof security, nullptr, FALSE};
    if (user.isEmpty() || !::ConvertStringSecurityDescriptorToSecurityDescriptorW(
                              list.c_str(), SDDL_REVISION_1, &security.lpSecurityDescriptor, nullptr)) {
        if (error)
            *error = QStringLiteral("its access list cannot be made");
        return false;
    }
    const HANDLE h = ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                                   GENERIC_WRITE, 0, &security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD why = ::GetLastError();
    ::LocalFree(security.lpSecurityDescriptor);
    if (h == INVALID_HANDLE_VALUE) {
        if (error)
            *error = qt_error_string(int(why));
        return false;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
    if (fd < 0 || !file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        fd < 0 ? ::CloseHandle(h) : ::_close(fd);
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
#else
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                   QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
#endif
}

QString resolvedPath(const QString& path) {
#ifdef Q_OS_WIN
    // Qt follows symbolic links here, but no junction or other reparse
    // point: the system says where the opened path ends up.
    const HANDLE h =
        ::CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                      FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return QString();
    std::vector<wchar_t> name(32768);
    const DWORD n = ::GetFinalPathNameByHandleW(h, name.data(), DWORD(name.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    ::CloseHandle(h);
    if (n == 0 || n >= name.size())
        return QString();
    QString resolved = QString::fromWCharArray(name.data(), int(n));
    if (resolved.startsWith(QLatin1String("\\\\?\\UNC\\")))
        resolved = QStringLiteral("\\\\") + resolved.mid(8);
    else if (resolved.startsWith(QLatin1String("\\\\?\\")))
        resolved = resolved.mid(4);
    return QDir::fromNativeSeparators(resolved);
#else
    return QFileInfo(path).canonicalFilePath();
#endif
}

bool openRegularForReading(QFile& file, const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
#ifdef Q_OS_UNIX
    // Opened without waiting (a FIFO would block until a writer came), then
    // judged by what was opened, not by its name: no window to swap it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(qt_error_string(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(S_ISDIR(st.st_mode) ? QStringLiteral("a folder, not a file")
                                        : QStringLiteral("not a regular file (a device or a pipe)"));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(file.errorString());
    }
    return true;
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return fail(QStringLiteral("not a regular file"));
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) || fail(file.errorString());
#endif
}

bool writeFileReplacing(const QString& path, const QByteArray& bytes, QString* error, Durability durability) {
    const QString target = writeTarget(path, error);
    if (target.isEmpty())
        return false;
    // Folders are the callers' to make: a missing one is an error here.
    if (!QFileInfo(QFileInfo(target).absolutePath()).isDir()) {
        if (error)
            *error = QStringLiteral("%1: no folder %2").arg(path, QFileInfo(target).absolutePath());
        return false;
    }
    const bool inPlace =
        QFileInfo::exists(target) && !QFileInfo(QFileInfo(target).absolutePath()).isWritable();
    // A working file the program makes again (a text bitmap, rewritten at
    // each key) is replaced whole but not pushed to the disk: QSaveFile
    // would sync it at every commit.
    // On Windows every whole replacement is this one: QSaveFile's own rename
    // gives up at once when a reader holds the file open (replaceFile waits
    // for it).
#ifdef Q_OS_WIN
    const bool ownTemporary = !inPlace;
#else
    const bool ownTemporary = durability == Durability::Flushed && !inPlace;
#endif
    if (ownTemporary) {
        QString temporary, why;
        {
            QTemporaryFile temp(QFileInfo(target).absolutePath() + QStringLiteral("/.") +
                                QFileInfo(target).fileName() + QStringLiteral(".XXXXXX"));
            const bool written = temp.open() && temp.write(bytes) == bytes.size() && temp.flush() &&
                                 (durability == Durability::Flushed || syncToDisk(temp.handle())) &&
                                 temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadGroup | QFileDevice::ReadOther);
            if (!written) {
                if (error)
                    *error = QStringLiteral("%1: %2").arg(path, writeFailure(temp));
                return false;
            }
            temp.setAutoRemove(false);
            temporary = temp.fileName();
        }  // closed here: a temporary file keeps its handle until it is destroyed (Windows renames no open
           // file)
        if (!replaceFile(temporary, target, &why)) {
            QFile::remove(temporary);
            if (error)
                *error = QStringLiteral("%1: %2").arg(path, why);
            return false;
        }
        if (durability == Durability::Synced)
            syncFolder(QFileInfo(target).absolutePath());
        return true;
    }
    QSaveFile file(target);
    // A writable file in a folder where no new file can be made (a portable
    // install) is written in place; what it held is put back if that fails.
    file.setDirectWriteFallback(true);
    QByteArray before;
    if (inPlace) {
        QFile old(target);
        if (!old.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(path, old.errorString());
            return false;
        }
        before = old.readAll();
    }
    // Every step is checked: the bytes handed over, the flush that writes
    // them (a full disk shows here, not in write()), the sync to the disk,
    // then the rename. Anything failing leaves the old file as it was.
    bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() &&
              file.error() == QFileDevice::NoError &&
              (durability == Durability::Flushed || syncToDisk(file.handle()));
    if (!ok) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        file.cancelWriting();
        file.commit();  // drops the temporary file
    } else if (!file.commit()) {
        ok = false;
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    }
    if (!ok) {
        if (inPlace) {
            QFile back(target);
            if (back.open(QIODevice::WriteOnly | QIODevice::Truncate))
                back.write(before);
        }
        return false;
    }
    if (durability == Durability::Synced)
        syncFolder(QFileInfo(target).absolutePath());
    return true;
}

bool removeTree(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return !info.exists() && !info.isSymLink() ? true : QFile::remove(path);
    // Inside the folder, links are removed as links (QDir does not follow them).
    return QDir(path).removeRecursively();
}

bool replaceFile(const QString& from, const QString& to, QString* error) {
#ifdef Q_OS_WIN
    // A rename onto an existing file fails on Windows unless asked to
    // replace it; write-through returns once the move is on the disk.
    // A file another program has open (a reader of the settings) cannot be
    // replaced until it closes it: tried again for up to two seconds.
    bool ok = false;
    DWORD why = 0;
    for (int attempt = 0; attempt < 100 && !ok; ++attempt) {
        ok = ::MoveFileExW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(from).utf16()),
                           reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(to).utf16()),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        why = ok ? 0 : ::GetLastError();
        if (!ok && why != ERROR_SHARING_VIOLATION && why != ERROR_ACCESS_DENIED &&
            why != ERROR_LOCK_VIOLATION)
            break;
        if (!ok)
            ::Sleep(20);
    }
    if (!ok && error)
        *error = qt_error_string(int(why));
#else
    // rename(2) replaces the target in one step.
    const bool ok = ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
    if (!ok && error)
        *error = qt_error_string(errno);
#endif
    return ok;
}

bool syncToDisk(int handle) {
#ifdef Q_OS_UNIX
    return handle < 0 || ::fsync(handle) == 0;
#elif defined(Q_OS_WIN)
    if (handle < 0)
        return true;
    const auto native = reinterpret_cast<HANDLE>(::_get_osfhandle(handle));
    return native != INVALID_HANDLE_VALUE && ::FlushFileBuffers(native) != 0;
#else
    (void)handle;
    return true;
#endif
}

QString writeFailure(const QFileDevice& file) {
    const int systemError = errno;
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return systemError != 0 ? qt_error_string(systemError) : QStringLiteral("the disk did not take it");
}

void syncFolder(const QString& folder) {
#ifdef Q_OS_UNIX
    // So that a rename survives a power cut.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    (void)folder;
#endif
}

bool syncFileSystemOf(const QString& folder) {
#ifdef Q_OS_LINUX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::syncfs(fd) == 0;
    ::close(fd);
    return ok;
#elif defined(Q_OS_UNIX)
    (void)folder;
    ::sync();
    return true;
#else
    (void)folder;
    return true;
#endif
}

}  // namespace lc
