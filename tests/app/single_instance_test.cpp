// Two real processes of the desktop program: the second start without
// parameters raises the first and exits; with a parameter it runs.

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

QProcessEnvironment environmentFor(const QString& home, const QString& key) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LEDCROSS_HOME", home);
    env.insert("LEDCROSS_INSTANCE_KEY", key);
    env.insert("LEDCROSS_REPORT_READY", "1");
    return env;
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

    // Any parameter lets another copy run beside the first.
    QProcess third;
    third.setProcessEnvironment(env);
    third.start(LEDCROSS_APP_BINARY, {"--no-splash"});
    QByteArray thirdOut;
    EXPECT_TRUE(waitForOutput(third, "main window shown", &thirdOut));
    EXPECT_EQ(third.state(), QProcess::Running);

    for (QProcess* p : {&third, &first}) {
        p->terminate();
        if (!p->waitForFinished(10000)) {
            p->kill();
            p->waitForFinished();
        }
    }
}

// The socket the running copy listens on is its user's alone; a copy killed
// without a chance to clean up leaves its lock and socket behind, and the
// next start takes both over.
TEST(SingleInstance, OnlyTheUserReachesTheSocketAndACrashedCopyLeavesNothingInTheWay) {
    QTemporaryDir home;
    const QString key = QUuid::createUuid().toString(QUuid::Id128);
    const QProcessEnvironment env = environmentFor(home.path(), key);
    const QString socket =
        QDir::temp().filePath(QStringLiteral("ledcross-%1-%2").arg(key, qEnvironmentVariable("USER")));

    QProcess crashed;
    crashed.setProcessEnvironment(env);
    crashed.start(LEDCROSS_APP_BINARY, {"--no-splash"});
    QByteArray out;
    ASSERT_TRUE(waitForOutput(crashed, "main window shown", &out)) << crashed.readAllStandardError().data();
    const QFileInfo listening(socket);
    ASSERT_TRUE(listening.exists());
    EXPECT_EQ(listening.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::WriteOther | QFile::ExeOther),
              QFile::Permissions());
    crashed.kill();
    crashed.waitForFinished();
    EXPECT_TRUE(QFileInfo::exists(socket));  // left behind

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
