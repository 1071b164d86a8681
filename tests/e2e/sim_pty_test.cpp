// SPDX-License-Identifier: GPL-3.0-or-later
// The real serial transport against ledcross-sim on a pseudo-terminal.
// (Linux only: Windows has no pseudo-terminals, and under Wine the serial
// port's reads from one never arrive; the Windows build drives its sends
// through the port `virtual` instead.)

#include "device/commands.h"
#include "device/frames.h"
#include "device/protocol.h"
#include "device/serial_transport.h"
#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#ifndef Q_OS_UNIX
TEST(SimOnPseudoTerminal, NeedsAPseudoTerminal) {
    GTEST_SKIP() << "pseudo-terminals are POSIX only";
}
#else
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

using namespace lc;
using lc::test::TempHome;

namespace {

// ledcross-sim on a pseudo-terminal of its own, stopped with the object.
class Sim {
public:
    // The first line the simulator prints is the path of its terminal. If nothing arrives within
    // ten seconds the path stays empty, which the tests check before they go on.
    explicit Sim(const QStringList& args) {
        process_.start(LEDCROSS_SIM_BINARY, args);
        if (process_.waitForReadyRead(10000))
            path_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    // Asks the process to stop and gives it five seconds before killing it. Destroying the object
    // in the middle of a test is how a transmitter is made to disappear.
    ~Sim() {
        process_.terminate();
        if (!process_.waitForFinished(5000))
            process_.kill();
    }
    const QString& path() const { return path_; }

private:
    QProcess process_;
    QString path_;
};

// Reads the file anew on each call, so it can be used for polling. A file that is missing or can't
// be parsed, or a serial that isn't in it, gives an empty object, whose fields then read as 0,
// false or empty text.
QJsonObject crossState(const QString& dumpDir, const QString& serial) {
    QFile f(dumpDir + "/state.json");
    if (!f.open(QIODevice::ReadOnly))
        return {};
    for (const QJsonValue& c : QJsonDocument::fromJson(f.readAll()).object()["crosses"].toArray())
        if (c.toObject()["serial"].toString() == serial)
            return c.toObject();
    return {};
}

// What ledcrossctl did with these arguments, on a home and a port.
struct CtlRun {
    int code;
    QString out, err;
};
CtlRun runCtl(const TempHome& home, const QString& port, const QStringList& args) {
    QProcess p;
    // The pauses after an upload are short: the simulator stores at once.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LEDCROSS_TEST_SHORT_PAUSES"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(LEDCROSS_CTL_BINARY, QStringList{"--home", home.path(), "--port", port} + args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(SimOnPseudoTerminal, SerialTransportExchangesCommandsAndBlocks) {
    TempHome dump;
    Sim sim({"--serial", "LD010-0006", "--serial", "HD110-0002", "--dump", dump.path()});
    ASSERT_TRUE(sim.path().startsWith("/dev/")) << sim.path().toStdString();
    SystemClock clock;
    SerialTransport port(sim.path(), clock);
    Protocol protocol(port, clock);
    EXPECT_TRUE(commands::sendOutline(protocol, "LD010-0006", 1));
    EXPECT_TRUE(commands::sendTemperatureOffset(protocol, "LD010-0006", -3));
    EXPECT_TRUE(commands::sendHardStyle(protocol, "LD010-0006", 1));
    // A body with 0xF0 bytes is paced and still arrives intact.
    const QByteArray hours = QByteArray(110, '0') + "\xF0\xF0";
    EXPECT_TRUE(protocol.openPort());
    protocol.writePaced(frames::kOpener +
                        frames::commandBody("LD010-0006", 0xDB, frames::dataParameters(hours)) +
                        frames::kEnd);
    EXPECT_EQ(protocol.waitAnswer(frames::DataSum(hours)), Protocol::Answer::Match);
    protocol.closePort();
    const commands::VersionReply v = commands::queryVersion(protocol, "HD110-0002", 5000);
    EXPECT_TRUE(v.answered);
    EXPECT_DOUBLE_EQ(v.version, 150101.2);

    // Let the simulator write its dump: it rewrites it after every exchange,
    // so wait for the effect of the last one to LD010-0006.
    QJsonObject state;
    for (int i = 0; i < 50 && crossState(dump.path(), "LD010-0006")["weeklyHours"].toString().size() != 112;
         ++i)
        clock.sleepMs(100);
    state = crossState(dump.path(), "LD010-0006");
    EXPECT_EQ(state["outline"].toInt(), 1);
    EXPECT_EQ(state["temperatureOffset"].toInt(), -3);
    EXPECT_EQ(state["hardStyle"].toInt(), 1);
    EXPECT_EQ(state["weeklyHours"].toString().size(), 112);
}

TEST(SimOnPseudoTerminal, CommandLineContract) {
    TempHome home;
    Sim sim({"--serial", "LD010-0006"});
    ASSERT_FALSE(sim.path().isEmpty());
    auto ctl = [&](const QStringList& args) {
        const CtlRun r = runCtl(home, sim.path(), args);
        return std::make_pair(r.code, r.out);
    };
    auto [code, out] = ctl({"outline", "--to", "LD010-0006", "1"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "LD010-0006 outline 1: accepted\n");
    std::tie(code, out) = ctl({"temp-offset", "--to", "LD010-0006", "-3"});
    EXPECT_EQ(code, 0);
    std::tie(code, out) = ctl({"version", "--to", "LD010-0006"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out, "LD010-0006 version 5.0.53 150101: accepted\n");
    std::tie(code, out) = ctl({"temp-offset", "--to", "LD010-0006", "11"});
    EXPECT_EQ(code, 2);

    const CtlRun bad = runCtl(home, "/dev/no-such-port", {"outline", "--to", "LD010-0006", "1"});
    EXPECT_EQ(bad.code, 1);
    // Said once, as what it is, with what to do; no line per step.
    EXPECT_TRUE(bad.out.isEmpty()) << bad.out.toStdString();
    EXPECT_EQ(bad.err.count(u'\n'), 1) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains("The port /dev/no-such-port does not exist")) << bad.err.toStdString();
    EXPECT_TRUE(bad.err.contains("--port")) << bad.err.toStdString();
}

TEST(SimOnPseudoTerminal, WrongAnswersAreSaidAsSuch) {
    TempHome home;
    // Every answer is the wrong byte; a version answer then carries no version.
    Sim sim({"--serial", "LD010-0006", "--faults", "wrong"});
    ASSERT_FALSE(sim.path().isEmpty());
    auto ctl = [&](const QStringList& args) {
        const CtlRun r = runCtl(home, sim.path(), args);
        return std::make_pair(r.code, r.out);
    };
    auto [code, out] = ctl({"outline", "--to", "LD010-0006", "1"});
    EXPECT_EQ(code, 1);
    // The byte that came back isn't pinned, just that it is shown next to the expected one, AA.
    EXPECT_TRUE(out.startsWith("LD010-0006 outline 1: refused (answer ")) << out.toStdString();
    EXPECT_TRUE(out.contains(", expected AA)")) << out.toStdString();
    std::tie(code, out) = ctl({"version", "--to", "LD010-0006"});
    EXPECT_EQ(code, 1);
    // No version was read, and the line says so.
    EXPECT_EQ(out, "LD010-0006 version: no version was read (the answer carried none)\n");
}

TEST(SimOnPseudoTerminal, APackageMadeFromTheCommandLineUpgradesACross) {
    TempHome home(true);
    TempHome dump;
    home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
    // Firmware 16.01.01.5 and animation 7 for LD crosses.
    QByteArray image(2500, '\x5a');
    image.replace(4, 4, QByteArray::fromHex("16010105"));
    home.write("src/LD0.bin", image);
    home.write("src/anim/LD0/7.txtbin", QByteArray(1500, '\x07'));
    home.write("src/anim/LD0/Config.ini", "[Country]\nENGLISH=Snow\n");
    Sim sim({"--serial", "LD010-0006", "--dump", dump.path()});
    ASSERT_FALSE(sim.path().isEmpty());
    auto ctl = [&](const QStringList& args) {
        const CtlRun r = runCtl(home, sim.path(), args);
        return std::make_tuple(r.code, r.out, r.err);
    };
    auto [made, madeOut, madeErr] =
        ctl({"package", "make", "-o", home.file("p.cross"), "--firmware", "LD0=" + home.file("src/LD0.bin"),
             "--animation", "7=" + home.file("src/anim")});
    ASSERT_EQ(made, 0) << madeErr.toStdString();
    auto [code, out, err] = ctl({"upgrade", "--to", "LD010-0006", home.file("p.cross")});
    EXPECT_EQ(code, 0) << err.toStdString();
    EXPECT_TRUE(out.contains("THE UPGRADE IS COMPLETE!")) << out.toStdString();
    EXPECT_TRUE(err.contains("progress 100%"));
    QJsonObject state;
    for (int i = 0; i < 50 && crossState(dump.path(), "LD010-0006")["animations"].toArray().isEmpty(); ++i)
        QThread::msleep(100);
    state = crossState(dump.path(), "LD010-0006");
    EXPECT_EQ(state["firmwareBytes"].toInt(), 2500);
    EXPECT_TRUE(state["firmwareComplete"].toBool());
    ASSERT_EQ(state["animations"].toArray().size(), 1);
    EXPECT_EQ(state["animations"].toArray()[0].toObject()["number"].toInt(), 7);
    std::tie(code, out, err) = ctl({"version", "--to", "LD010-0006"});
    EXPECT_EQ(out, "LD010-0006 version 5.0.53 160101: accepted\n");
    // The version read is kept for the state of the cross.
    std::tie(code, out, err) = ctl({"devices", "status"});
    const QJsonArray status = QJsonDocument::fromJson(out.toUtf8()).array();
    ASSERT_EQ(status.size(), 1);
    EXPECT_EQ(status[0].toObject()["version"].toObject()["version"].toString(), "5.0.53 160101");
    // A cross whose version cannot be read is never called up to date.
    std::tie(code, out, err) = ctl({"upgrade", "--to", "LD010-0099", home.file("p.cross")});
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(out.contains("no version was read from LD010-0099")) << out.toStdString();
    EXPECT_FALSE(out.contains("LATEST")) << out.toStdString();
    // A hostile package is refused before anything.
    home.write("bad.cross", "PK\x03\x04 not really");
    std::tie(code, out, err) = ctl({"package", "check", home.file("bad.cross")});
    EXPECT_EQ(code, 1);
}

TEST(SimOnPseudoTerminal, ALostTransmitterEndsTheSendWhereItStopped) {
    TempHome home(true);
    home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
    home.write("in.json", R"({"items":[{"name":138},{"name":139}]})");
    {
        QProcess build;
        build.start(LEDCROSS_CTL_BINARY, {"--home", home.path(), "program", "build", home.file("in.json"),
                                          "-o", home.file("p.db")});
        ASSERT_TRUE(build.waitForFinished(30000));
        ASSERT_EQ(build.exitCode(), 0);
    }
    // The brightness answer comes 4 s late (inside its 5 s window), so that
    // the transmitter is surely gone while that step waits, however busy
    // the machine is.
    auto sim = std::make_unique<Sim>(QStringList{"--serial", "LD010-0006", "--faults", "late:4000@code=DC"});
    ASSERT_FALSE(sim->path().isEmpty());
    QProcess ctl;
    ctl.start(LEDCROSS_CTL_BINARY, {"--home", home.path(), "--port", sim->path(), "send", "--to",
                                    "LD010-0006", home.file("p.db")});
    QByteArray out;
    // The transmitter goes away once the clock has been set.
    while (!out.contains("clock: accepted") && ctl.waitForReadyRead(20000))
        out += ctl.readAllStandardOutput();
    ASSERT_TRUE(out.contains("LD010-0006 clock: accepted")) << out.data();
    sim.reset();
    ASSERT_TRUE(ctl.waitForFinished(30000));
    out += ctl.readAllStandardOutput();
    const QString err = QString::fromUtf8(ctl.readAllStandardError());
    // A failure of the operation, not of the arguments; said with the step.
    EXPECT_EQ(ctl.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("during LD010-0006 brightness: The transmitter was lost: it was unplugged"))
        << err.toStdString();
    // The history keeps where it stopped: the steps before accepted, one
    // lost, the rest not sent.
    QProcess show;
    show.start(LEDCROSS_CTL_BINARY, {"--home", home.path(), "history", "show", "1"});
    ASSERT_TRUE(show.waitForFinished(30000));
    const QJsonArray steps =
        QJsonDocument::fromJson(show.readAllStandardOutput()).object()["steps"].toArray();
    ASSERT_GE(steps.size(), 4);
    QStringList results;
    for (const QJsonValue& s : steps)
        results << s.toObject()["step"].toString() + u'=' + s.toObject()["result"].toString();
    EXPECT_EQ(results.mid(0, 2), (QStringList{"master=accepted", "clock=accepted"}))
        << results.join(u' ').toStdString();
    EXPECT_EQ(results.count(QStringLiteral("%1=lost").arg(steps[2].toObject()["step"].toString())), 1)
        << results.join(u' ').toStdString();
    for (int i = 3; i < results.size(); ++i)
        EXPECT_TRUE(results[i].endsWith("=skipped")) << results.join(u' ').toStdString();
}

// A place where another user can run ledcrossctl, wherever the build tree
// is and whatever TMPDIR is: a folder of that user's own in the first of
// TMPDIR, /tmp and /var/tmp that every user may enter, holding a copy of
// the program laid out as installed (bin/ledcrossctl beside
// share/ledcross, the shipped files without the preview pictures), a home,
// a runtime folder and a temporary folder. Made as root, removed with the
// object.
class AreaOfUser {
public:
    AreaOfUser(const char* user, const char* program, const QString& seed) {
        const struct passwd* pw = ::getpwnam(user);
        if (!pw) {
            why_ = QStringLiteral("there is no user %1").arg(QLatin1String(user));
            return;
        }
        const QString base = enterableBase();
        if (base.isEmpty()) {
            why_ =
                QStringLiteral("no temporary folder (TMPDIR, /tmp, /var/tmp) may be entered by every user");
            return;
        }
        QByteArray made = QFile::encodeName(base + QStringLiteral("/ledcross-as-user-XXXXXX"));
        if (!::mkdtemp(made.data())) {
            why_ = QStringLiteral("cannot make a folder in %1").arg(base);
            return;
        }
        root_ = QFile::decodeName(made);
        const QString bin = root_ + QStringLiteral("/bin");
        program_ = bin + QStringLiteral("/ledcrossctl");
        QString error;
        if (!QDir().mkpath(bin) || !QFile::copy(QString::fromLocal8Bit(program), program_) ||
            !DataHome::copyMissing(seed, root_ + QStringLiteral("/share/ledcross"), &error,
                                   {QStringLiteral("video")}) ||
            !QDir().mkpath(root_ + QStringLiteral("/user/tmp"))) {
            why_ = QStringLiteral("cannot lay out %1: %2").arg(root_, error);
            return;
        }
        // The runtime folder as the program demands it: the user's, 0700.
        const QByteArray runtime = QFile::encodeName(root_ + QStringLiteral("/runtime"));
        if (::mkdir(runtime.constData(), 0700) != 0) {
            why_ = QStringLiteral("cannot make %1").arg(QFile::decodeName(runtime));
            return;
        }
        // Everything the user's: whatever the umask made, the owner may use it.
        bool owned = ::chown(made.constData(), pw->pw_uid, pw->pw_gid) == 0;
        QDirIterator it(root_, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            owned = ::lchown(QFile::encodeName(it.next()).constData(), pw->pw_uid, pw->pw_gid) == 0 && owned;
        if (!owned)
            why_ = QStringLiteral("cannot give %1 to %2").arg(root_, QLatin1String(user));
    }
    ~AreaOfUser() {
        if (!root_.isEmpty())
            QDir(root_).removeRecursively();
    }
    // Why the area could not be made, or "".
    const QString& whyNot() const { return why_; }
    const QString& program() const { return program_; }
    QString file(const QString& relative) const { return root_ + u'/' + relative; }
    // The environment of a session of that user: nothing of the caller's
    // home, runtime or temporary folders.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"LEDCROSS_HOME", "LEDCROSS_SEED_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            env.remove(QLatin1String(name));
        env.insert("HOME", file("user"));
        env.insert("XDG_CACHE_HOME", file("user/.cache"));
        env.insert("XDG_RUNTIME_DIR", file("runtime"));
        env.insert("TMPDIR", file("user/tmp"));
        return env;
    }

private:
    // A folder whose every ancestor others may enter.
    static QString enterableBase() {
        for (const QString& candidate :
             {qEnvironmentVariable("TMPDIR"), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
            if (candidate.isEmpty() || !QDir::isAbsolutePath(candidate))
                continue;
            bool enterable = true;
            for (QString dir = QDir::cleanPath(candidate); enterable; dir = QFileInfo(dir).path()) {
                struct stat st {};
                enterable = ::stat(QFile::encodeName(dir).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
                            (st.st_mode & S_IXOTH);
                if (dir == QLatin1String("/"))
                    break;
            }
            if (enterable)
                return QDir::cleanPath(candidate);
        }
        return {};
    }

    QString root_, program_, why_;
};

// A user who may not open the transmitter's port is told so, and how to get
// access: the group to join when the device's group may use it, else to ask
// for access. (Needs root to run ledcrossctl as another user.)
TEST(SimOnPseudoTerminal, APortThisUserMayNotOpenSaysHowToGetAccess) {
    if (::geteuid() != 0 || !QFile::exists("/usr/bin/setpriv"))
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    const AreaOfUser nobody("nobody", LEDCROSS_CTL_BINARY, QStringLiteral(LEDCROSS_SEED_DIR_FOR_TESTS));
    if (!nobody.whyNot().isEmpty())
        GTEST_SKIP() << "cannot run ledcrossctl as nobody: " << nobody.whyNot().toStdString();
    Sim sim({"--serial", "LD010-0006"});
    ASSERT_FALSE(sim.path().isEmpty());
    const QByteArray device = QFile::encodeName(sim.path());
    const struct {
        mode_t mode;
        const char* advice;
    } cases[] = {{0600, "ask the administrator for access to it"},
                 {0660, "add this user to the group dialout"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.advice);
        ASSERT_EQ(::chmod(device.constData(), c.mode), 0);
        const struct group* dialout = ::getgrnam("dialout");
        ASSERT_NE(dialout, nullptr);
        ASSERT_EQ(::chown(device.constData(), 0, dialout->gr_gid), 0);
        QProcess p;
        p.setProcessEnvironment(nobody.environment());
        p.start("/usr/bin/setpriv",
                {"--reuid=nobody", "--regid=nogroup", "--clear-groups", nobody.program(), "--home",
                 nobody.file("home"), "--port", sim.path(), "set-time", "--to", "LD010-0006"});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(err.contains("This user may not use the port " + sim.path())) << err.toStdString();
        EXPECT_TRUE(err.contains(c.advice)) << err.toStdString();
    }
}

// Stopped (SIGINT) once the cross has taken item 1 and while it keeps
// item 2 unanswered: ledcrossctl says which cross now holds only part of
// the program and that it must be sent again; the record keeps item 1 as
// taken.
TEST(SimOnPseudoTerminal, AStoppedSendSaysWhichCrossHoldsPartOfTheProgram) {
    TempHome home(true);
    home.write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
    home.write("in.json", R"({"items":[{"name":138},{"name":139},{"name":140}]})");
    {
        QProcess build;
        build.start(LEDCROSS_CTL_BINARY, {"--home", home.path(), "program", "build", home.file("in.json"),
                                          "-o", home.file("p.db")});
        ASSERT_TRUE(build.waitForFinished(30000));
        ASSERT_EQ(build.exitCode(), 0);
    }
    Sim sim({"--serial", "LD010-0006", "--faults", "never@item=2"});
    ASSERT_FALSE(sim.path().isEmpty());
    QProcess ctl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "C");
    env.remove("LC_ALL");
    env.remove("LC_MESSAGES");
    ctl.setProcessEnvironment(env);
    ctl.start(LEDCROSS_CTL_BINARY,
              {"--home", home.path(), "--port", sim.path(), "send", "--to", "LD010-0006", home.file("p.db")});
    QByteArray out;
    while (!out.contains("item 1: accepted") && ctl.waitForReadyRead(20000))
        out += ctl.readAllStandardOutput();
    ASSERT_TRUE(out.contains("LD010-0006 item 1: accepted")) << out.data();
    ::kill(pid_t(ctl.processId()), SIGINT);
    ASSERT_TRUE(ctl.waitForFinished(30000));
    const QString err = QString::fromUtf8(ctl.readAllStandardError());
    EXPECT_NE(ctl.exitCode(), 0);
    EXPECT_TRUE(
        err.contains("Only part of the program is on LD010-0006 now, its earlier program is gone: send the "
                     "program again."))
        << err.toStdString();
    QProcess show;
    show.start(LEDCROSS_CTL_BINARY, {"--home", home.path(), "history", "show", "1"});
    ASSERT_TRUE(show.waitForFinished(30000));
    QStringList results;
    for (const QJsonValue& s :
         QJsonDocument::fromJson(show.readAllStandardOutput()).object()["steps"].toArray())
        if (s.toObject()["step"].toString() == "item")
            results << s.toObject()["result"].toString();
    ASSERT_EQ(results.size(), 3) << results.join(u' ').toStdString();
    EXPECT_EQ(results[0], "accepted");
    EXPECT_EQ(results[2], "cancelled");
}

// Two senders on one line, each a ledcrossctl of its own (as the window and
// the hourly rota are): the second one waits for the first one's whole job,
// saying whose it is, or with no time to wait says the port is in use
// before its first byte. Never "lost", and no cross is left half-programmed.
TEST(SimOnPseudoTerminal, ASecondSenderWaitsForTheFirstOrSaysThePortIsInUse) {
    for (const bool waits : {true, false}) {
        SCOPED_TRACE(waits ? "waits" : "no time to wait");
        TempHome first(true), second(true);
        for (const TempHome* home : {&first, &second}) {
            home->write("Regedit/LD010-0006.ini", "[system]\nusing=0\n");
            home->write("in.json", R"({"items":[{"name":138},{"name":139},{"name":140}]})");
            QProcess build;
            build.start(LEDCROSS_CTL_BINARY, {"--home", home->path(), "program", "build",
                                              home->file("in.json"), "-o", home->file("p.db")});
            ASSERT_TRUE(build.waitForFinished(30000));
            ASSERT_EQ(build.exitCode(), 0);
        }
        if (!waits) {
            ASSERT_EQ(runCtl(second, "virtual", {"settings", "set", "system", "portwait", "0"}).code, 0);
        }
        Sim sim({"--serial", "LD010-0006", "--baud", "9600"});
        ASSERT_FALSE(sim.path().isEmpty());
        QProcess a, b;
        a.start(LEDCROSS_CTL_BINARY, {"--home", first.path(), "--port", sim.path(), "send", "--to",
                                      "LD010-0006", first.file("p.db")});
        QByteArray outA;
        // The second sender starts between two exchanges of the first.
        while (!outA.contains("which cross is master: accepted") && a.waitForReadyRead(20000))
            outA += a.readAllStandardOutput();
        ASSERT_TRUE(outA.contains("which cross is master: accepted")) << outA.data();
        const qint64 firstProcess = a.processId();
        b.start(LEDCROSS_CTL_BINARY, {"--home", second.path(), "--port", sim.path(), "send", "--to",
                                      "LD010-0006", second.file("p.db")});
        ASSERT_TRUE(a.waitForFinished(60000));
        ASSERT_TRUE(b.waitForFinished(60000));
        outA += a.readAllStandardOutput();
        const QString errA = QString::fromUtf8(a.readAllStandardError());
        const QString outB = QString::fromUtf8(b.readAllStandardOutput());
        const QString errB = QString::fromUtf8(b.readAllStandardError());
        // The first one's job is whole.
        EXPECT_EQ(a.exitCode(), 0) << errA.toStdString();
        EXPECT_TRUE(outA.contains("display start (Startdisplay): accepted")) << outA.data();
        EXPECT_FALSE(errB.contains("lost")) << errB.toStdString();
        if (waits) {
            EXPECT_TRUE(errB.contains(QStringLiteral("Waiting for the port %1: ledcrossctl (process %2)")
                                          .arg(sim.path())
                                          .arg(firstProcess)))
                << errB.toStdString();
            EXPECT_EQ(b.exitCode(), 0) << errB.toStdString();
            EXPECT_TRUE(outB.contains("display start (Startdisplay): accepted")) << outB.toStdString();
        } else {
            EXPECT_EQ(b.exitCode(), 1) << errB.toStdString();
            EXPECT_TRUE(errB.contains("The port " + sim.path() + " is in use by ledcrossctl (process"))
                << errB.toStdString();
            EXPECT_TRUE(outB.isEmpty()) << outB.toStdString();
        }
        // What each history holds: the first one's send accepted whole; the
        // second one's too, or no send at all (nothing went out).
        for (const TempHome* home : {&first, &second}) {
            const CtlRun list = runCtl(*home, "virtual", {"history", "list"});
            const QJsonArray records = QJsonDocument::fromJson(list.out.toUtf8()).array();
            if (home == &second && !waits) {
                EXPECT_TRUE(records.isEmpty()) << list.out.toStdString();
                continue;
            }
            ASSERT_EQ(records.size(), 1) << list.out.toStdString();
            EXPECT_EQ(records[0].toObject()["outcome"].toObject()["result"].toString().toStdString(),
                      "accepted");
        }
    }
}
#endif
