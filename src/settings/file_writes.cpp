#include "settings/file_writes.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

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

bool isRegularOrMissing(const QString& path, QString* error) { return !writeTarget(path, error).isEmpty(); }

bool writeFileReplacing(const QString& path, const QByteArray& bytes, QString* error) {
    const QString target = writeTarget(path, error);
    if (target.isEmpty())
        return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        if (error)
            *error = QStringLiteral("%1: the folder cannot be made").arg(path);
        return false;
    }
    QSaveFile file(target);
    // A writable file in a folder where no new file can be made (a portable
    // install) is written in place; what it held is put back if that fails.
    file.setDirectWriteFallback(true);
    QByteArray before;
    const bool inPlace = QFileInfo::exists(target) && !QFileInfo(QFileInfo(target).absolutePath()).isWritable();
    if (inPlace) {
        QFile old(target);
        if (!old.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(path, old.errorString());
            return false;
        }
        before = old.readAll();
    }
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        if (inPlace) {
            QFile back(target);
            if (back.open(QIODevice::WriteOnly | QIODevice::Truncate))
                back.write(before);
        }
        return false;
    }
    return true;
}

}  // namespace lc
