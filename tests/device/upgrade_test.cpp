// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/upgrade.h"
#include "device/frames.h"
#include "sim/virtual_cross.h"
#include "sim/virtual_transport.h"
#include "support/qt_print.h"
#include "support/scripted_transport.h"
#include "support/virtual_link.h"

#include <gtest/gtest.h>
#include <QtEndian>

using namespace lc;
using namespace lc::upgrade;

namespace {

// The fields of a block frame: after 7E, 01, the serial and the code.
QByteArray fieldsOf(const QByteArray& frame) {
    // The first and last byte are cut off before unescaping, since they frame the block and are
    // not part of the escaped body. Of the plain bytes, 12 go at the front (01, a serial of ten
    // characters, the code) and 2 at the back, so the offsets in the tests count from the length
    // field.
    QByteArray plain;
    EXPECT_TRUE(frames::UnescapeBlock(frame.mid(1, frame.size() - 2), &plain));
    return plain.mid(12, plain.size() - 14);
}

// The field must lie wholly inside b. The result is a plain int so that it compares with int
// literals without a sign mismatch; be32 stays unsigned, hence the 3000u below.
int be16(const QByteArray& b, int at) {
    return qFromBigEndian<quint16>(b.constData() + at);
}
quint32 be32(const QByteArray& b, int at) {
    return qFromBigEndian<quint32>(b.constData() + at);
}

// The version sits in bytes 4 to 7, so size must be at least 8. The filler is the same everywhere
// else.
QByteArray firmware(int size, std::array<uint8_t, 4> version) {
    QByteArray f(size, '\x11');
    for (int i = 0; i < 4; ++i)
        f[4 + i] = char(version[size_t(i)]);
    return f;
}

using Rig = test::VirtualLink;

// The new label keeps only the whole part of the image version: 160101.5 gives "5.0.53 160101".
// The default current label therefore equals that of an image with version bytes 15 01 01 and any
// last byte.
CrossUpload row(const QString& serial, const QByteArray& image, const QString& current = "5.0.53 150101") {
    CrossUpload r;
    r.serial = serial;
    r.currentLabel = current;
    r.firmware = image;
    r.newLabel = "5.0.53 " + QString::number(qint64(imageVersion(image)));
    return r;
}

}  // namespace

TEST(Upgrade, FirmwareGoesInBlocksOf1020) {
    const QByteArray image = firmware(2050, {0x16, 0x01, 0x01, 0x05});
    const std::vector<QByteArray> blocks = cutIntoBlocks(image, 1020);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].size(), 1020);
    EXPECT_EQ(blocks[2].size(), 10);
    // The length field counts the 4 offset bytes and the data, but not itself: 1020 + 4 = 1024,
    // and for the last block 10 + 4 = 14.
    const int lengths[] = {1024, 1024, 14};
    const quint32 offsets[] = {0, 1020, 2040};
    for (int i = 0; i < 3; ++i) {
        const QByteArray f = fieldsOf(firmwareBlockFrame("LD010-0006", i, blocks[size_t(i)]));
        EXPECT_EQ(be16(f, 0), lengths[i]);
        EXPECT_EQ(be32(f, 2), offsets[i]);
        EXPECT_EQ(f.mid(6), blocks[size_t(i)]);
    }
    // The hex digits of the version bytes are read as decimal ones: 16 01 01 05 becomes 160101,
    // with the last byte as the fraction .5.
    EXPECT_DOUBLE_EQ(imageVersion(image), 160101.5);
    // An animation block: length, number, 13 12 06 8D, static frame, mirror, size, offset.
    const QByteArray a =
        fieldsOf(animationBlockFrame("LD010-0006", 7, 3, 126, 3000, 2, QByteArray(988, 'x')));
    // The 18 bytes are number 2, constant 4, static frame 2, mirror 2, size 4 and offset 4; again
    // the length leaves itself out.
    EXPECT_EQ(be16(a, 0), 988 + 18);
    EXPECT_EQ(be16(a, 2), 7);
    EXPECT_EQ(a.mid(4, 4), QByteArray::fromHex("1312068D"));
    EXPECT_EQ(be16(a, 8), 3);
    EXPECT_EQ(be16(a, 10), 126);
    EXPECT_EQ(be32(a, 12), 3000u);
    // Offset 2012 is 2 x 1006, and 2012 + 988 = 3000, so this block is the tail of the file. A
    // full chunk of 1006 plus the 18 bytes makes 1024, the length of a full firmware block.
    EXPECT_EQ(be32(a, 16), 2012u);
}

TEST(Upgrade, LabelsCompareAsNumbersAndGbCrossesAreAddressedAsTheirTwins) {
    // The dots are dropped and the space becomes the decimal point, so a label without a date
    // sorts below the same label with one: 5053 < 5053.150101.
    EXPECT_DOUBLE_EQ(labelNumber("5.0.53 150101"), 5053.150101);
    EXPECT_DOUBLE_EQ(labelNumber("1.1"), 11);
    EXPECT_LT(labelNumber("5.0.53"), labelNumber("5.0.53 150101"));
    EXPECT_EQ(upgradeAddress("GB210-0003"), "GB010-0003");
    EXPECT_EQ(upgradeAddress("GB310-0003"), "GB110-0003");
    EXPECT_EQ(upgradeAddress("LD010-0006"), "LD010-0006");
}

TEST(Upgrade, EqualVersionsAreUpgradedOlderOnesNot) {
    Rig r({"LD010-0006", "GB210-0003"});
    // This image gets the label "5.0.53 150101", the same as the current label of the LD cross,
    // which must still be upgraded.
    const QByteArray image = firmware(2050, {0x15, 0x01, 0x01, 0x02});
    std::vector<CrossUpload> rows{row("LD010-0006", image), row("GB210-0003", image, "5.0.53 160101")};
    AnimationUpload anim;
    anim.number = 7;
    anim.file = QByteArray(3000, 'a');
    rows[0].animations = {anim};
    int installed = 0;
    const LoadResult result =
        load(r.protocol, nullptr, rows, 1, [&](const CrossUpload&, const AnimationUpload& a, QString*) {
            EXPECT_EQ(a.number, 7);
            ++installed;
            return true;
        });
    EXPECT_EQ(result.ending, Ending::Complete);
    EXPECT_EQ(result.upgraded, 1);  // the GB2 cross runs a newer version
    EXPECT_EQ(installed, 1);
    const CrossState ld = r.cross->state("LD010-0006");
    EXPECT_EQ(ld.firmware, image);
    EXPECT_TRUE(ld.firmwareComplete);
    EXPECT_EQ(ld.animations.at(7), anim.file);
    // The progress bar of one row of two (H = 25): the three blocks, then the animation, then 100.
    EXPECT_EQ(r.report.progressValues, (std::vector<int>{0, 8, 16, 25, 33, 41, 50, 100, 75}));
    // The pauses after the firmware and after the animations.
    EXPECT_GE(r.clock.nowMs(), 5000 + 7000);
}

TEST(Upgrade, AVersionNotReadIsNeverTheLatest) {
    // Every version read and none older: the latest. A version not read
    // (a silent cross, noise, version 0 leaves the label empty): never.
    const QByteArray image = firmware(2050, {0x15, 0x01, 0x01, 0x02});
    // The image is labelled 150101, so 160101 on the cross is newer and nothing is due. The empty
    // label must end differently and name the serial, and in neither case may firmware reach the
    // cross.
    const struct {
        QString current;
        Ending ending;
        QStringList unread;
    } cases[] = {
        {"5.0.53 160101", Ending::Latest, {}},
        {"", Ending::NoVersion, {"LD010-0006"}},
    };
    for (const auto& c : cases) {
        Rig r({"LD010-0006"});
        const LoadResult result = load(r.protocol, nullptr, {row("LD010-0006", image, c.current)}, 0, {});
        EXPECT_EQ(result.ending, c.ending) << c.current.toStdString();
        EXPECT_EQ(result.unread, c.unread);
        EXPECT_EQ(result.upgraded, 0);
        EXPECT_TRUE(r.cross->state("LD010-0006").firmware.isEmpty());
    }
}

TEST(Upgrade, AnAnimationThatCannotBeInstalledIsNotSent) {
    Rig r({"LD010-0006"});
    CrossUpload only = row("LD010-0006", {});
    // With no firmware in the row, the label made from the empty image is replaced by one newer
    // than the default 150101, so that the row is due for its animation alone.
    only.newLabel = "5.0.53 160101";
    AnimationUpload anim;
    anim.number = 7;
    anim.file = QByteArray(100, 'a');
    only.animations = {anim};
    // The callback's refusal must come before the first animation block, and its text must arrive
    // unchanged in result.error.
    const LoadResult result =
        load(r.protocol, nullptr, {only}, 1, [](const CrossUpload&, const AnimationUpload&, QString* e) {
            *e = "animation 7: language/ENGLISH.ini cannot be written";
            return false;
        });
    EXPECT_EQ(result.ending, Ending::AnimationFailed);
    EXPECT_EQ(result.error, "animation 7: language/ENGLISH.ini cannot be written");
    EXPECT_EQ(r.port.count(frames::AnimationBlock), 0);
    EXPECT_TRUE(r.cross->state("LD010-0006").animations.empty());
}

TEST(Upgrade, AGb2CrossIsServedAsGb0) {
    Rig r({"GB210-0003"});
    const QByteArray image = firmware(1500, {0x16, 0x01, 0x01, 0x05});
    const LoadResult result = load(r.protocol, nullptr, {row("GB210-0003", image)}, 0, {});
    EXPECT_EQ(result.ending, Ending::Complete);
    // The state is looked up under the cross's own serial, although upgradeAddress turns it into
    // GB010-0003 for the frames.
    EXPECT_EQ(r.cross->state("GB210-0003").firmware, image);
    EXPECT_EQ(r.cross->state("GB210-0003").version, (std::array<uint8_t, 4>{0x16, 0x01, 0x01, 0x05}));
}

TEST(Upgrade, RefusalsStopTheLoadButTheEndCommandStillGoes) {
    struct Case {
        const char* faults;
        Ending ending;
        int blocksWritten;  // 0xE2 frames
    };
    // The image makes three blocks, numbered from 1 in the faults, and a block is tried three
    // times at most. With block 3 unanswered, blocks 1 and 2 go once and block 3 three times,
    // which makes 5. A refused E7 comes after all three firmware blocks went through.
    const Case cases[] = {
        {"wrong@block=2", Ending::FirmwareFailed, 1 + 3},  // block 2 refused three times
        {"never@block=3", Ending::FirmwareFailed, 2 + 3},
        {"wrong@code=E1", Ending::FirmwareFailed, 0},  // the start refused: no block at all
        {"wrong@code=E7", Ending::AnimationFailed, 3},
    };
    for (const Case& c : cases) {
        Rig r({"LD010-0006", "LD010-0007"});
        r.faults(c.faults);
        const QByteArray image = firmware(2050, {0x16, 0x01, 0x01, 0x05});
        std::vector<CrossUpload> rows{row("LD010-0006", image), row("LD010-0007", image)};
        AnimationUpload anim;
        anim.number = 9;
        anim.file = QByteArray(100, 'a');
        rows[0].animations = {anim};
        const LoadResult result = load(r.protocol, nullptr, rows, 1, {});
        EXPECT_EQ(result.ending, c.ending) << c.faults;
        EXPECT_EQ(result.failedSerial, "LD010-0006");
        EXPECT_EQ(r.port.count(frames::FirmwareBlock), c.blocksWritten) << c.faults;
        EXPECT_EQ(r.port.count(frames::FirmwareEnd), 1) << c.faults;               // in every case
        EXPECT_TRUE(r.cross->state("LD010-0007").firmware.isEmpty()) << c.faults;  // the rest untouched
        EXPECT_EQ(r.report.progressValues.back(), 100);
    }
}

TEST(Upgrade, ACancelStopsAfterTheCurrentBlock) {
    Rig r({"LD010-0006"});
    CancelToken cancel;
    struct Stopper : test::RecordingReporter {
        CancelToken* token = nullptr;
        void progress(int p) override {
            // The base class records the value first, so the size below already counts this
            // report.
            RecordingReporter::progress(p);
            if (progressValues.size() == 3)  // block 2 is about to go
                token->cancel();
        }
    } report;
    // The token must be set before load runs, because progress dereferences it at the third
    // report.
    report.token = &cancel;
    // The rig's own protocol reports to r.report, so a second one is built on the same port and
    // clock to reach the Stopper; the frames are still counted by r.port.
    Protocol protocol(r.port, r.clock, &report);
    const LoadResult result =
        load(protocol, &cancel, {row("LD010-0006", firmware(5000, {0x16, 1, 1, 5}))}, 0, {});
    EXPECT_EQ(result.ending, Ending::Cancelled);
    // 5000 bytes would make five blocks (4 x 1020 + 920); only two are written, and the end
    // command still follows.
    EXPECT_EQ(r.port.count(frames::FirmwareBlock), 2);
    EXPECT_EQ(r.port.count(frames::FirmwareEnd), 1);
}
