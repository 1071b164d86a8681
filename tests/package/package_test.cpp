// SPDX-License-Identifier: GPL-3.0-or-later
// The Debian package, installed into a scratch root: its programs run, a
// fresh per-user home is filled from its shipped data, its desktop files
// pass their validators, everything lies where Debian wants it. And the
// manual pages render without a warning.

#include "support/temp_home.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <utility>

using lc::test::TempHome;

namespace {

struct Outcome {
    int code = -1;
    QString out, err;
};

Outcome run(const QString& program, const QStringList& args,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(180000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(DebianPackage, InstallsIntoAScratchRootAndSeedsAFreshHome) {
    TempHome scratch;
    const Outcome pack = run(LEDCROSS_CPACK, {"-G", "DEB", "-B", scratch.file("out"), "--config",
                                              LEDCROSS_BINARY_DIR "/CPackConfig.cmake"});
    ASSERT_EQ(pack.code, 0) << pack.out.toStdString() << pack.err.toStdString();
    const QStringList debs =
        QDir(scratch.file("out")).entryList({"ledcross_*_amd64.deb", "ledcross_*.deb"}, QDir::Files);
    ASSERT_FALSE(debs.isEmpty());
    const Outcome extract =
        run("dpkg-deb", {"-x", scratch.file("out/" + debs.first()), scratch.file("root")});
    ASSERT_EQ(extract.code, 0) << extract.err.toStdString();
    // The dependency fonts-liberation, where an installed system has it.
    const QString font = scratch.file("root") + QStringLiteral(LEDCROSS_FONT_FILE);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(font).absolutePath()));
    ASSERT_TRUE(QFile::copy(LEDCROSS_FONT_FILE, font));
    const QString bin = scratch.file("root/usr/bin/");
    // The updater is an internal helper, off the PATH.
    const QString updater = scratch.file("root/usr/lib/ledcross/ledcross-updater");
    for (const QString& program : {bin + "ledcross", bin + "ledcrossctl", bin + "ledcross-sim", updater}) {
        const Outcome v = run(program, {"--version"});
        EXPECT_EQ(v.code, 0) << program.toStdString();
        EXPECT_TRUE(v.out.startsWith(QFileInfo(program).fileName() + " ")) << v.out.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(bin + "ledcross-updater"));
    // Whatever the build, the shipped updater cannot be stopped by the
    // tests' fault points: it does not even hold their variable's name.
    EXPECT_FALSE(scratch.read("root/usr/lib/ledcross/ledcross-updater").contains("LEDCROSS_UPDATE_STOP_AT"));

    // A user without a data home: the installed ledcrossctl fills it from
    // the package's /usr/share/ledcross.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"LEDCROSS_HOME", "LEDCROSS_SEED_DIR"})
        env.remove(variable);
    env.insert("HOME", scratch.file("user"));
    env.insert("XDG_DATA_HOME", scratch.file("user/data"));
    // Reading makes nothing: the shipped settings are read as they are.
    const Outcome caption = run(bin + "ledcrossctl", {"settings", "get", "system", "Caption"}, env);
    EXPECT_EQ(caption.code, 0) << caption.err.toStdString();
    EXPECT_EQ(caption.out.trimmed(), "LEDCROSS 5.3");
    const QString home = scratch.file("user/data/ledcross/ledcross");
    EXPECT_FALSE(QFileInfo::exists(home));
    const Outcome devices = run(bin + "ledcrossctl", {"devices", "add", "LD010-0006"}, env);
    for (const char* shipped : {"davavazo.ini", "language/FRANCAIS.ini", "FAQ/FAQ_fr.pdf", "aa.ttf"}) {
        EXPECT_TRUE(QFile::exists(home + "/" + shipped)) << shipped;
        EXPECT_TRUE(QFile::exists(scratch.file("root/usr/share/ledcross/") + shipped)) << shipped;
    }
    EXPECT_EQ(devices.code, 0) << devices.err.toStdString();
    EXPECT_TRUE(QFile::exists(home + "/Regedit/LD010-0006.ini"));
    // A drawing command runs from the installed module (lib/ledcross/plugins).
    const Outcome render =
        run(bin + "ledcrossctl", {"render", "--style", "LD0", "-o", scratch.file("r.bmp"), "PHARMACIE"}, env);
    EXPECT_EQ(render.code, 0) << render.err.toStdString();
    EXPECT_TRUE(scratch.read("r.bmp").startsWith("BM"));

    // The desktop entry and the AppStream metadata as the validators see them.
    const Outcome desktop = run("desktop-file-validate",
                                {scratch.file("root/usr/share/applications/org.ledcross.ledcross.desktop")});
    EXPECT_EQ(desktop.code, 0) << desktop.out.toStdString() << desktop.err.toStdString();
    const Outcome metainfo =
        run("appstreamcli", {"validate", "--pedantic", "--no-net",
                             scratch.file("root/usr/share/metainfo/org.ledcross.ledcross.metainfo.xml")});
    EXPECT_EQ(metainfo.code, 0) << metainfo.out.toStdString() << metainfo.err.toStdString();
    EXPECT_FALSE(metainfo.out.contains("P: ")) << metainfo.out.toStdString();  // not even a pedantic hint
    for (const char* icon :
         {"48x48/apps/ledcross.png", "256x256/apps/ledcross.png", "scalable/apps/ledcross.svg"})
        EXPECT_TRUE(QFile::exists(scratch.file("root/usr/share/icons/hicolor/") + icon)) << icon;
    // A manual page for each program; the helper's in section 8, as for
    // other programs the PATH does not reach.
    for (const char* page : {"man1/ledcross.1.gz", "man1/ledcrossctl.1.gz", "man1/ledcross-sim.1.gz",
                             "man8/ledcross-updater.8.gz"})
        EXPECT_TRUE(QFile::exists(scratch.file("root/usr/share/man/") + page)) << page;
    EXPECT_FALSE(QFile::exists(scratch.file("root/usr/share/man/man1/ledcross-updater.1.gz")));
    // The bash completion where bash-completion loads it on demand.
    QFile completion(LEDCROSS_SOURCE_DIR "/data/bash-completion/ledcrossctl");
    EXPECT_TRUE(completion.open(QIODevice::ReadOnly));
    EXPECT_EQ(scratch.read("root/usr/share/bash-completion/completions/ledcrossctl"), completion.readAll());
    // The transmitter's udev rule where bookworm's udev reads the packages'
    // rules; it lets the person at the desktop in (uaccess) to serial devices
    // with FTDI's own product ids only, never to everyone (no MODE, no GROUP).
    const QByteArray rules = scratch.read("root/lib/udev/rules.d/60-ledcross.rules");
    int grants = 0;
    for (const QByteArray& line : rules.split('\n')) {
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        EXPECT_FALSE(line.contains("MODE") || line.contains("GROUP")) << line.toStdString();
        if (line.contains("TAG+=\"uaccess\"")) {
            ++grants;
            EXPECT_TRUE(line.contains("SUBSYSTEM==\"tty\"") && line.contains("ATTRS{idVendor}==\"0403\"") &&
                        line.contains("ATTRS{idProduct}==\"6001|6010|6011|6014|6015\"") &&
                        line.contains("ENV{ID_MM_DEVICE_IGNORE}=\"1\""))
                << line.toStdString();
        }
    }
    EXPECT_EQ(grants, 1) << rules.toStdString();
    // The rota's user units, as systemd reads them (with the unpacked
    // ledcrossctl in the place of the installed one); off until enabled.
    const QString units = scratch.file("root/usr/lib/systemd/user/");
    QByteArray service = scratch.read("root/usr/lib/systemd/user/ledcross-rota.service");
    EXPECT_TRUE(service.contains("\nExecStart=/usr/bin/ledcrossctl rota sync\n")) << service.toStdString();
    EXPECT_TRUE(
        scratch.read("root/usr/lib/systemd/user/ledcross-rota.timer").contains("\nPersistent=true\n"));
    scratch.write("units/ledcross-rota.service",
                  service.replace("/usr/bin/ledcrossctl", QFile::encodeName(bin + "ledcrossctl")));
    ASSERT_TRUE(QFile::copy(units + "ledcross-rota.timer", scratch.file("units/ledcross-rota.timer")));
    const Outcome verify =
        run("systemd-analyze", {"verify", "--man=no", scratch.file("units/ledcross-rota.timer"),
                                scratch.file("units/ledcross-rota.service")});
    EXPECT_EQ(verify.code, 0) << verify.out.toStdString() << verify.err.toStdString();
    EXPECT_TRUE(verify.err.isEmpty()) << verify.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(scratch.file("root/etc/systemd")));
    // The trusted keys' folder is configuration: in /etc, empty, the
    // package's (a purge takes it away, keys and all).
    EXPECT_TRUE(QFileInfo(scratch.file("root/etc/ledcross/keys")).isDir());
    EXPECT_TRUE(QDir(scratch.file("root/etc/ledcross/keys"))
                    .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_FALSE(QFileInfo::exists(scratch.file("root/usr/share/ledcross/keys")));
    // The font is the system's, by a relative link; the home got a file.
    const std::filesystem::path link = std::filesystem::read_symlink(
        QFile::encodeName(scratch.file("root/usr/share/ledcross/aa.ttf")).toStdString());
    EXPECT_TRUE(link.is_relative()) << link;
    EXPECT_EQ(QDir::cleanPath("/usr/share/ledcross/" + QString::fromStdString(link.string())),
              LEDCROSS_FONT_FILE);
    EXPECT_FALSE(QFileInfo(home + "/aa.ttf").isSymLink());

#ifndef LEDCROSS_SANITIZE_BUILD
    // Debian's own checker: no error, no warning. (A sanitizer build's
    // programs are not what is shipped.)
    const Outcome lintian =
        run("lintian", {"--fail-on", "error,warning", scratch.file("out/" + debs.first())});
    EXPECT_EQ(lintian.code, 0) << lintian.out.toStdString() << lintian.err.toStdString();
    EXPECT_FALSE(lintian.out.contains("E: ") || lintian.out.contains("W: ")) << lintian.out.toStdString();
#endif

    // The package manager owns the installed programs: the updater leaves them.
    scratch.write("update/app/ledcross", "a program from an upgrade package");
    const QByteArray installed = scratch.read("root/usr/bin/ledcross");
    const Outcome update = run(updater, {"--wait", "0", "--package", scratch.file("update"), "--program",
                                         scratch.file("root/usr/bin"), "--report", scratch.file("why.txt")});
    EXPECT_EQ(update.code, 1) << update.err.toStdString();
    EXPECT_TRUE(scratch.read("why.txt").contains("package manager")) << scratch.read("why.txt").toStdString();
    EXPECT_EQ(scratch.read("root/usr/bin/ledcross"), installed);
}

// Every manual page renders without a warning from man or groff, in the C
// locale too (an ASCII terminal, where a character groff cannot draw is a
// warning), as lintian and a plain `man` read them.
TEST(ManualPages, RenderWithoutAWarningInTheCLocale) {
    const QFileInfoList pages = QDir(LEDCROSS_SOURCE_DIR "/data/man").entryInfoList({"*.[1-8]"}, QDir::Files);
    ASSERT_EQ(pages.size(), 4);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C");
    QProcessEnvironment raw = env;
    raw.insert("MANROFFSEQ", "");
    for (const QFileInfo& page : pages) {
        for (const auto& [args, environment] :
             {std::pair{QStringList{"--warnings", "-E", "UTF-8", "-l", page.filePath()}, raw},
              std::pair{QStringList{"--warnings", "-l", page.filePath()}, env}}) {
            const Outcome man = run("man", args, environment);
            EXPECT_EQ(man.code, 0) << page.fileName().toStdString() << ": " << man.err.toStdString();
            EXPECT_EQ(man.err, "") << page.fileName().toStdString() << " " << args.join(' ').toStdString();
            EXPECT_TRUE(man.out.contains("NAME")) << page.fileName().toStdString();
        }
    }
}

// Every source file of the project says its licence, as the package's
// copyright file does.
TEST(Licence, EverySourceFileNamesIt) {
    QStringList unnamed;
    for (const char* folder : {"src", "tests", "bench", "tools"}) {
        QDirIterator it(QStringLiteral(LEDCROSS_SOURCE_DIR "/%1").arg(folder),
                        {"*.cpp", "*.h", "CMakeLists.txt"}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (it.filePath().contains("/fuzz/corpus/") || !f.open(QIODevice::ReadOnly))
                continue;
            if (!f.read(300).contains("SPDX-License-Identifier: GPL-3.0-or-later"))
                unnamed << it.filePath();
        }
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join('\n').toStdString();
    EXPECT_TRUE(QFile(LEDCROSS_SOURCE_DIR "/COPYING").size() > 30000);
}
