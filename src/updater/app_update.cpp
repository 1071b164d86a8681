#include "updater/app_update.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <vector>

namespace lc {

bool applyUpdate(const QString& packageAppFolder, const QString& programFolder, QStringList* done, QString* error) {
    const QDir from(packageAppFolder);
    const QDir to(programFolder);
    const QString tag = QUuid::createUuid().toString(QUuid::Id128).left(8);
    struct Step {
        QString target;  // the program file
        QString fresh;   // the new content beside it
        QString kept;    // the old file moved aside (empty when there was none)
        bool placed = false;
    };
    std::vector<Step> steps;
    auto undo = [&](const QString& why) {
        // Back to the old files, whatever was already placed.
        for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
            if (it->placed)
                QFile::remove(it->target);
            if (!it->kept.isEmpty() && QFileInfo::exists(it->kept))
                QFile::rename(it->kept, it->target);
            QFile::remove(it->fresh);
        }
        if (error)
            *error = why;
        return false;
    };
    if (!from.exists())
        return undo(QStringLiteral("%1 does not exist").arg(packageAppFolder));

    // 1. Every new file beside its target.
    QDirIterator it(from.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        if (it.fileInfo().isSymLink())
            continue;
        const QString relative = from.relativeFilePath(source);
        Step s;
        s.target = to.filePath(relative);
        s.fresh = s.target + QStringLiteral(".new-") + tag;
        if (!QDir().mkpath(QFileInfo(s.target).absolutePath()) || !QFile::copy(source, s.fresh)) {
            steps.push_back(s);
            return undo(QStringLiteral("%1 cannot be written").arg(s.fresh));
        }
        QFile::setPermissions(s.fresh, QFile::permissions(source) | QFileDevice::WriteOwner);
        steps.push_back(s);
    }
    // 2. The old files aside, the new ones in place (in name order).
    std::sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.target < b.target; });
    for (Step& s : steps) {
        if (QFileInfo(s.target).isDir())  // only files are replaced
            return undo(QStringLiteral("%1 cannot be replaced: it is a folder").arg(s.target));
        if (QFileInfo::exists(s.target) || QFileInfo(s.target).isSymLink()) {
            s.kept = s.target + QStringLiteral(".old-") + tag;
            if (!QFile::rename(s.target, s.kept)) {
                s.kept.clear();
                return undo(QStringLiteral("%1 cannot be replaced").arg(s.target));
            }
        }
        if (!QFile::rename(s.fresh, s.target))
            return undo(QStringLiteral("%1 cannot be replaced").arg(s.target));
        s.placed = true;
    }
    // 3. All new: the old files go.
    for (const Step& s : steps) {
        if (!s.kept.isEmpty())
            QFile::remove(s.kept);
        if (done)
            *done << s.target;
    }
    return true;
}

}  // namespace lc
