// SPDX-License-Identifier: GPL-3.0-or-later
#include "updater/app_update.h"
#include "settings/file_writes.h"
#include "support/links.h"
#include "support/lock_files.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <map>

using lc::test::TempHome;

namespace {

// Every file under a folder (hidden ones too), by relative name, with its
// content; folders without files are listed with an empty name's content.
std::map<QString, QByteArray> treeOf(const QString& folder) {
    std::map<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            tree[name + '/'] = {};
            continue;
        }
        QFile f(path);
        tree[name] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    }
    return tree;
}

// A program's file name: on Windows a program is one by its name.
QString program(const char* name) {
#ifdef Q_OS_WIN
    return QLatin1String(name) + QLatin1String(".exe");
#else
    return QLatin1String(name);
#endif
}

// Marks a program executable (on Windows its name did: no bits to set).
void makeExecutable(const QString& path) {
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

struct UpdaterRun {
    int code = -1;
    QString err;
};

UpdaterRun updater(const QStringList& args, const QString& stopAt = {}, const QString& folder = {},
                   const char* program = LEDCROSS_UPDATER_BINARY) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!stopAt.isEmpty())
        env.insert("LEDCROSS_UPDATE_STOP_AT", stopAt);
    p.setProcessEnvironment(env);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(Updater, ReplacesTheProgramFilesAllOrNothing) {
    TempHome t;
    t.write("program/ledcross", "old program");
    t.write("program/share/data.txt", "old data");
    t.write("program/keep.txt", "untouched");
    t.write("package/app/ledcross", "new program");
    t.write("package/app/share/data.txt", "new data");
    t.write("package/app/new.txt", "added");
    QStringList done;
    QString error;
    ASSERT_TRUE(lc::applyUpdate(t.file("package/app"), t.file("program"), &done, &error))
        << error.toStdString();
    EXPECT_EQ(done.size(), 3);
    EXPECT_EQ(t.read("program/ledcross"), "new program");
    EXPECT_EQ(t.read("program/share/data.txt"), "new data");
    EXPECT_EQ(t.read("program/new.txt"), "added");
    EXPECT_EQ(t.read("program/keep.txt"), "untouched");
    EXPECT_EQ(QDir(t.file("program")).entryList(QDir::Files).size(), 3);  // no leftovers
}

TEST(Updater, AFailedCopyPutsEveryOldFileBack) {
    TempHome t;
    t.write("program/ledcross", "old program");
    t.write("program/ledcrossctl", "old ctl");
    // The last file cannot be placed: a folder holds its name.
    t.write("program/zz-data/inside", "a folder, not a file");
    t.write("package/app/ledcross", "new program");
    t.write("package/app/ledcrossctl", "new ctl");
    t.write("package/app/zz-data", "new data");
    QString error;
    EXPECT_FALSE(lc::applyUpdate(t.file("package/app"), t.file("program"), nullptr, &error));
    EXPECT_TRUE(error.contains("zz-data")) << error.toStdString();
    EXPECT_EQ(t.read("program/ledcross"), "old program");
    EXPECT_EQ(t.read("program/ledcrossctl"), "old ctl");
    EXPECT_EQ(t.read("program/zz-data/inside"), "a folder, not a file");
    EXPECT_EQ(QDir(t.file("program")).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"ledcross", "ledcrossctl"}));  // no temporary or kept files left
}

TEST(Updater, AFailedUpdateIsReportedForTheNextStart) {
    TempHome t;
    t.write("program/ledcross", "old program");
    t.write("program/zz-data/inside", "a folder, not a file");
    t.write("package/app/ledcross", "new program");
    t.write("package/app/zz-data", "new data");
    // No process to wait for; the report where ledcross looks for it. The
    // paths are relative to where the updater starts.
    const QStringList args{"--wait",  "0",        "--package",         "package",         "--program",
                           "program", "--report", "update-failed.txt", "--allow-unsigned"};
    QProcess updater;
    updater.setWorkingDirectory(t.path());
    updater.start(LEDCROSS_UPDATER_BINARY, args);
    ASSERT_TRUE(updater.waitForFinished(30000));
    EXPECT_EQ(updater.exitCode(), 1);
    EXPECT_TRUE(t.read("update-failed.txt").contains("zz-data")) << t.read("update-failed.txt").toStdString();
    EXPECT_EQ(t.read("program/ledcross"), "old program");
    // A successful one leaves no report, not even the earlier one.
    QDir(t.file("program/zz-data")).removeRecursively();
    updater.start(LEDCROSS_UPDATER_BINARY, args);
    ASSERT_TRUE(updater.waitForFinished(30000));
    EXPECT_EQ(updater.exitCode(), 0) << updater.readAllStandardError().toStdString();
    EXPECT_EQ(t.read("program/ledcross"), "new program");
    EXPECT_FALSE(QFile::exists(t.file("update-failed.txt")));
}

TEST(Updater, ProgramsStayExecutableAndAnUpdateThatWouldBreakThemIsUndone) {
    TempHome t;
    t.write("program/" + program("ledcross"), "old program");
    makeExecutable(t.file("program/" + program("ledcross")));
    t.write("program/notes.txt", "old notes");
    // A package program marked executable; one replacing an executable
    // without the mark (an older package) keeps the bit all the same.
    t.write("package/app/" + program("ledcross"), "new program");
    t.write("package/app/" + program("ledcross-sim"), "new sim");
    makeExecutable(t.file("package/app/" + program("ledcross-sim")));
    t.write("package/app/notes.txt", "new notes");
    QString error;
    ASSERT_TRUE(lc::applyUpdate(t.file("package/app"), t.file("program"), nullptr, &error))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo(t.file("program/" + program("ledcross"))).isExecutable());
    EXPECT_TRUE(QFileInfo(t.file("program/" + program("ledcross-sim"))).isExecutable());
    EXPECT_FALSE(QFileInfo(t.file("program/notes.txt")).isExecutable());
#ifdef Q_OS_UNIX
    // (Windows files take their folder's access list.)
    EXPECT_FALSE(QFile::permissions(t.file("program/" + program("ledcross"))) & QFileDevice::WriteOther);
#endif
}

TEST(Updater, AProgramThePackageManagerInstalledIsNeverReplaced) {
    TempHome t;
    t.write("usr/bin/ledcross", "installed program");
    t.write("usr/lib/ledcross/package-managed", "");
    t.write("package/app/ledcross", "new program");
    QString error;
    EXPECT_FALSE(lc::applyUpdate(t.file("package/app"), t.file("usr/bin"), nullptr, &error));
    EXPECT_TRUE(error.contains("package manager")) << error.toStdString();
    EXPECT_EQ(t.read("usr/bin/ledcross"), "installed program");
    EXPECT_EQ(treeOf(t.file("usr/bin")).size(), 1u);
}

// The updater stopped dead at each step (as a kill would), then started
// again: the program is the old one or the new one, whole, and nothing the
// update made is left behind.
TEST(Updater, AStopAtAnyStepLeavesTheOldOrTheNewProgramAfterTheNextStart) {
    TempHome t;
    t.write("old/" + program("ledcross"), "old program");
    t.write("old/" + program("ledcrossctl"), "old ctl");
    t.write("old/share/data.txt", "old data");
    t.write("package/app/" + program("ledcross"), "new program");
    t.write("package/app/" + program("ledcrossctl"), "new ctl");
    t.write("package/app/share/data.txt", "new data");
    t.write("package/app/plugins/extra/added.so", "added");
    makeExecutable(t.file("old/" + program("ledcross")));
    makeExecutable(t.file("package/app/" + program("ledcross")));
    const std::map<QString, QByteArray> oldTree = treeOf(t.file("old"));
    // Four files in name order: ledcross, ledcrossctl (.exe on Windows), plugins/extra/added.so,
    // share/data.txt.
    QStringList steps{"journal"};
    for (const char* kind : {"staged-", "kept-", "placed-"})
        for (int n = 1; n <= 4; ++n) {
            if (QString(kind) == "kept-" && n == 1)
                steps << "swap";
            steps << kind + QString::number(n);
        }
    steps << "done";
    std::map<QString, QByteArray> newTree;
    for (const QString& step : steps + QStringList{""}) {
        SCOPED_TRACE(step.toStdString());
        QDir(t.file("program")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(t.file("program/share")));
        for (const auto& [name, bytes] : oldTree)
            if (!name.endsWith('/'))
                t.write("program/" + name, bytes);
        makeExecutable(t.file("program/" + program("ledcross")));
        const QStringList args{"--wait",          "0",         "--package",
                               t.file("package"), "--program", t.file("program"),
                               "--allow-unsigned"};
        const UpdaterRun stopped = updater(args, step);
        EXPECT_EQ(stopped.code, step.isEmpty() ? 0 : 86) << stopped.err.toStdString();
        const UpdaterRun next = updater({"--recover", "--program", t.file("program")});
        EXPECT_EQ(next.code, 0) << next.err.toStdString();
        const std::map<QString, QByteArray> after = treeOf(t.file("program"));
        const bool updated = step == "done" || step.isEmpty();
        if (step.isEmpty())
            newTree = after;
        if (!updated) {
            EXPECT_EQ(after, oldTree);
            EXPECT_TRUE(next.err.contains("rolled back") || step == "journal") << next.err.toStdString();
        } else {
            EXPECT_EQ(after.at(program("ledcross")), "new program");
            EXPECT_EQ(after.at("plugins/extra/added.so"), "added");
            EXPECT_EQ(after.size(), oldTree.size() + 3);  // plugins/, plugins/extra/, added.so
        }
        EXPECT_TRUE(QFileInfo(t.file("program/" + program("ledcross"))).isExecutable());
        // Once settled, a further start has nothing to do.
        EXPECT_TRUE(updater({"--recover", "--program", t.file("program")}).err.contains("no update"));
    }
    EXPECT_EQ(newTree.at("share/data.txt"), "new data");
}

// The updater that is installed has no stops: asked for one through the
// environment, it updates all the same, and the variable's name is not
// even in it. The tests' own build stops, which shows the ask is heard.
TEST(Updater, TheInstalledUpdaterCannotBeStoppedThroughTheEnvironment) {
    const struct {
        const char* program;
        bool stops;
    } cases[] = {{LEDCROSS_UPDATER_BINARY, true}, {LEDCROSS_SHIPPED_UPDATER_BINARY, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        TempHome t;
        t.write("program/ledcross", "old program");
        t.write("package/app/ledcross", "new program");
        const UpdaterRun run = updater({"--wait", "0", "--package", t.file("package"), "--program",
                                        t.file("program"), "--allow-unsigned"},
                                       "journal", {}, c.program);
        EXPECT_EQ(run.code, c.stops ? 86 : 0) << run.err.toStdString();
        EXPECT_EQ(t.read("program/ledcross"), c.stops ? "old program" : "new program");
        QFile binary(c.program);
        ASSERT_TRUE(binary.open(QIODevice::ReadOnly));
        EXPECT_EQ(binary.readAll().contains("LEDCROSS_UPDATE_STOP_AT"), c.stops);
    }
}

// A journal is followed only inside the program folder as the file system
// sees it: a path that leads out through a link in the folder (at any
// level) is refused, and nothing outside is touched, whatever the phase.
TEST(Updater, ARecoveryNeverFollowsALinkOutOfTheProgramFolder) {
    for (const char* phase : {"stage", "swap", "done"}) {
        for (const QString& via : {QStringLiteral("plugins/link"), QStringLiteral("link")}) {
            SCOPED_TRACE(std::string(phase) + " through " + via.toStdString());
            TempHome t;
            t.write("outside/victim", "victim");
            t.write("outside/victim.old", "backup");
            t.write("outside/victim.new", "new");
            t.write("program/ledcross", "program");
            ASSERT_TRUE(QDir().mkpath(t.file("program/plugins")));
            ASSERT_TRUE(lc::test::makeFolderLink(t.file("outside"), t.file("program/" + via)));
            const QString base = t.file("program/" + via + "/victim");
            const QByteArray journal =
                QByteArray("{\"phase\": \"") + phase + "\", \"steps\": [{\"target\": \"" + base.toUtf8() +
                "\", \"fresh\": \"" + base.toUtf8() + ".new\", \"kept\": \"" + base.toUtf8() +
                ".old\", \"hadOld\": true, \"executable\": false}, " + "{\"target\": \"" + base.toUtf8() +
                ".added\", \"fresh\": \"" + base.toUtf8() +
                ".old\", \"kept\": \"\", \"hadOld\": false}], \"madeFolders\": []}";
            t.write("program/.ledcross-update.journal", journal);
            const std::map<QString, QByteArray> outside = treeOf(t.file("outside"));
            QString error;
            EXPECT_EQ(lc::recoverUpdate(t.file("program"), &error), lc::Recovery::Failed);
            EXPECT_TRUE(error.contains("cannot be read")) << error.toStdString();
            EXPECT_EQ(treeOf(t.file("outside")), outside);
            EXPECT_EQ(t.read("program/ledcross"), "program");
        }
    }
    // One path alone through the link, the others inside: the staged file
    // or the backup is never removed or moved in from outside.
    for (const char* phase : {"stage", "swap", "done"}) {
        for (const char* outsidePath : {"fresh", "kept"}) {
            SCOPED_TRACE(std::string(phase) + ", " + outsidePath + " through the link");
            TempHome t;
            t.write("outside/victim.new", "new");
            t.write("outside/victim.old", "backup");
            t.write("program/ledcross", "program");
            t.write("program/ledcross.new", "staged");
            t.write("program/ledcross.old", "kept");
            ASSERT_TRUE(lc::test::makeFolderLink(t.file("outside"), t.file("program/link")));
            const QByteArray in = t.file("program/ledcross").toUtf8(),
                             out = t.file("program/link/victim").toUtf8();
            const bool freshOut = QByteArray(outsidePath) == "fresh";
            const QByteArray fresh = (freshOut ? out : in) + ".new", kept = (freshOut ? in : out) + ".old";
            t.write("program/.ledcross-update.journal",
                    "{\"phase\": \"" + QByteArray(phase) + "\", \"steps\": [{\"target\": \"" + in +
                        "\", \"fresh\": \"" + fresh + "\", \"kept\": \"" + kept +
                        "\", \"hadOld\": true}], \"madeFolders\": []}");
            const std::map<QString, QByteArray> outside = treeOf(t.file("outside"));
            EXPECT_EQ(lc::recoverUpdate(t.file("program")), lc::Recovery::Failed);
            EXPECT_EQ(treeOf(t.file("outside")), outside);
            EXPECT_EQ(t.read("program/ledcross"), "program");
        }
    }
    // The same journal through a real folder inside is followed.
    TempHome t;
    t.write("program/plugins/real/victim", "old");
    t.write("program/plugins/real/victim.old", "old");
    t.write("program/plugins/real/victim.new", "new");
    const QString base = t.file("program/plugins/real/victim");
    t.write("program/.ledcross-update.journal", "{\"phase\": \"swap\", \"steps\": [{\"target\": \"" +
                                                    base.toUtf8() + "\", \"fresh\": \"" + base.toUtf8() +
                                                    ".new\", \"kept\": \"" + base.toUtf8() +
                                                    ".old\", \"hadOld\": true}], \"madeFolders\": []}");
    EXPECT_EQ(lc::recoverUpdate(t.file("program")), lc::Recovery::RolledBack);
    EXPECT_EQ(t.read("program/plugins/real/victim"), "old");
    EXPECT_FALSE(QFile::exists(base + ".new"));
}

// A takeover lock left by a recovery that was stopped (QLockFile's
// "<lock>.rmlock") goes with the next recovery, once its owner is gone.
TEST(Updater, ALeftoverTakeoverLockIsRemoved) {
    TempHome t;
    t.write("program/ledcross", "program");
    // A process that has ended: the updater, asked for nothing.
    QProcess dead;
    dead.start(LEDCROSS_SHIPPED_UPDATER_BINARY, {});
    ASSERT_TRUE(dead.waitForStarted(10000));
    const qint64 pid = dead.processId();
    ASSERT_TRUE(dead.waitForFinished(10000));
    ASSERT_TRUE(lc::test::leaveLockOf(pid, t.file("program/.ledcross-update.lock.rmlock")));
    EXPECT_EQ(lc::recoverUpdate(t.file("program")), lc::Recovery::Nothing);
    EXPECT_EQ(treeOf(t.file("program")).size(), 1u);
}

// The updater replaces the program's own files once it has ended: on
// Windows the file of a running program cannot be replaced at all.
TEST(Updater, TheRunningProgramIsReplacedOnceItHasEnded) {
    TempHome t;
    // The running program: a copy of a program of ours that waits (for
    // this test's own process, which outlives it).
    const QString running = t.file("program/" + program("ledcross"));
    ASSERT_TRUE(QDir().mkpath(t.file("program")));
    ASSERT_TRUE(QFile::copy(LEDCROSS_SHIPPED_UPDATER_BINARY, running));
    QByteArray old;
    {
        QFile f(running);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        old = f.readAll();
    }
    t.write("package/app/" + program("ledcross"), "new program");
    QProcess ledcross;
    ledcross.start(running, {"--wait", QString::number(QCoreApplication::applicationPid()), "--package",
                             t.file("none"), "--program", t.file("none")});
    ASSERT_TRUE(ledcross.waitForStarted(10000)) << ledcross.errorString().toStdString();
#ifdef Q_OS_WIN
    // Replaced while it runs: refused, and the old program stays whole.
    t.write("program/fresh", "new program");
    EXPECT_FALSE(lc::replaceFile(t.file("program/fresh"), running));
    EXPECT_EQ(t.read("program/" + program("ledcross")), old);
    QFile::remove(t.file("program/fresh"));
#endif
    QProcess updater;
    updater.start(LEDCROSS_SHIPPED_UPDATER_BINARY,
                  {"--wait", QString::number(ledcross.processId()), "--package", t.file("package"),
                   "--program", t.file("program"), "--allow-unsigned"});
    ASSERT_TRUE(updater.waitForStarted(10000));
    // It waits while the program runs.
    EXPECT_FALSE(updater.waitForFinished(500));
    EXPECT_EQ(t.read("program/" + program("ledcross")), old);
    ledcross.kill();
    ASSERT_TRUE(ledcross.waitForFinished(10000));
    ASSERT_TRUE(updater.waitForFinished(30000));
    EXPECT_EQ(updater.exitCode(), 0) << updater.readAllStandardError().toStdString();
    EXPECT_EQ(t.read("program/" + program("ledcross")), "new program");
    EXPECT_EQ(QDir(t.file("program")).entryList(QDir::Files | QDir::Hidden),
              QStringList{program("ledcross")});
}

// ledcross starts the updater found beside it under the system's name for
// programs, else the one the package installs in ../lib/ledcross.
TEST(Updater, IsFoundBesideTheProgramUnderTheSystemsName) {
    TempHome t;
    t.write("portable/" + program("ledcross-updater"), "");
    t.write("portable/ledcross-updater.txt", "");
    EXPECT_EQ(lc::updaterFor(t.file("portable")), t.file("portable/" + program("ledcross-updater")));
    EXPECT_EQ(lc::updaterFor(t.file("usr/bin")), t.file("usr/lib/ledcross/" + program("ledcross-updater")));
}
