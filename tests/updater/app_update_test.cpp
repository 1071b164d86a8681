#include "support/temp_home.h"
#include "updater/app_update.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using lc::test::TempHome;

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
    ASSERT_TRUE(lc::applyUpdate(t.file("package/app"), t.file("program"), &done, &error)) << error.toStdString();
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
    // No process to wait for; the report where ledcross looks for it.
    const QStringList args{"--wait", "0", "--package", t.file("package"), "--program", t.file("program"),
                           "--report", t.file("update-failed.txt")};
    QProcess updater;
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
