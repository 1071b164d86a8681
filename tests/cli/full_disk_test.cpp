// SPDX-License-Identifier: GPL-3.0-or-later
// Every writer on a file system with no room left: the command fails with
// a reason, and the data home is byte for byte what it was (no emptied, cut
// or half-written file, no leftover temporary file).

#include "cli/ctl_runner.h"
#include "settings/ini_file.h"
#include "support/temp_home.h"
#include "support/zip_writer.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>
#include <map>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using lc::test::ctl;
using lc::test::CtlResult;
using lc::test::TempHome;

namespace {

// A small file system of its own (tmpfs), mounted when the tests run as
// root on Linux; it is filled to the last byte on demand.
class SmallDisk {
public:
    SmallDisk() {
#ifdef Q_OS_UNIX
        if (geteuid() != 0 || !dir_.isValid())
            return;
#else
        return;  // (no disk a test can make and mount)
#endif
        mounted_ = QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=24m", "tmpfs", dir_.path()}) == 0;
    }
    ~SmallDisk() {
        if (mounted_)
            QProcess::execute("umount", {dir_.path()});
    }
    bool mounted() const {
        return mounted_;
    }
    QString file(const QString& relative) const {
        return dir_.filePath(relative);
    }
    // Takes every free byte.
    void fill() {
        QFile filler(file(".filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Append));
        const QByteArray block(64 * 1024, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        for (int i = 0;; ++i) {  // the last blocks, and room for a name
            QFile one(file(QStringLiteral(".filler%1").arg(i)));
            if (!one.open(QIODevice::WriteOnly) || one.write("x") != 1 || !one.flush())
                break;
        }
    }
    void release() {
        for (const QString& f : QDir(dir_.path()).entryList({".filler*"}, QDir::Files | QDir::Hidden))
            QFile::remove(file(f));
    }

private:
    QTemporaryDir dir_{QDir::tempPath() + "/lc-fulldisk-XXXXXX"};
    bool mounted_ = false;
};

// Every file under a folder with its content (the fillers left out).
std::map<QString, QByteArray> treeOf(const QString& folder) {
    std::map<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName().startsWith(".filler"))
            continue;
        QFile f(path);
        tree[QDir(folder).relativeFilePath(path)] =
            f.open(QIODevice::ReadOnly) ? f.readAll() : "(unreadable)";
    }
    return tree;
}

bool copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(path, target))
            return false;
    }
    return true;
}

QByteArray noise(int bytes) {
    QByteArray b(bytes, '\0');
    QRandomGenerator gen(7);
    for (char& c : b)
        c = char(gen.generate() & 0xFF);
    return b;
}

}  // namespace

TEST(FullDisk, EveryWriterFailsSayingWhyAndLeavesTheHomeAsItWas) {
    SmallDisk disk;
    if (!disk.mounted())
        GTEST_SKIP() << "needs root on Linux to mount a small file system";
    // The things written from outside the small disk.
    const TempHome outside(true);
    outside.write("in.json", R"({"items":[{"name":141,"text":"OUVERT"},{"name":138}]})");
    ASSERT_EQ(ctl({"--home", outside.path(), "program", "build", outside.file("in.json"), "-o",
                   outside.file("p.db")})
                  .code,
              0);
    // Animations only: a send of it renders no bitmap, so it reaches the history.
    outside.write("anim.json", R"({"items":[{"name":138},{"name":139}]})");
    ASSERT_EQ(ctl({"--home", outside.path(), "program", "build", outside.file("anim.json"), "-o",
                   outside.file("a.db")})
                  .code,
              0);
    // A package too big for what is left, whatever the compression.
    lc::test::writeZip(outside.file("big.cross"), {{"bin/LD0.BIN", noise(512 * 1024)}});

    const QString home = disk.file("home");
    ASSERT_TRUE(copyTree(outside.path(), home));
    ASSERT_EQ(ctl({"--home", home, "devices", "add", "LD010-0006"}).code, 0);
    // Files that exist before the disk fills: the ones a failed write must keep.
    ASSERT_EQ(ctl({"--home", home, "--port", "virtual", "send", "--to", "LD010-0006", home + "/p.db"}).code,
              0);
    ASSERT_EQ(ctl({"--home", home, "preview", home + "/p.db", "--seconds", "1", "-o", home + "/p.gif"}).code,
              0);
    ASSERT_TRUE(QFile::exists(home + "/virtual-cross/state.json"));

    QProcessEnvironment fullTemp = QProcessEnvironment::systemEnvironment();
    fullTemp.insert("TMPDIR", disk.file("tmp"));
    ASSERT_TRUE(QDir().mkpath(disk.file("tmp")));
    const auto run = [&](const QStringList& args,
                         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
        return ctl(QStringList{"--home", home} + args, env);
    };
    const struct {
        const char* writer;
        std::function<CtlResult()> act;
    } cases[] = {
        {"settings",
         [&] {
             return run({"settings", "set", "system", "Caption", QString(3000, 'C')});
         }},
        {"cross file",
         [&] {
             return run({"devices", "add", "LD010-0009"});
         }},
        {"language file",
         [&] {
             lc::IniFile language(home + "/language/ENGLISH.ini");
             const bool ok = language.writeString(u"NewMessage", u"Extra", QString(3000, 'L'));
             return CtlResult{ok ? 0 : 1, {}, language.writeError().toUtf8()};
         }},
        {"program save",
         [&] {
             return run({"program", "build", outside.file("in.json"), "-o", home + "/p.db"});
         }},
        {"text bitmaps",
         [&] {
             return run({"--port", "virtual", "send", "--to", "LD010-0006", home + "/p.db"});
         }},
        {"history copy",
         [&] {
             return run({"--port", "virtual", "send", "--to", "LD010-0006", home + "/a.db"});
         }},
        {"preview GIF",
         [&] {
             return run({"preview", home + "/p.db", "--seconds", "2", "-o", home + "/p.gif"});
         }},
        {"unpacking",
         [&] {
             return run({"--port", "virtual", "upgrade", "--to", "LD010-0006", outside.file("big.cross")});
         }},
        {"package check",
         [&] {
             return run({"package", "check", outside.file("big.cross")}, fullTemp);
         }},
        {"virtual cross dump",
         [&] {
             return run({"--port", "virtual", "set-time", "--to", "LD010-0006"});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.writer);
        disk.fill();
        const std::map<QString, QByteArray> before = treeOf(disk.file(""));
        const CtlResult r = c.act();
        EXPECT_NE(r.code, 0) << r.out.data();
        EXPECT_FALSE(r.err.trimmed().isEmpty());
        const std::map<QString, QByteArray> after = treeOf(disk.file(""));
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(after.count(name) && after.at(name) == bytes) << name.toStdString() << " changed";
        for (const auto& [name, bytes] : after)
            EXPECT_TRUE(before.count(name)) << name.toStdString() << " was left behind";
        disk.release();
    }
    // With room again, the same writes work.
    EXPECT_EQ(run({"settings", "set", "system", "Caption", "ROOM"}).code, 0);
    EXPECT_EQ(run({"settings", "get", "system", "Caption"}).out.trimmed(), "ROOM");
}
