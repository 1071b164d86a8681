// SPDX-License-Identifier: GPL-3.0-or-later
// The four programs as a shell sees them, with no display at all: --help
// and --version answer, a wrong option or a missing value is refused with
// a usage line, and ledcrossctl takes its global options anywhere.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

struct Outcome {
    int code = -1;
    QByteArray out, err;
};

// Text a program prints ends its lines as the system's text does.
#ifdef Q_OS_WIN
const QByteArray kLineEnd = "\r\n";
#else
const QByteArray kLineEnd = "\n";
#endif

Outcome run(const char* program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

}  // namespace

TEST(CommandLine, EveryProgramAnswersWithoutADisplayAndRefusesWhatItDoesNotKnow) {
    const struct {
        const char* binary;
        const char* name;
        QStringList missingValue;
    } programs[] = {
        {LEDCROSS_APP_BINARY, "ledcross", {"--home"}},
        {LEDCROSS_CTL_BINARY, "ledcrossctl", {"--port"}},
        {LEDCROSS_SIM_BINARY, "ledcross-sim", {"--serial"}},
        {LEDCROSS_UPDATER_BINARY, "ledcross-updater", {"--program"}},
    };
    for (const auto& p : programs) {
        SCOPED_TRACE(p.name);
        const Outcome help = run(p.binary, {"--help"});
        EXPECT_EQ(help.code, 0) << help.err.data();
        EXPECT_TRUE(help.out.toLower().startsWith("usage: " + QByteArray(p.name))) << help.out.data();
        const Outcome version = run(p.binary, {"--version"});
        EXPECT_EQ(version.code, 0) << version.err.data();
        EXPECT_EQ(version.out, QByteArray(p.name) + ' ' + LEDCROSS_VERSION + kLineEnd);
        for (const QStringList& wrong : {QStringList{"--no-such-option"}, p.missingValue}) {
            const Outcome refused = run(p.binary, wrong);
            EXPECT_EQ(refused.code, 2) << wrong.join(' ').toStdString();
            EXPECT_TRUE(refused.err.toLower().contains("usage: " + QByteArray(p.name))) << refused.err.data();
        }
    }
}

TEST(CommandLine, CtlTakesGlobalOptionsAnywhereAndCommandHelpIsHelpCommand) {
    for (const char* command : {"send", "upgrade", "package", "history", "render"}) {
        SCOPED_TRACE(command);
        const Outcome asked = run(LEDCROSS_CTL_BINARY, {command, "--help"});
        EXPECT_EQ(asked.code, 0) << asked.err.data();
        EXPECT_EQ(asked.out, run(LEDCROSS_CTL_BINARY, {"help", command}).out);
        EXPECT_TRUE(asked.out.contains(command)) << asked.out.data();
    }
    // A command's own options: refused with its usage line.
    for (const QStringList& wrong :
         {QStringList{"send", "--bogus", "p.db"}, QStringList{"render", "--style"}}) {
        const Outcome refused = run(LEDCROSS_CTL_BINARY, wrong);
        EXPECT_EQ(refused.code, 2);
        EXPECT_TRUE(refused.err.contains("Usage: ledcrossctl") && refused.err.contains(wrong[0].toUtf8()))
            << refused.err.data();
    }
    QTemporaryDir home;
    const QStringList add{"devices", "add", "LD010-0006"};
    ASSERT_EQ(run(LEDCROSS_CTL_BINARY, QStringList{"--home", home.path()} + add).code, 0);
    // The same command with --home and --port after the command word.
    const Outcome after = run(LEDCROSS_CTL_BINARY,
                              {"version", "--to", "LD010-0006", "--home", home.path(), "--port", "virtual"});
    EXPECT_EQ(after.code, 0) << after.err.data();
    EXPECT_TRUE(after.out.contains("LD010-0006")) << after.out.data();
}

// Outputs: "-o -" streams a GIF or a bitmap to standard output (and draws
// with no display), a missing folder is never made, a data home that is
// not a folder stops the command.
TEST(CommandLine, CtlOutputsGoToStandardOutputOrToFoldersThatExist) {
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    QFile items(dir.filePath("items.json"));
    ASSERT_TRUE(items.open(QIODevice::WriteOnly));
    items.write(R"({"items": [{"name": 141, "text": "Pharmacie", "inmode": 3}]})");
    items.close();
    const QString program = dir.filePath("p.db");
    ASSERT_EQ(
        run(LEDCROSS_CTL_BINARY, {"--home", home, "program", "build", items.fileName(), "-o", program}).code,
        0);

    const Outcome gif =
        run(LEDCROSS_CTL_BINARY, {"--home", home, "preview", program, "--seconds", "1", "-o", "-"});
    EXPECT_EQ(gif.code, 0) << gif.err.data();
    EXPECT_TRUE(gif.out.startsWith("GIF89a")) << gif.out.left(16).toHex().data();
    EXPECT_TRUE(gif.err.contains("frames")) << gif.err.data();
    const Outcome bmp =
        run(LEDCROSS_CTL_BINARY, {"--home", home, "render", "--style", "LD0", "-o", "-", "Bonjour"});
    EXPECT_EQ(bmp.code, 0) << bmp.err.data();
    EXPECT_TRUE(bmp.out.startsWith("BM"));
    EXPECT_FALSE(QFile::exists("-"));

    const QString missing = dir.filePath("missing/dir/");
    // A folder that is not there fails the command (1); standard output for
    // a program file is a wrong argument (2).
    const QList<std::pair<QStringList, int>> refused = {
        {{"program", "build", items.fileName(), "-o", missing + "p.db"}, 1},
        {{"program", "build", items.fileName(), "-o", "-"}, 2},
        {{"render", "--style", "LD0", "-o", missing + "t.bmp", "Bonjour"}, 1},
        {{"preview", program, "--seconds", "1", "-o", missing + "p.gif"}, 1},
        {{"package", "make", "-o", missing + "p.cross"}, 1},
        {{"package", "keygen", "-o", missing + "release"}, 1},
    };
    for (const auto& [command, code] : refused) {
        SCOPED_TRACE(command.join(' ').toStdString());
        const Outcome r = run(LEDCROSS_CTL_BINARY, QStringList{"--home", home} + command);
        EXPECT_EQ(r.code, code);
        EXPECT_FALSE(r.err.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));

    const Outcome notAFolder = run(LEDCROSS_CTL_BINARY, {"--home", items.fileName(), "devices", "list"});
    EXPECT_EQ(notAFolder.code, 1);
    EXPECT_TRUE(notAFolder.err.contains("is not a folder")) << notAFolder.err.data();
    EXPECT_EQ(run(LEDCROSS_APP_BINARY, {"--home", items.fileName()}).code, 2);
}

// Without a display the window says so in one line and ends with code 1,
// rather than being ended by the system with a note about reinstalling.
TEST(CommandLine, TheWindowWithoutADisplaySaysItNeedsOne) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "a Windows session always has its desktop";
#endif
    QTemporaryDir home;
    const Outcome r = run(LEDCROSS_APP_BINARY, {"--home", home.path(), "--no-splash"});
    EXPECT_EQ(r.code, 1) << r.err.data();
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.data();
    EXPECT_TRUE(r.err.contains("needs a graphical session")) << r.err.data();
    EXPECT_FALSE(r.err.contains("einstall")) << r.err.data();
}

// Without a session runtime folder (cron, su -, ssh), the programs make a
// private one in the user's own cache folder, never under a fixed name in
// the shared temporary folder that another user could make first; one that
// is not private is refused, and said.
TEST(CommandLine, TheRuntimeFolderIsTheUsersOwn) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "a runtime folder is the Linux session's (XDG_RUNTIME_DIR); Windows keeps the "
                    "single-instance pipe in its own per-session namespace";
#else
    QTemporaryDir user, home;
    const QString taken = QDir::temp().filePath(QStringLiteral("ledcross-runtime-%1").arg(::getuid()));
    const bool madeTaken = QDir().mkdir(taken);  // as another user would, first
    if (madeTaken)
        QFile::setPermissions(taken, QFileDevice::Permissions(0x7777));
    auto ctl = [&](const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("XDG_RUNTIME_DIR");
        env.remove("XDG_CACHE_HOME");
        env.insert("HOME", user.path());
        p.setProcessEnvironment(env);
        p.start(LEDCROSS_CTL_BINARY, QStringList{"--home", home.path()} + args);
        p.waitForFinished(30000);
        return Outcome{p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    };
    const Outcome listed = ctl({"devices", "list"});
    EXPECT_EQ(listed.code, 0) << listed.err.data();
    const QFileInfo runtime(user.filePath(".cache/ledcross/runtime"));
    EXPECT_TRUE(runtime.isDir());
    EXPECT_EQ(runtime.permissions() & QFileDevice::Permissions(0x0077), QFileDevice::Permissions());
    // Opened to others meanwhile: refused, with what to do.
    QFile::setPermissions(runtime.filePath(), QFileDevice::Permissions(0x7777));
    const Outcome refused = ctl({"devices", "list"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.contains("XDG_RUNTIME_DIR")) << refused.err.data();
    if (madeTaken)
        QDir().rmdir(taken);
#endif
}
