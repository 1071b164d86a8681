// SPDX-License-Identifier: GPL-3.0-or-later
// A cross's version, read and kept as the upgrade window and ledcrossctl
// both do it.

#include "send/cross_version.h"
#include "device/upgrade.h"
#include "history/history_store.h"
#include "sim/virtual_cross.h"
#include "support/scripted_transport.h"
#include "support/temp_home.h"
#include "support/virtual_link.h"

#include <gtest/gtest.h>
#include <QDir>

using namespace lc;

namespace {

// The line to virtual crosses that answer at once.
using Line = test::VirtualCrossLine;

}  // namespace

TEST(CrossVersion, ReadLabelledAndKeptUnderTheCrossName) {
    struct Case {
        const char* serial;
        std::array<uint8_t, 4> version;
        const char* label;    // "" when no version is read
        const char* missing;  // why not
    };
    const Case cases[] = {
        {"LD010-0006", {0x15, 0x01, 0x01, 0x02}, "5.0.53 150101", ""},
        {"LD010-0006", {0x14, 0x07, 0x11, 0x00}, "5.0.53", ""},
        // A GB2 cross is asked at its GB0 address and kept as itself.
        {"GB210-0003", {0x15, 0x01, 0x01, 0x02}, "5.0.53 150101", ""},
        {"BC010-0001", {0x15, 0x01, 0x01, 0x02}, "1.1", ""},
        // Version 0 is an answer without a version.
        {"LD010-0006", {0, 0, 0, 0}, "", "VersionNoneInAnswer"},
    };
    for (const Case& c : cases) {
        test::TempHome home(true);
        VirtualClock clock;
        Line line(clock, {"LD010-0006", "GB210-0003", "BC010-0001"});
        line.cross.setVersion(c.serial, c.version);
        Protocol p(line, clock);
        const CrossVersion v = readCrossVersion(p, home.home(), c.serial, upgrade::upgradeAddress(c.serial));
        EXPECT_TRUE(v.reply.answered) << c.serial;
        EXPECT_EQ(v.label, QString::fromLatin1(c.label)) << c.serial;
        EXPECT_EQ(v.missing.code, QString::fromLatin1(c.missing)) << c.serial;
        EXPECT_TRUE(v.notKept.isEmpty()) << c.serial;
        const std::vector<HistoryStore::VersionRow> kept = HistoryStore(home.file("history.db")).versions();
        if (*c.label) {
            ASSERT_EQ(kept.size(), 1u) << c.serial;
            EXPECT_EQ(kept[0].Sn, QString::fromLatin1(c.serial));
            EXPECT_EQ(kept[0].Version, QString::fromLatin1(c.label));
        } else {
            EXPECT_TRUE(kept.empty()) << c.serial;
        }
    }
}

TEST(CrossVersion, ASilentCrossAndAHistoryThatCannotKeepAreSaid) {
    test::TempHome home(true);
    VirtualClock clock;
    Line line(clock, {"LD010-0006"});
    Protocol p(line, clock);
    const CrossVersion silent = readCrossVersion(p, home.home(), "LD099-0001", "LD099-0001");
    EXPECT_FALSE(silent.reply.answered);
    EXPECT_FALSE(silent.read());
    EXPECT_EQ(silent.missing.code, "VersionNotAnswered");

    ASSERT_TRUE(QDir().mkpath(home.file("history.db")));  // a folder in its place
    const CrossVersion unkept = readCrossVersion(p, home.home(), "LD010-0006", "LD010-0006");
    EXPECT_TRUE(unkept.read());  // read, and said to be so
    EXPECT_EQ(unkept.notKept.code, "VersionNotKept");
    ASSERT_FALSE(unkept.notKept.args.isEmpty());
    EXPECT_EQ(unkept.notKept.args[0], "LD010-0006");
}
