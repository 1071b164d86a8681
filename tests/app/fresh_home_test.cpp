// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh home as the window makes it: the first paint comes before the
// preview pictures are copied; they follow it, and a start that ended at the
// first paint leaves the home marked for the next one to complete.

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Ended {
    int code = -1;
    QByteArray err;
};

Ended start(const QString& program, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.remove("LEDCROSS_SEED_DIR");
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardError()};
}

// Every preview picture of the seed, read back from the home.
int previewsMatching(const QString& home) {
    const QString seed = QStringLiteral(LEDCROSS_SEED_DIR_FOR_TESTS "/video");
    int matching = 0;
    for (QDirIterator it(seed, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        QFile shipped(file);
        QFile copied(home + "/video/" + QDir(seed).relativeFilePath(file));
        if (shipped.open(QIODevice::ReadOnly) && copied.open(QIODevice::ReadOnly) &&
            shipped.readAll() == copied.readAll())
            ++matching;
    }
    return matching;
}

}  // namespace

TEST(FreshHome, ThePreviewPicturesFollowTheFirstPaint) {
    const int shipped = previewsMatching(QStringLiteral(LEDCROSS_SEED_DIR_FOR_TESTS));
    ASSERT_GT(shipped, 100);
    QTemporaryDir dir;
    for (const char* next : {"window", "ledcrossctl"}) {
        SCOPED_TRACE(next);
        const QString home = dir.filePath(QString::fromLatin1(next));
        // Ended at the first paint: the home works, its previews are to come.
        const Ended painted =
            start(LEDCROSS_APP_BINARY, {"--home", home, "--no-splash", "--quit-after-show"});
        ASSERT_EQ(painted.code, 0) << painted.err.data();
        EXPECT_TRUE(QFileInfo::exists(home + "/davavazo.ini"));
        EXPECT_TRUE(QFileInfo::exists(home + "/language/FRANCAIS.ini"));
        EXPECT_TRUE(QFileInfo::exists(home + "/.previews-pending"));
        EXPECT_EQ(previewsMatching(home), 0);
        // The next start completes it: the window once it is painted (here,
        // with a picture of it taken), or ledcrossctl before its command.
        const Ended ended =
            QByteArray(next) == "window"
                ? start(LEDCROSS_APP_BINARY, {"--home", home, "--no-splash", "--screenshot",
                                              "tpform=" + dir.filePath("window.png")})
                : start(LEDCROSS_CTL_BINARY, {"--home", home, "devices", "add", "LD010-0006"});
        ASSERT_EQ(ended.code, 0) << ended.err.data();
        EXPECT_EQ(previewsMatching(home), shipped);
        EXPECT_FALSE(QFileInfo::exists(home + "/.previews-pending"));
        EXPECT_TRUE(QDir(home).entryList({"*.seeding"}, QDir::Files).isEmpty());
    }
}

// Work kept by a run that ended unexpectedly stays when the window quits
// while it would be offering it back: a quit is no answer.
TEST(FreshHome, AQuitAtTheFirstPaintKeepsTheKeptWork) {
    QTemporaryDir dir;
    const QString home = dir.filePath("home");
    ASSERT_EQ(start(LEDCROSS_APP_BINARY, {"--home", home, "--no-splash", "--quit-after-show"}).code, 0);
    ASSERT_TRUE(QDir().mkpath(home + "/recovery"));
    QFile kept(home + "/recovery/normal.db");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("kept work");
    kept.close();
    for (int run = 0; run < 2; ++run) {
        const Ended ended = start(LEDCROSS_APP_BINARY, {"--home", home, "--no-splash", "--quit-after-show"});
        ASSERT_EQ(ended.code, 0) << ended.err.data();
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << "run " << run << ": the kept work is gone";
        EXPECT_EQ(kept.readAll(), "kept work");
        kept.close();
    }
}
