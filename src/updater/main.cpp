// SPDX-License-Identifier: GPL-3.0-or-later
// ledcross-updater: installs the program files of an upgrade package once
// ledcross has exited, then starts ledcross again.
//
//   ledcross-updater --wait PID --package DIR --program DIR [--keys DIR]... [--allow-unsigned]
//                    [--report FILE] [--restart EXE [ARGS...]]
//   ledcross-updater --recover --program DIR
//
// The package's program files are installed only as its signature lists
// them, signed by a key of a --keys folder; --allow-unsigned (the operator
// accepted it) lets an unsigned package, or one of an unknown key, through.
// An update stopped midway (a crash, a kill) is finished or rolled back by
// the next start of the updater or of ledcross; --recover does only that.
// When the program cannot be updated, why is written to the --report file
// (the restarted ledcross shows it), and the exit code is 1.

#include "settings/file_writes.h"
#include "updater/app_update.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <QThread>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/types.h>
#include <csignal>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace {

bool running(qint64 pid) {
#ifdef Q_OS_UNIX
    return pid > 0 && (kill(pid_t(pid), 0) == 0 || errno == EPERM);
#elif defined(Q_OS_WIN)
    if (pid <= 0)
        return false;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return false;
    const bool alive = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return alive;
#else
    return false;
#endif
}

// Says why nothing was updated on stderr and, when asked, in the report file.
void reportFailure(QTextStream& err, const QString& report, const QString& why) {
    err << "ledcross-updater: " << why << '\n';
    if (report.isEmpty())
        return;
    if (QString unwritten; !lc::writeFileReplacing(report, why.toUtf8(), &unwritten))
        err << "ledcross-updater: the report cannot be written: " << unwritten << '\n';
}

const char* const kUsage =
    "usage: ledcross-updater --wait PID --package DIR --program DIR [--keys DIR]... [--allow-unsigned]\n"
    "                        [--report FILE] [--restart EXE [ARGS...]]\n"
    "       ledcross-updater --recover --program DIR\n";

struct Options {
    qint64 pid = 0;
    bool recoverOnly = false;
    bool allowUnsigned = false;
    QString package, program, restart, report;
    QStringList restartArgs, keyFolders;
};

// Reads the command line into *o; false (said, with the usage) when it
// cannot be used.
bool readOptions(const QStringList& args, QTextStream& err, Options* o) {
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == QLatin1String("--wait") && hasValue)
            o->pid = args[++i].toLongLong();
        else if (a == QLatin1String("--package") && hasValue)
            o->package = args[++i];
        else if (a == QLatin1String("--program") && hasValue)
            o->program = args[++i];
        else if (a == QLatin1String("--recover"))
            o->recoverOnly = true;
        else if (a == QLatin1String("--keys") && hasValue)
            o->keyFolders << QFileInfo(args[++i]).absoluteFilePath();
        else if (a == QLatin1String("--allow-unsigned"))
            o->allowUnsigned = true;
        else if (a == QLatin1String("--report") && hasValue)
            o->report = args[++i];
        else if (a == QLatin1String("--restart") && hasValue) {
            o->restart = args[++i];
            o->restartArgs = args.mid(i + 1);
            break;
        } else {
            err << "ledcross-updater: unknown option or missing value: " << a << '\n' << kUsage;
            return false;
        }
    }
    if (o->program.isEmpty() || (o->package.isEmpty() && !o->recoverOnly)) {
        err << "ledcross-updater: --package and --program are needed\n";
        return false;
    }
    // Relative paths are taken from where the updater was started, before
    // anything else can change what they name.
    o->program = QFileInfo(o->program).absoluteFilePath();
    if (!o->package.isEmpty())
        o->package = QFileInfo(o->package).absoluteFilePath();
    if (!o->report.isEmpty())
        o->report = QFileInfo(o->report).absoluteFilePath();
    return true;
}

// --recover: settles an update that was stopped midway.
int recoverOnly(const QString& program, QTextStream& err) {
    QString why;
    switch (lc::recoverUpdate(program, &why)) {
        case lc::Recovery::Nothing:
            err << "ledcross-updater: no update to recover\n";
            return 0;
        case lc::Recovery::Finished:
            err << "ledcross-updater: the stopped update was finished\n";
            return 0;
        case lc::Recovery::RolledBack:
            err << "ledcross-updater: the stopped update was rolled back\n";
            return 0;
        case lc::Recovery::Busy:
            err << "ledcross-updater: an update is running\n";
            return 1;
        case lc::Recovery::Failed:
            err << "ledcross-updater: " << why << '\n';
            return 1;
    }
    return 1;
}

// Replaces the program's files with the package's, once ledcross is gone.
int update(const Options& o, QTextStream& err) {
    // A report says this run's outcome only.
    if (!o.report.isEmpty())
        QFile::remove(o.report);
    // ledcross must be gone before its files are replaced (at most a minute).
    QElapsedTimer waited;
    waited.start();
    while (running(o.pid) && waited.elapsed() < 60000)
        QThread::msleep(100);
    if (running(o.pid)) {
        reportFailure(err, o.report, QStringLiteral("ledcross is still running; nothing was changed"));
        return 1;
    }
    const QString appFolder = QDir(o.package).filePath(QStringLiteral("app"));
    QStringList done;
    QString error;
    std::optional<lc::signing::Manifest> signedList;
    if (!QFileInfo(appFolder).isDir()) {
        reportFailure(
            err, o.report,
            QStringLiteral("%1 holds no program files; the program was left as it was").arg(o.package));
        return 1;
    }
    if (!lc::installedByPackageManager(o.program) &&  // said by applyUpdate below
        !lc::programFilesOrigin(o.package, lc::signing::KeyRing(o.keyFolders), o.allowUnsigned, &signedList,
                                &error)) {
        reportFailure(err, o.report, error + QStringLiteral("; the program was left as it was"));
        return 1;
    }
    if (!lc::applyUpdate(appFolder, o.program, &done, &error, signedList ? &*signedList : nullptr)) {
        reportFailure(err, o.report, error + QStringLiteral("; the program was left as it was"));
        return 1;
    }
    err << "ledcross-updater: " << done.size() << " files updated\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.contains(QLatin1String("--version"))) {
        QTextStream(stdout) << "ledcross-updater " << LEDCROSS_VERSION << '\n';
        return 0;
    }
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        QTextStream(stdout) << kUsage;
        return 0;
    }
    Options o;
    if (!readOptions(args, err, &o))
        return 2;
    if (o.recoverOnly)
        return recoverOnly(o.program, err);
    const int rc = update(o, err);
    if (!o.restart.isEmpty())
        QProcess::startDetached(o.restart, o.restartArgs);
    return rc;
}
