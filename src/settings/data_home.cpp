// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/data_home.h"

#include "settings/file_writes.h"
#include "settings/ini_file.h"
#include "settings/settings.h"
#include "settings/settings_keys.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

namespace lc {

DataHome::DataHome(QString root) : root_(QDir::cleanPath(QDir(root).absolutePath())) {}

QString DataHome::filePath(QStringView relative) const {
    QString rel = relative.toString();
    rel.replace(u'\\', u'/');
    while (rel.startsWith(u'/'))
        rel.remove(0, 1);
    return rel.isEmpty() ? root_ : QDir::cleanPath(root_ + u'/' + rel);
}

QString DataHome::choose(const QString& optionHome, const QString& envHome, const QString& exeDir,
                         const QString& perUserDir, Source* source) {
    auto set = [source](Source s) {
        if (source)
            *source = s;
    };
    if (!optionHome.isEmpty()) {
        set(Source::Option);
        return QDir(optionHome).absolutePath();
    }
    if (!envHome.isEmpty()) {
        set(Source::Environment);
        return QDir(envHome).absolutePath();
    }
    if (!exeDir.isEmpty() && QFileInfo(QDir(exeDir).filePath(Settings::kFileName.toString())).isFile()) {
        set(Source::Portable);
        return QDir(exeDir).absolutePath();
    }
    set(Source::PerUser);
    return QDir(perUserDir).absolutePath();
}

QString DataHome::homeOption(const QStringList& args) {
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home") && i + 1 < args.size())
            return args[i + 1];
        if (args[i].startsWith(QLatin1String("--home=")))
            return args[i].mid(7);
    }
    return {};
}

QStringList DataHome::withoutHomeOption(const QStringList& args) {
    QStringList out;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home")) {
            ++i;
            continue;
        }
        if (args[i].startsWith(QLatin1String("--home=")))
            continue;
        out << args[i];
    }
    return out;
}

QString DataHome::seedDirectory(const QString& exeDir) {
    const QString env = qEnvironmentVariable("LEDCROSS_SEED_DIR");
    if (!env.isEmpty())
        return env;
    // An installed program: the shipped data beside it.
    const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/ledcross"));
    if (QFileInfo::exists(installed + QStringLiteral("/davavazo.ini")))
        return installed;
    // A program of a build tree: the build leaves, beside each program it
    // makes, a file naming the build's seed relative to it. It is never
    // installed, and it sits in the program's own folder: whoever may write
    // there may replace the program too. No build path is built into the
    // program, so an installed copy never looks in a folder that someone
    // else could make.
    if (!exeDir.isEmpty()) {
        QFile marker(QDir(exeDir).filePath(QString::fromLatin1(kBuildSeedMarker)));
        if (marker.open(QIODevice::ReadOnly)) {
            const QString relative = QString::fromUtf8(marker.readLine(4096)).trimmed();
            const QString seed = QDir::cleanPath(QDir(exeDir).absoluteFilePath(relative));
            if (!relative.isEmpty() && QFileInfo(seed).isDir())
                return seed;
        }
    }
    return installed;
}

bool DataHome::copyMissing(const QString& from, const QString& to, QString* error, const QStringList& except,
                           const QString& last) {
    QDir src(from);
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!src.exists())
        return fail(QStringLiteral("seed folder %1 not found").arg(from));
    if (!QDir().mkpath(to))
        return fail(QStringLiteral("cannot create %1").arg(to));
    // Every missing file is written under a temporary name first; once all
    // of them are on the disk (one sync for the lot), they take their names,
    // `last` at the end. A home cut short (a full disk, a power cut) holds
    // no half file under a real name, and lacks `last` until it is whole.
    struct Copy {
        QString temporary, target;
    };
    std::vector<Copy> copies;
    auto dropTemporaries = [&copies] {
        for (const Copy& c : copies)
            QFile::remove(c.temporary);
    };
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info = it.fileInfo();
        // A shipped link stands for a file of the system (the program font
        // is the fonts package's): its content is copied. Other links are not
        // followed.
        if (info.isSymLink() && !QFileInfo(info.symLinkTarget()).isFile())
            continue;
        const QString relative = src.relativeFilePath(path);
        if (except.contains(relative.section(u'/', 0, 0)))
            continue;
        const QString target = QDir(to).filePath(relative);
        if (info.isDir()) {
            if (!QDir().mkpath(target)) {
                dropTemporaries();
                return fail(QStringLiteral("cannot create %1").arg(target));
            }
            continue;
        }
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile in(path);
        QFile out(target + QStringLiteral(".seeding"));
        QFile::remove(out.fileName());  // left by a run cut short
        const bool copied =
            in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::NewOnly) &&
            out.write(in.readAll()) == in.size() && in.error() == QFileDevice::NoError && out.flush();
        if (out.isOpen())
            copies.push_back({out.fileName(), target});
        out.close();
        if (!copied || out.error() != QFileDevice::NoError) {
            dropTemporaries();
            return fail(QStringLiteral("cannot copy %1").arg(target));
        }
        QFile::setPermissions(out.fileName(),
                              info.permissions() | QFileDevice::WriteOwner | QFileDevice::ReadOwner);
    }
    if (!syncFileSystemOf(to)) {
        dropTemporaries();
        return fail(QStringLiteral("cannot write %1 to the disk").arg(to));
    }
    std::stable_partition(copies.begin(), copies.end(),
                          [&](const Copy& c) { return QDir(to).relativeFilePath(c.target) != last; });
    for (const Copy& c : copies)
        if (!QFile::rename(c.temporary, c.target)) {
            dropTemporaries();
            return fail(QStringLiteral("cannot copy %1").arg(c.target));
        }
    syncFileSystemOf(to);
    return true;
}

namespace {

// In a home seeded without its preview pictures, until they are copied.
constexpr QStringView kPreviewsPending = u".previews-pending";
constexpr QStringView kPreviewFolder = u"video";

}  // namespace

bool DataHome::seedIfLacking(const QString& home, const QString& seedDir, QString* error, Previews previews) {
    const QFileInfo settings(QDir(home).filePath(Settings::kFileName.toString()));
    if (settings.exists() || settings.isSymLink())
        return true;
    QStringList except{QStringLiteral("keys")};
    if (previews == Previews::Later && QFileInfo(QDir(seedDir).filePath(kPreviewFolder.toString())).isDir()) {
        except << kPreviewFolder.toString();
        // The mark is on the disk before the settings file appears: the
        // copy below syncs every file it writes before naming any.
        QFile mark(QDir(home).filePath(kPreviewsPending.toString()));
        if (!QDir().mkpath(home) || !mark.open(QIODevice::WriteOnly) || !mark.flush()) {
            if (error)
                *error = QStringLiteral("cannot write %1").arg(mark.fileName());
            return false;
        }
    }
    if (!copyMissing(seedDir, home, error, except, Settings::kFileName.toString()))
        return false;
    // The folders a home works in, whether or not the seed carries them.
    for (const char* folder :
         {"Regedit", "Data1/FP", "Data1/GB", "Data1/HD", "Data2/FP", "Data2/GB", "Data2/HD", "temp"})
        if (!QDir().mkpath(QDir(home).filePath(QLatin1String(folder)))) {
            if (error)
                *error = QStringLiteral("cannot create %1").arg(QDir(home).filePath(QLatin1String(folder)));
            return false;
        }
    return true;
}

bool DataHome::seedPendingPreviews(const QString& home, const QString& seedDir, QString* error) {
    const QString mark = QDir(home).filePath(kPreviewsPending.toString());
    if (!QFileInfo::exists(mark))
        return true;
    const QString from = QDir(seedDir).filePath(kPreviewFolder.toString());
    // Copied whole (one sync for the lot) before the mark goes; a seed that
    // no longer ships previews has none to give.
    if (QFileInfo(from).isDir() && !copyMissing(from, QDir(home).filePath(kPreviewFolder.toString()), error))
        return false;
    if (!QFile::remove(mark)) {
        if (error)
            *error = QStringLiteral("cannot remove %1").arg(mark);
        return false;
    }
    syncFolder(home);
    return true;
}

bool DataHome::seedPendingPreviews(QString* error) const {
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return seedPendingPreviews(root_, seedDirectory(exeDir), error);
}

QStringList DataHome::trustedKeyFolders() const {
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return {installationKeyFolder(exeDir), filePath(u"keys")};
}

QString DataHome::installationKeyFolder(const QString& exeDir) {
    const QString seed = seedDirectory(exeDir);
#ifdef Q_OS_UNIX
    // Installed: the shipped data under /usr is not the place for what the
    // administrator adds (a package upgrade or purge owns it); /etc is.
    if (seed == QDir::cleanPath(exeDir + QStringLiteral("/../share/ledcross")))
        return QString::fromLatin1(kSystemKeyFolder);
#endif
    return QDir(seed).filePath(QStringLiteral("keys"));
}

QString DataHome::languageFileFor(const QString& home, const QLocale& locale) {
    QString name;
    switch (locale.language()) {
        case QLocale::French:
            name = QStringLiteral("FRANCAIS");
            break;
        case QLocale::English:
            name = QStringLiteral("ENGLISH");
            break;
        case QLocale::Dutch:
            name = QStringLiteral("NEDERLANDS");
            break;
        case QLocale::Italian:
            name = QStringLiteral("ITALIANO");
            break;
        default:
            return {};
    }
    return QFileInfo::exists(QDir(home).filePath(QStringLiteral("language/%1.ini").arg(name))) ? name
                                                                                               : QString();
}

QString DataHome::pickLanguageFor(const QString& home, const QLocale& locale) {
    const QString name = languageFileFor(home, locale);
    if (name.isEmpty())
        return {};
    IniFile settings(QDir(home).filePath(Settings::kFileName.toString()));
    return settings.writeString(keys::Language.section, keys::Language.key, name) ? name : QString();
}

namespace {

// The home the options, the environment and the program's place choose.
QString chosenRoot(const QStringList& args, const QString& exeDir, DataHome::Source* source) {
    QString perUser = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (perUser.isEmpty())
        perUser = QDir::home().filePath(QStringLiteral(".ledcross"));
    return DataHome::choose(DataHome::homeOption(args), qEnvironmentVariable(DataHome::kEnvironmentVariable),
                            exeDir, perUser, source);
}

}  // namespace

DataHome DataHome::forReading(const QStringList& args) {
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    Source source;
    const QString root = chosenRoot(args, exeDir, &source);
    const QString settings = Settings::kFileName.toString();
    // (A home that is something else than a folder is the caller's to refuse.)
    if (QFileInfo::exists(QDir(root).filePath(settings)) ||
        (QFileInfo::exists(root) && !QFileInfo(root).isDir()))
        return DataHome(root);
    const QString seed = seedDirectory(exeDir);
    return DataHome(QFileInfo::exists(QDir(seed).filePath(settings)) ? seed : root);
}

DataHome DataHome::forProcess(const QStringList& args, QString* error, Previews previews) {
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    Source source;
    const QString root = chosenRoot(args, exeDir, &source);
    if (source != Source::Portable) {
        const bool fresh = !QFileInfo::exists(QDir(root).filePath(Settings::kFileName.toString()));
        const QString seedDir = seedDirectory(exeDir);
        if (seedIfLacking(root, seedDir, error, previews) && fresh)
            pickLanguageFor(root, QLocale::system());
        // A home an earlier version made gets this version's new texts; a
        // home that cannot take them still starts (it says why elsewhere).
        if (!fresh)
            completeLanguageFiles(seedDir, root);
        // What an earlier start left for later is copied now, unless this
        // start leaves it for later again.
        if (previews == Previews::WithTheRest && (!error || error->isEmpty()))
            seedPendingPreviews(root, seedDir, error);
    }
    return DataHome(root);
}

namespace {

// What the last completion saw of the shipped language files and the home's
// copies: while neither side changes, a start need not read them again.
QByteArray languageFilesSeen(const QFileInfoList& shipped, const QString& root) {
    QByteArray seen;
    for (const QFileInfo& from : shipped) {
        const QFileInfo to(QDir(root).filePath(QStringLiteral("language/") + from.fileName()));
        seen += QStringLiteral("%1 %2 %3 %4 %5\n")
                    .arg(from.fileName())
                    .arg(from.size())
                    .arg(from.lastModified().toMSecsSinceEpoch())
                    .arg(to.size())
                    .arg(to.lastModified().toMSecsSinceEpoch())
                    .toUtf8();
    }
    return seen;
}

}  // namespace

bool DataHome::completeLanguageFiles(const QString& seedDir, const QString& root, QString* error) {
    const QFileInfoList shipped = QDir(QDir(seedDir).filePath(QStringLiteral("language")))
                                      .entryInfoList({QStringLiteral("*.ini")}, QDir::Files, QDir::Name);
    QFile stamp(QDir(root).filePath(QStringLiteral("temp/.language-files-seen")));
    if (stamp.open(QIODevice::ReadOnly) && stamp.readAll() == languageFilesSeen(shipped, root))
        return true;
    stamp.close();
    bool ok = true;
    for (const QFileInfo& from : shipped) {
        const QFileInfo to(QDir(root).filePath(QStringLiteral("language/") + from.fileName()));
        if (!to.isFile())
            continue;
        const IniFile source(from.filePath());
        IniFile target(to.filePath());
        if (!target.problem().isEmpty())
            continue;  // not a file this program may rewrite
        QList<std::pair<QString, QString>> lacking;
        for (const QString& section : source.sectionNames())
            for (const QString& key : source.readKeys(section))
                if (!target.hasKey(section, key))
                    lacking.append({section, key});
        if (lacking.isEmpty())
            continue;
        target.beginUpdate();
        for (const auto& [section, key] : lacking)
            target.writeString(section, key, source.readString(section, key, QString()));
        if (!target.endUpdate()) {
            ok = false;
            if (error && error->isEmpty())
                *error = QStringLiteral("the language file %1 could not take the program's new texts: %2")
                             .arg(to.filePath(), target.writeError());
        }
    }
    // Only a whole completion is remembered; a stamp that cannot be written
    // costs the next start a second look, nothing more.
    if (ok && stamp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        stamp.write(languageFilesSeen(shipped, root));
    return ok;
}

bool privateRuntimeFolder(const QString& dir, QString* error) {
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(dir);
    auto fail = [&](const QString& why) {
        if (error)
            *error =
                QStringLiteral("the runtime folder %1 %2; set XDG_RUNTIME_DIR to a folder of this user's")
                    .arg(dir, why);
        return false;
    };
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return fail(QStringLiteral("cannot be made (%1)").arg(QString::fromLocal8Bit(strerror(errno))));
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return fail(QStringLiteral("cannot be read (%1)").arg(QString::fromLocal8Bit(strerror(errno))));
    if (!S_ISDIR(st.st_mode))
        return fail(QStringLiteral("is not a folder"));
    if (st.st_uid != ::getuid())
        return fail(QStringLiteral("belongs to another user (uid %1)").arg(st.st_uid));
    if ((st.st_mode & 0077) != 0)
        return fail(QStringLiteral("may be entered by other users (mode %1)")
                        .arg(st.st_mode & 0777, 4, 8, QLatin1Char('0')));
    return true;
#else
    Q_UNUSED(dir);
    Q_UNUSED(error);
    return true;
#endif
}

bool ensureRuntimeDirectory(QString* error) {
#ifdef Q_OS_UNIX
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return true;
    // Never a fixed name in a folder every user may write (another user
    // could make it first): a folder of the user's own cache folder, else
    // one made at random.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = qEnvironmentVariableIsEmpty("HOME")
                    ? QString()
                    : qEnvironmentVariable("HOME") + QStringLiteral("/.cache");
    QString dir;
    if (!cache.isEmpty() && QDir().mkpath(cache + QStringLiteral("/ledcross"))) {
        dir = cache + QStringLiteral("/ledcross/runtime");
    } else {
        QByteArray made = QFile::encodeName(QDir::tempPath() + QStringLiteral("/ledcross-runtime-XXXXXX"));
        if (!::mkdtemp(made.data())) {
            if (error)
                *error = QStringLiteral("no private runtime folder can be made (%1); set XDG_RUNTIME_DIR")
                             .arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        dir = QFile::decodeName(made);
    }
    if (!privateRuntimeFolder(dir, error))
        return false;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir));
#else
    Q_UNUSED(error);
#endif
    return true;
}

}  // namespace lc
