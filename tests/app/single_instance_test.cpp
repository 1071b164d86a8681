// SPDX-License-Identifier: GPL-3.0-or-later
// Two real processes of the desktop program: the second start without
// parameters raises the first and exits; with a parameter it runs.

#include <gtest/gtest.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// The runtime folder of the tests' "user": where the lock and the socket go.
QString runtimeFolder() {
    static QTemporaryDir folder;
    return folder.path();
}

QProcessEnvironment environmentFor(const QString& home, const QString& key) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LEDCROSS_HOME", home);
    env.insert("LEDCROSS_INSTANCE_KEY", key);
    env.insert("LEDCROSS_REPORT_READY", "1");
    env.insert("XDG_RUNTIME_DIR", runtimeFolder());
    return env;
}

// The sockets the running copies listen on (their locks aside).
QStringList sockets() {
    QStringList out;
    for (const QFileInfo& f : QDir(runtimeFolder()).entryInfoList({"ledcross-*"}, QDir::System | QDir::Files))
        if (!f.fileName().endsWith(".lock") && !f.fileName().contains(".rmlock"))
            out << f.filePath();
    return out;
}

void stop(QProcess& p) {
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
}

// Waits (driven by process events, not by a clock) until the output holds the text.
bool waitForOutput(QProcess& p, const QByteArray& text, QByteArray* seen) {
    while (!seen->contains(text)) {
        if (!p.waitForReadyRead(30000))
            return false;
        *seen += p.readAllStandardOutput();
    }
    return true;
}

}  // namespace

TEST(SingleInstance, SecondStartWithoutParametersRaisesTheFirstAndExits) {
    QTemporaryDir home;
    const QString key = QUuid::createUuid().toString(QUuid::Id128);
    const QProcessEnvironment env = environmentFor(home.path(), key);

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(LEDCROSS_APP_BINARY, {"--no-splash"});
    QByteArray firstOut;
    ASSERT_TRUE(waitForOutput(first, "main window shown", &firstOut)) << first.readAllStandardError().data();

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(LEDCROSS_APP_BINARY, QStringList());
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.readAllStandardOutput().contains("main window shown"));
    EXPECT_TRUE(second.readAllStandardError().contains("another copy is running"));

    // The first copy was asked to come to the front.
    QByteArray firstErr;
    first.setReadChannel(QProcess::StandardError);
    while (!firstErr.contains("activated by a second start") && first.waitForReadyRead(30000))
        firstErr += first.readAllStandardError();
    firstErr += first.readAllStandardError();
    EXPECT_TRUE(firstErr.contains("activated by a second start"));

    // Any parameter lets another copy run beside the first, without
    // reaching it: the first is not raised, nothing is said of it.
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(LEDCROSS_APP_BINARY, {"--no-splash"});
    QByteArray thirdOut;
    EXPECT_TRUE(waitForOutput(third, "main window shown", &thirdOut));
    EXPECT_EQ(third.state(), QProcess::Running);
    EXPECT_FALSE(third.readAllStandardError().contains("another copy"));
    first.waitForReadyRead(500);
    EXPECT_FALSE(first.readAllStandardError().contains("activated"));

    // Another data home is another copy's: a start there without parameters runs.
    QTemporaryDir otherHome;
    QProcess other;
    other.setProcessEnvironment(environmentFor(otherHome.path(), key));
    other.start(LEDCROSS_APP_BINARY, QStringList());
    QByteArray otherOut;
    EXPECT_TRUE(waitForOutput(other, "main window shown", &otherOut)) << other.readAllStandardError().data();

    for (QProcess* p : {&other, &third, &first})
        stop(*p);
}

// The socket the running copy listens on is its user's alone; a copy killed
// without a chance to clean up leaves its lock and socket behind, and the
// next start takes both over.
TEST(SingleInstance, OnlyTheUserReachesTheSocketAndACrashedCopyLeavesNothingInTheWay) {
    QTemporaryDir home;
    const QString key = QUuid::createUuid().toString(QUuid::Id128);
    const QProcessEnvironment env = environmentFor(home.path(), key);
    const QStringList before = sockets();

    QProcess crashed;
    crashed.setProcessEnvironment(env);
    crashed.start(LEDCROSS_APP_BINARY, {"--no-splash"});
    QByteArray out;
    ASSERT_TRUE(waitForOutput(crashed, "main window shown", &out)) << crashed.readAllStandardError().data();
#ifdef Q_OS_UNIX
    QStringList made = sockets();
    for (const QString& old : before)
        made.removeAll(old);
    ASSERT_EQ(made.size(), 1);
    const QString socket = made.front();
    const QFileInfo listening(socket);
    ASSERT_TRUE(listening.exists());
    EXPECT_EQ(listening.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                         QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    crashed.kill();
    crashed.waitForFinished();
    EXPECT_TRUE(QFileInfo::exists(socket));  // left behind
#else
    // (Windows: the guard listens on a named pipe, in the system's own
    // namespace for the user's session, not in a folder; it goes with the
    // process.)
    Q_UNUSED(before);
    crashed.kill();
    crashed.waitForFinished();
#endif

    QProcess next;
    next.setProcessEnvironment(env);
    next.start(LEDCROSS_APP_BINARY, {"--no-splash"});
    out.clear();
    ASSERT_TRUE(waitForOutput(next, "main window shown", &out)) << next.readAllStandardError().data();
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(LEDCROSS_APP_BINARY, QStringList());
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitCode(), 0);
    QByteArray nextErr;
    next.setReadChannel(QProcess::StandardError);
    while (!nextErr.contains("activated by a second start") && next.waitForReadyRead(30000))
        nextErr += next.readAllStandardError();
    EXPECT_TRUE(nextErr.contains("activated by a second start"));
    next.terminate();
    if (!next.waitForFinished(10000)) {
        next.kill();
        next.waitForFinished();
    }
}
