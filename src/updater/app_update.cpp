// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/app_update.h"

#include "settings/file_writes.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QUuid>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace lc {

namespace {

// The test build can stop the updater dead at a named step, as a kill would.
void stopPoint(const QString& step) {
#ifdef LEDCROSS_FAULT_POINTS
    static const QByteArray wanted = qgetenv("LEDCROSS_UPDATE_STOP_AT");
    if (!wanted.isEmpty() && step.toUtf8() == wanted)
        std::_Exit(86);
#else
    Q_UNUSED(step);
#endif
}

struct Step {
    QString target;  // the program file
    QString fresh;   // the new content beside it
    QString kept;    // the old file's backup name
    bool hadOld = false;
    bool executable = false;
};

struct Journal {
    QString phase;  // "stage", "swap" or "done"
    std::vector<Step> steps;
    QStringList madeFolders;  // deepest last
};

QString journalPath(const QString& programFolder) {
    return QDir(programFolder).filePath(QString::fromLatin1(kUpdateJournal));
}

bool writeJournal(const QString& programFolder, const Journal& j, QString* error) {
    QJsonArray steps;
    for (const Step& s : j.steps)
        steps.append(QJsonObject{{"target", s.target},
                                 {"fresh", s.fresh},
                                 {"kept", s.kept},
                                 {"hadOld", s.hadOld},
                                 {"executable", s.executable}});
    const QJsonObject doc{
        {"phase", j.phase}, {"steps", steps}, {"madeFolders", QJsonArray::fromStringList(j.madeFolders)}};
    return writeFileReplacing(journalPath(programFolder), QJsonDocument(doc).toJson(), error);
}

// The folder that holds `path`, as the file system resolves it: its links
// followed, up to the deepest folder that exists (what lies below that has
// no link in it yet).
QString resolvedFolderOf(const QString& path) {
    QString folder = QFileInfo(path).absolutePath();
    QString rest;
    for (;;) {
        const QString real = resolvedPath(folder);
        if (!real.isEmpty())
            return rest.isEmpty() ? real : real + rest;
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder || QFileInfo(folder).isSymLink())
            return QString();  // a link that leads nowhere is not followed either
        rest.prepend(u'/' + QFileInfo(folder).fileName());
        folder = parent;
    }
}

bool readJournal(const QString& programFolder, Journal* j) {
    QFile f(journalPath(programFolder));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject doc = QJsonDocument::fromJson(f.read(16 * 1024 * 1024)).object();
    j->phase = doc.value("phase").toString();
    // Only names inside the program folder are ever acted on: inside by
    // their text, and inside once the file system has resolved the folders
    // that hold them (a link anywhere on the way could lead out).
    const QString root = QDir(programFolder).absolutePath() + u'/';
    const QString realRoot = resolvedPath(programFolder) + u'/';
    auto inside = [&](const QString& p) {
        if (p.isEmpty())
            return true;
        const QString clean = QDir::cleanPath(p);
        return clean.startsWith(root) && realRoot.size() > 1 &&
               (resolvedFolderOf(clean) + u'/').startsWith(realRoot);
    };
    for (const QJsonValue v : doc.value("steps").toArray()) {
        const QJsonObject o = v.toObject();
        Step s{o.value("target").toString(), o.value("fresh").toString(), o.value("kept").toString(),
               o.value("hadOld").toBool(), o.value("executable").toBool()};
        if (s.target.isEmpty() || s.fresh.isEmpty() || !inside(s.target) || !inside(s.fresh) ||
            !inside(s.kept))
            return false;
        j->steps.push_back(s);
    }
    for (const QJsonValue v : doc.value("madeFolders").toArray())
        if (inside(v.toString()))
            j->madeFolders << v.toString();
    return !j->phase.isEmpty();
}

bool exists(const QString& path) {
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

// Puts every old file back and removes what the update made; each action
// is one that can be repeated, so a stop in the middle is finished by the
// next run.
bool rollBack(const QString& programFolder, const Journal& j, QString* error) {
    bool ok = true;
    for (auto it = j.steps.rbegin(); it != j.steps.rend(); ++it) {
        const Step& s = *it;
        if (s.hadOld) {
            // The backup is the old file: renamed over whatever stands there.
            if (exists(s.kept) && !QFile::exists(s.fresh))
                ok = replaceFile(s.kept, s.target) && ok;
            if (exists(s.kept) && QFile::exists(s.fresh))
                QFile::remove(s.kept);  // the target was never replaced: the backup is a second link
        } else if (!QFile::exists(s.fresh) && exists(s.target) && j.phase != QLatin1String("stage")) {
            QFile::remove(s.target);  // a file the update added
        }
        QFile::remove(s.fresh);
    }
    for (auto it = j.madeFolders.crbegin(); it != j.madeFolders.crend(); ++it)
        QDir().rmdir(*it);
    syncFolder(programFolder);
    if (!ok) {
        if (error)
            *error = QStringLiteral("the old program files could not all be put back");
        return false;
    }
    return QFile::remove(journalPath(programFolder)) || !exists(journalPath(programFolder));
}

// Every new file is in place: the backups and the journal go.
bool finish(const QString& programFolder, const Journal& j) {
    for (const Step& s : j.steps) {
        if (!s.kept.isEmpty())
            QFile::remove(s.kept);
        QFile::remove(s.fresh);
    }
    syncFolder(programFolder);
    return QFile::remove(journalPath(programFolder)) || !exists(journalPath(programFolder));
}

bool keepBackup(const QString& target, const QString& kept) {
    // A second name for the old file: the target itself is never missing.
    std::error_code ec;
    std::filesystem::create_hard_link(QFile::encodeName(target).toStdString(),
                                      QFile::encodeName(kept).toStdString(), ec);
    return !ec || QFile::copy(target, kept);
}

bool copyFlushed(const QString& source, const QString& to, QFileDevice::Permissions permissions) {
    QFile in(source);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        if (out.write(buffer, got) != got)
            return false;
    }
    if (!out.flush() || out.error() != QFileDevice::NoError || !syncToDisk(out.handle()))
        return false;
    out.close();
    return out.setPermissions(permissions);
}

Recovery recoverLocked(const QString& folder, QString* error);
QString lockPath(const QString& folder);

constexpr QFileDevice::Permissions kExecutable =
    QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup | QFileDevice::ExeOther;

// The files of the package's app/ folder as steps over the program
// folder, and the folders the update makes; why not, or empty.
QString planSteps(const QDir& from, const QDir& to, const QString& tag, Journal* j) {
    QDirIterator it(from.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        if (it.fileInfo().isSymLink())
            continue;
        Step s;
        s.target = QDir::cleanPath(to.filePath(from.relativeFilePath(source)));
        s.fresh = s.target + QStringLiteral(".new-") + tag;
        s.kept = s.target + QStringLiteral(".old-") + tag;
        s.hadOld = exists(s.target);
        // Executable where the package says so, and where the file it
        // replaces was: a program that ran before runs after.
        s.executable = (it.fileInfo().permissions() & QFileDevice::ExeOwner) ||
                       (s.hadOld && QFileInfo(s.target).isExecutable());
        if (QFileInfo(s.target).isDir())  // only files are replaced
            return QStringLiteral("%1 cannot be replaced: it is a folder").arg(s.target);
        // The folders this update makes, outermost first.
        QStringList missing;
        for (QString d = QFileInfo(s.target).absolutePath();
             d.startsWith(to.path() + u'/') && !QFileInfo(d).isDir(); d = QFileInfo(d).absolutePath())
            missing.prepend(d);
        for (const QString& d : missing)
            if (!j->madeFolders.contains(d))
                j->madeFolders << d;
        j->steps.push_back(s);
    }
    std::sort(j->steps.begin(), j->steps.end(),
              [](const Step& a, const Step& b) { return a.target < b.target; });
    return {};
}

// Every new file beside its target, on the disk; why not, or empty.
QString stageFiles(const QDir& from, const QDir& to, const Journal& j) {
    for (const QString& d : j.madeFolders)
        if (!QDir().mkdir(d) && !QFileInfo(d).isDir())
            return QStringLiteral("the folder %1 cannot be made").arg(d);
    int n = 0;
    for (const Step& s : j.steps) {
        const QString source = from.filePath(to.relativeFilePath(s.target));
        // Read and write for the owner; execute where the package says so;
        // never set-user or set-group.
        QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser |
                                               QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (s.executable)
            permissions |= kExecutable;
        if (!copyFlushed(source, s.fresh, permissions))
            return QStringLiteral("%1 cannot be written").arg(s.fresh);
        stopPoint(QStringLiteral("staged-%1").arg(++n));
    }
    syncFolder(to.path());
    return {};
}

// What is about to be swapped in is what was signed: a file changed, added
// or removed since the package was checked stops the update. Why, or empty.
QString differenceFromSigned(const QDir& to, const Journal& j, const signing::Manifest& signedList) {
    QStringList placed;
    for (const Step& s : j.steps) {
        const QString name = QStringLiteral("app/") + to.relativeFilePath(s.target);
        placed << name;
        const signing::ManifestEntry* e = signedList.find(name);
        QByteArray hash;
        qint64 size = 0;
        if (!e)
            return QStringLiteral("%1 is not among the signed files").arg(name);
        if (!signing::hashFile(s.fresh, &hash, &size) || size != e->size || hash != e->hash)
            return QStringLiteral("%1 is not the file that was signed").arg(name);
    }
    for (const signing::ManifestEntry& e : signedList.entries())
        if (e.name.startsWith(QLatin1String("app/")) && !e.name.endsWith(u'/') && !placed.contains(e.name))
            return QStringLiteral("%1 was signed but is missing").arg(e.name);
    return {};
}

// One atomic rename per file, the old one kept first; why it stopped, or
// empty.
QString swapFiles(const QDir& to, const Journal& j) {
    int n = 0;
    for (const Step& s : j.steps) {
        ++n;
        if (s.hadOld && !keepBackup(s.target, s.kept))
            return QStringLiteral("%1 cannot be kept aside").arg(s.target);
        stopPoint(QStringLiteral("kept-%1").arg(n));
        if (!replaceFile(s.fresh, s.target))
            return QStringLiteral("%1 cannot be replaced").arg(s.target);
        stopPoint(QStringLiteral("placed-%1").arg(n));
    }
    syncFolder(to.path());
    // A program that cannot start is no update.
    for (const Step& s : j.steps)
        if (s.executable && !QFileInfo(s.target).isExecutable())
            return QStringLiteral("%1 is not executable after the update").arg(s.target);
    return {};
}

}  // namespace

QString updaterFor(const QString& programFolder) {
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("ledcross-updater.exe");
#else
    const QString name = QStringLiteral("ledcross-updater");
#endif
    const QDir folder(programFolder);
    if (const QString beside = folder.filePath(name); QFileInfo::exists(beside))
        return beside;
    return QDir::cleanPath(folder.filePath(QStringLiteral("../lib/ledcross/") + name));
}

bool applyUpdate(const QString& packageAppFolder, const QString& programFolder, QStringList* done,
                 QString* error, const signing::Manifest* signedList) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QDir from(QFileInfo(packageAppFolder).absoluteFilePath());
    const QDir to(QFileInfo(programFolder).absoluteFilePath());
    if (!from.exists())
        return fail(QStringLiteral("%1 does not exist").arg(packageAppFolder));
    if (installedByPackageManager(to.path()))
        return fail(QStringLiteral(
                        "the program in %1 was installed by the system's package manager, which updates it")
                        .arg(to.path()));
    QLockFile lock(lockPath(to.path()));
    if (!lock.tryLock(10000))
        return fail(QStringLiteral("another update of %1 is running").arg(to.path()));
    // An earlier update stopped midway is settled first.
    if (QString why; recoverLocked(to.path(), &why) == Recovery::Failed)
        return fail(why);

    Journal j;
    j.phase = QStringLiteral("stage");
    if (const QString why = planSteps(from, to, QUuid::createUuid().toString(QUuid::Id128).left(8), &j);
        !why.isEmpty())
        return fail(why);

    // 1. The journal, before anything in the program folder changes.
    auto journal = [&](const char* phase) {
        j.phase = QString::fromLatin1(phase);
        QString why;
        return writeJournal(to.path(), j, &why)
                   ? QString()
                   : QStringLiteral("the update journal cannot be written: %1").arg(why);
    };
    if (const QString why = journal("stage"); !why.isEmpty())
        return fail(why);
    stopPoint(QStringLiteral("journal"));
    auto abandon = [&](const QString& reason) {
        rollBack(to.path(), j, nullptr);
        return fail(reason);
    };
    // 2. Every new file beside its target, on the disk, and what was signed.
    QString staged = stageFiles(from, to, j);
    if (staged.isEmpty() && signedList)
        staged = differenceFromSigned(to, j, *signedList);
    if (!staged.isEmpty())
        return abandon(staged);
    // 3. The swap, and a check that the program can start.
    if (const QString why = journal("swap"); !why.isEmpty())
        return abandon(why);
    stopPoint(QStringLiteral("swap"));
    if (const QString why = swapFiles(to, j); !why.isEmpty())
        return abandon(why);
    // 4. Done: the backups and the journal go.
    if (const QString why = journal("done"); !why.isEmpty())
        return abandon(why);
    stopPoint(QStringLiteral("done"));
    finish(to.path(), j);
    if (done)
        for (const Step& s : j.steps)
            *done << s.target;
    return true;
}

namespace {

// QLockFile takes a stale lock over under a second lock, "<lock>.rmlock";
// a stop in between leaves that one behind. With the lock held, a leftover
// whose owner is gone is taken over and removed; one that is held stays.
void removeStaleTakeoverLock(const QString& folder) {
    QLockFile takeover(lockPath(folder) + QStringLiteral(".rmlock"));
    if (takeover.tryLock(0))
        takeover.unlock();
}

Recovery recoverLocked(const QString& folder, QString* error) {
    if (exists(lockPath(folder) + QStringLiteral(".rmlock")))
        removeStaleTakeoverLock(folder);
    if (!exists(journalPath(folder)))
        return Recovery::Nothing;
    Journal j;
    if (!readJournal(folder, &j)) {
        // A journal is replaced whole, so one that cannot be read was never
        // acted on by a swap; but what it names is unknown: say so.
        if (error)
            *error = QStringLiteral("the update journal %1 cannot be read").arg(journalPath(folder));
        return Recovery::Failed;
    }
    if (j.phase == QLatin1String("done"))
        return finish(folder, j) ? Recovery::Finished : Recovery::Failed;
    return rollBack(folder, j, error) ? Recovery::RolledBack : Recovery::Failed;
}

// Held while an update runs: a start meanwhile leaves its journal alone. A
// lock whose process died is taken over.
QString lockPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral(".ledcross-update.lock"));
}

}  // namespace

Recovery recoverUpdate(const QString& programFolder, QString* error) {
    const QString folder = QFileInfo(programFolder).absoluteFilePath();
    // A lock left by a stopped updater is taken over (and removed) too.
    if (!exists(journalPath(folder)) && !exists(lockPath(folder)) &&
        !exists(lockPath(folder) + QStringLiteral(".rmlock")))
        return Recovery::Nothing;
    QLockFile lock(lockPath(folder));
    if (!lock.tryLock(0))
        return Recovery::Busy;
    return recoverLocked(folder, error);
}

}  // namespace lc
