#include "support/temp_home.h"
#include "updater/app_update.h"

#include <QDir>
#include <QFile>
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
