// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/virtual_cross.h"
#include "device/commands.h"
#include "device/frames.h"
#include "device/protocol.h"
#include "sim/cross_view.h"
#include "sim/virtual_cross_store.h"
#include "sim/virtual_transport.h"
#include "sim/wire_check.h"
#include "support/qt_print.h"
#include "support/virtual_link.h"

#include <QDir>
#include <QJsonArray>

#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

using namespace lc;

namespace {

struct Rig : test::VirtualLink {
    Rig() : VirtualLink({"LD010-0006", "HD110-0002"}) {}
};

QByteArray itemRecord(const QByteArray& serial, int number, uint8_t kind, uint8_t header,
                      const QByteArray& data) {
    QByteArray p = QByteArray(15, '\0') + char(1) + QByteArray(4, '\0');
    p += char(0);     // time flag
    p += char(0xFF);  // in effect
    p += char(0xFF);  // out effect
    p += char(3);     // speed
    p += char(5);     // pause
    p += char(1);     // showlab
    p += char(kind);
    p += char(header);
    p += data;
    p += char(frames::DataSum(data));
    p += frames::kItemEnd;
    return frames::commandBody(serial, uint8_t(number), p);
}

}  // namespace

TEST(VirtualCross, AnswersAndKeepsWhatItReceived) {
    Rig r;
    EXPECT_TRUE(commands::sendOutline(r.protocol, "LD010-0006", 1));
    EXPECT_TRUE(commands::sendTemperatureOffset(r.protocol, "LD010-0006", -3));
    EXPECT_TRUE(commands::sendHardStyle(r.protocol, "LD010-0006", 1));
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 45));
    EXPECT_TRUE(commands::sendClock(r.protocol, "LD010-0006", when));
    EXPECT_TRUE(r.protocol.SendCommand(commands::masterBody("LD010-0006", "LD010-0007")));
    EXPECT_TRUE(
        r.protocol.SendCommand(frames::commandBody("LD010-0006", 0xDC, QByteArray::fromHex("32FF27"))));
    const CrossState s = r.cross->state("LD010-0006");
    EXPECT_EQ(s.outline, 1);
    EXPECT_EQ(s.temperatureOffset, -3);
    EXPECT_EQ(s.hardStyle, 1);
    EXPECT_EQ(s.clock, commands::clockData(when));
    EXPECT_EQ(s.master, "LD010-0007");
    EXPECT_EQ(s.brightness, QByteArray::fromHex("DC32"));
    EXPECT_EQ(r.cross->checksumErrors(), 0);

    // Other serials and the raw "Startdisplay" get no answer.
    EXPECT_FALSE(commands::sendOutline(r.protocol, "LD010-9999", 1));
    EXPECT_TRUE(r.protocol.SendRaw("Startdisplay"));
    EXPECT_EQ(r.cross->startDisplayCount(), 1);
    EXPECT_TRUE(commands::sendAllCrosses(r.protocol));
}

TEST(VirtualCross, SequencesAnswerWithTheDataSumAndPicturesDecode) {
    Rig r;
    ASSERT_TRUE(r.protocol.openPort());
    r.protocol.writePaced(frames::kOpener);
    const QByteArray hours(112, '9');
    const QByteArray body = frames::commandBody("LD010-0006", 0xDB, frames::dataParameters(hours));
    r.protocol.writePaced(body + frames::kEnd);
    EXPECT_EQ(r.protocol.waitAnswer(frames::DataSum(hours)), Protocol::Answer::Match);
    // A 144 × 16 picture: three frames of 96 bytes; frame 1 fully lit.
    QByteArray frame0(96, '\0'), frame1(96, char(0xFF)), frame2(96, '\0');
    frame2[0] = char(0x80);  // top-left pixel of the third screenful
    int j = 0;
    for (const QByteArray& f : {frame0, frame1, frame2}) {
        r.protocol.writePaced(itemRecord("LD010-0006", 1, 0xF5, uint8_t(0x30 + j++), f));
        EXPECT_EQ(r.protocol.waitAnswer(frames::DataSum(f)), Protocol::Answer::Match);
    }
    r.protocol.writePaced(frames::kEnd);
    r.protocol.closePort();
    const CrossState s = r.cross->state("LD010-0006");
    EXPECT_EQ(s.weeklyHours, hours);
    ASSERT_EQ(s.items.count(1), 1u);
    const Picture img = decodePicture(s.items.at(1), 96, 16);
    EXPECT_EQ(img.width, 144);
    EXPECT_EQ(img.height, 16);
    EXPECT_EQ(img.pixel(48, 0), 0xFF00FF00u);
    EXPECT_EQ(img.pixel(95, 15), 0xFF00FF00u);
    EXPECT_EQ(img.pixel(47, 5), 0xFF000000u);
    EXPECT_EQ(img.pixel(96, 0), 0xFF00FF00u);
    EXPECT_EQ(img.pixel(97, 0), 0xFF000000u);
    EXPECT_EQ(r.cross->pictures().count("LD010-0006_item1.png"), 1u);
    EXPECT_EQ(r.cross->toJson()["crosses"].toArray().size(), 2);
}

TEST(VirtualCross, BlockProtocolVersionFirmwareAndAnimations) {
    Rig r;
    r.cross->setVersion("HD110-0002", {0x14, 0x07, 0x11, 0x03});
    const commands::VersionReply v = commands::queryVersion(r.protocol, "HD110-0002", 5000);
    ASSERT_TRUE(v.answered);
    EXPECT_DOUBLE_EQ(v.version, 140711.3);
    EXPECT_TRUE(r.protocol.SendBlockCommand("HD110-0002", 0xE1, 8000).accepted);
    for (int i = 0; i < 3; ++i) {
        const QByteArray data = i < 2 ? QByteArray(1020, char('a' + i)) : QByteArray(10, 'z');
        QByteArray fields(6, '\0');
        qToBigEndian<quint16>(quint16(data.size() + 4), fields.data());
        qToBigEndian<quint32>(quint32(i * 1020), fields.data() + 2);
        EXPECT_TRUE(
            r.protocol.ExchangeBlockFrame(frames::blockFrame("HD110-0002", 0xE2, fields + data), 0xE2, 8000)
                .accepted);
    }
    EXPECT_TRUE(r.protocol.SendBlockCommand("HD110-0002", 0xE3, 8000).accepted);
    const CrossState s = r.cross->state("HD110-0002");
    EXPECT_EQ(s.firmware.size(), 2050);
    EXPECT_TRUE(s.firmwareComplete);
    EXPECT_EQ(s.firmware.mid(1020, 1), "b");
    // A wrong length field is refused.
    QByteArray bad(6, '\0');
    qToBigEndian<quint16>(quint16(99), bad.data());
    EXPECT_FALSE(r.protocol.ExchangeBlockFrame(frames::blockFrame("HD110-0002", 0xE2, bad + "xx"), 0xE2, 8000)
                     .accepted);
}

TEST(VirtualCross, Faults) {
    std::vector<Fault> faults;
    QString error;
    ASSERT_TRUE(parseFaults("never@item=3+serial=LD010-0006,late:6000@code=E0", &faults, &error));
    ASSERT_EQ(faults.size(), 2u);
    EXPECT_EQ(faults[0].kind, Fault::Never);
    EXPECT_EQ(faults[0].code, 3);
    EXPECT_EQ(faults[0].serial, "LD010-0006");
    EXPECT_EQ(faults[1].param, 6000);
    EXPECT_EQ(faults[1].code, 0xE0);
    EXPECT_FALSE(parseFaults("sometimes", &faults, &error));

    struct Case {
        const char* faults;
        int attemptsUntilAccepted;  // 0 = never within five
    } cases[] = {{"never@code=E0", 0},     {"wrong@code=E0", 0}, {"late:6000@code=E0", 0},
                 {"late:4000@code=E0", 1}, {"noise@code=E0", 0}, {"twelve@code=E0", 0},
                 {"attempt:3@code=E0", 3}};
    for (const Case& c : cases) {
        Rig r;
        ASSERT_TRUE(parseFaults(c.faults, &faults, &error));
        r.cross->setFaults(faults);
        int accepted = 0;
        for (int attempt = 1; attempt <= 5 && !accepted; ++attempt)
            if (commands::sendOutline(r.protocol, "LD010-0006", 0))
                accepted = attempt;
        EXPECT_EQ(accepted, c.attemptsUntilAccepted) << c.faults;
    }
}

TEST(VirtualCross, RandomStreamsNeverBreakTheParser) {
    // The fixed seed gives the same streams on each run, so a failure can be repeated.
    QRandomGenerator rng(11);
    VirtualCross cross({"LD010-0006"});
    const QByteArray good = frames::kOpener + commands::outlineBody("LD010-0006", 1) + frames::kEnd;
    for (int i = 0; i < 3000; ++i) {
        QByteArray junk(int(rng.bounded(300)), '\0');
        for (auto& b : junk)
            b = char(rng.bounded(256));
        // The bound is exclusive, so at least the last byte of the good frame is missing.
        if (i % 3 == 0)
            junk = good.left(int(rng.bounded(good.size())));  // truncated frames
        if (i % 7 == 0)
            junk.prepend(char(0x7E));
        cross.feed(junk);
        // Resetting only now and then lets leftovers of one feed run into the next.
        if (i % 50 == 0)
            cross.resetParser();
    }
    // Without this, bytes left from the last feeds could be taken as the start of the good frame.
    cross.resetParser();
    // Still answers a good frame afterwards.
    const auto replies = cross.feed(good);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].bytes, QByteArray::fromHex("AA"));
}

TEST(VirtualCross, ItsOwnChecksumsAgreeWithTheProtocolsExamples) {
    // Values written out from the protocol, not computed by the sender's code.
    EXPECT_EQ(wire_check::sum("00000-0000"), 0xDD);
    EXPECT_EQ(wire_check::sum(QByteArray::fromHex("FF01")), 0x00);
    // This is the well-known check value of the CRC-16 with polynomial 0x1021 and a start value of
    // 0, which is also why empty input gives 0.
    EXPECT_EQ(wire_check::crc("123456789"), 0x31C3);
    EXPECT_EQ(wire_check::crc(QByteArray()), 0x0000);
    QByteArray plain;
    // 7D escapes the byte after it: E1 to E7 stand for 7D, 7E, 55, FF, F0, A5 and A6 in turn.
    // Below, 00 and E8 lie outside that range, and the last input ends on a bare 7D.
    ASSERT_TRUE(wire_check::unstuff(QByteArray::fromHex("017DE17DE27DE37DE47DE57DE67DE702"), &plain));
    EXPECT_EQ(plain, QByteArray::fromHex("017D7E55FFF0A5A602"));
    for (const char* bad : {"7D00", "7DE8", "017D"})
        EXPECT_FALSE(wire_check::unstuff(QByteArray::fromHex(bad), &plain)) << bad;
}

TEST(VirtualCross, AFrameWhoseCrcDoesNotMatchIsCountedAndNotAnswered) {
    Rig r;
    // 7E, 01 "LD010-0006" E4, its CRC, 7E; then the same frame with the
    // CRC's low byte wrong.
    const QByteArray body = QByteArray::fromHex("01") + "LD010-0006" + QByteArray::fromHex("E4");
    // The CRC covers the 01, the serial and the E4, but not the 7E at either end.
    const quint16 good = wire_check::crc(body);
    for (const bool right : {true, false}) {
        QByteArray frame = QByteArray::fromHex("7E") + body;
        frame += char(good >> 8);
        // Flipping one bit makes the CRC differ whatever its value is.
        frame += char(right ? good & 0xFF : (good & 0xFF) ^ 0x01);
        frame += char(0x7E);
        const std::vector<VirtualCross::Reply> replies = r.cross->feed(frame);
        EXPECT_EQ(replies.empty(), !right) << right;
    }
    EXPECT_EQ(r.cross->checksumErrors(), 1);
}

// A virtual cross keeps what it holds between two runs, as a cross does: the
// record read back gives the same crosses, and each program its brightness.
TEST(VirtualCross, KeepsWhatItHoldsAcrossARestart) {
    Rig r;
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 45));
    ASSERT_TRUE(commands::sendClock(r.protocol, "LD010-0006", when));
    ASSERT_TRUE(r.protocol.SendCommand(
        frames::commandBody("LD010-0006", frames::BrightnessNormal, QByteArray::fromHex("33FF27"))));
    ASSERT_TRUE(r.protocol.SendCommand(frames::commandBody("LD010-0006", frames::BrightnessOnDuty, "0")));
    // One on-duty period; the two unused rows end where they start.
    const QByteArray special = "209912240800209912262000" + QByteArray("200001010000").repeated(4);
    ASSERT_TRUE(r.protocol.openPort());
    r.protocol.writePaced(frames::kOpener);
    r.protocol.writePaced(
        frames::commandBody("LD010-0006", frames::SpecialDays, frames::dataParameters(special)) +
        frames::kEnd);
    EXPECT_EQ(r.protocol.waitAnswer(frames::DataSum(special)), Protocol::Answer::Match);
    r.protocol.writePaced(itemRecord("LD010-0006", 1, 0xF2, 0, "\x01"));
    EXPECT_EQ(r.protocol.waitAnswer(frames::DataSum("\x01")), Protocol::Answer::Match);
    r.protocol.writePaced(frames::kEnd);
    r.protocol.closePort();
    const CrossState before = r.cross->state("LD010-0006");
    ASSERT_EQ(before.specialDays, special);
    ASSERT_EQ(before.items.size(), 1u);

    const QByteArray saved = saveCrosses(*r.cross);
    VirtualCross next({"LD010-0006"});
    ASSERT_TRUE(restoreCrosses(next, saved));
    const CrossState after = next.state("LD010-0006");
    EXPECT_EQ(after.clock, before.clock);
    EXPECT_EQ(after.clockSetAtMs, before.clockSetAtMs);
    EXPECT_EQ(after.brightnessNormal, QByteArray::fromHex("DC33"));
    EXPECT_EQ(after.brightnessOnDuty, QByteArray::fromHex("DE30"));
    EXPECT_EQ(after.specialDays, special);
    ASSERT_EQ(after.items.size(), 1u);
    EXPECT_EQ(after.items.at(1).front().kind, 0xF2);
    EXPECT_EQ(after.version, before.version);

    const CrossView view = viewOfCross(next, "LD010-0006");
    EXPECT_EQ(view.brightnessNormal, 3);
    EXPECT_EQ(view.brightnessOnDuty, 0);
    ASSERT_EQ(view.special.size(), 1u);
    EXPECT_EQ(view.special[0].from, QDateTime(QDate(2099, 12, 24), QTime(8, 0)));
    // The clock runs on from when it was set, whenever it is read.
    EXPECT_EQ(clockAt(view, view.clockSetAt.addSecs(90)), when.addSecs(90));

    // A record cut short, or not such a record, changes nothing.
    for (const QByteArray& bad : {saved.left(saved.size() - 3), QByteArray("not a record"), saved + "x"}) {
        EXPECT_FALSE(restoreCrosses(next, bad));
        EXPECT_EQ(next.state("LD010-0006").specialDays, special);
    }
    // Through the folder the programs write.
    QTemporaryDir folder;
    ASSERT_TRUE(dumpVirtualCross(*r.cross, folder.path()));
    VirtualCross loaded({"LD010-0006"});
    QString error;
    ASSERT_TRUE(loadVirtualCross(loaded, folder.path(), &error)) << error;
    EXPECT_EQ(loaded.state("LD010-0006").brightnessOnDuty, QByteArray::fromHex("DE30"));
    QTemporaryDir empty;
    EXPECT_TRUE(loadVirtualCross(loaded, empty.path(), &error));  // nothing to read
}

// Two programs on the port `virtual` at once (the window and a ledcrossctl,
// or two ledcrossctl): each started from the same record, each sends to its
// own cross; the one that keeps its crosses last leaves the other's send in
// the record too, and a later keep of the first leaves the second's.
TEST(VirtualCross, TwoProgramsKeepingTheirCrossesAtOnceLoseNeitherSend) {
    QTemporaryDir home;
    const QString folder = home.filePath("virtual-cross");
    const QList<QByteArray> serials{"LD010-0006", "LD010-0007"};
    VirtualClock clock;
    auto first = std::make_shared<VirtualCross>(serials);
    auto second = std::make_shared<VirtualCross>(serials);
    ASSERT_TRUE(loadVirtualCross(*first, folder));
    ASSERT_TRUE(loadVirtualCross(*second, folder));
    VirtualCrossTransport firstPort{first, clock}, secondPort{second, clock};
    Protocol firstLink{firstPort, clock}, secondLink{secondPort, clock};
    ASSERT_TRUE(commands::sendOutline(firstLink, "LD010-0006", 1));
    ASSERT_TRUE(commands::sendHardStyle(secondLink, "LD010-0007", 1));
    ASSERT_TRUE(keepVirtualCross(*first, folder));
    ASSERT_TRUE(keepVirtualCross(*second, folder));
    VirtualCross record(serials);
    ASSERT_TRUE(loadVirtualCross(record, folder));
    EXPECT_EQ(record.state("LD010-0006").outline, 1);
    EXPECT_EQ(record.state("LD010-0007").hardStyle, 1);
    // The first one goes on: its next keep leaves the second one's cross as kept.
    ASSERT_TRUE(commands::sendTemperatureOffset(firstLink, "LD010-0006", -3));
    ASSERT_TRUE(keepVirtualCross(*first, folder));
    ASSERT_TRUE(loadVirtualCross(record, folder));
    EXPECT_EQ(record.state("LD010-0006").temperatureOffset, -3);
    EXPECT_EQ(record.state("LD010-0006").outline, 1);
    EXPECT_EQ(record.state("LD010-0007").hardStyle, 1);
    EXPECT_EQ(first->state("LD010-0007").hardStyle, 1);  // and the first one's crosses hold it now
}

// The record after an operation: the pictures of the crosses it reached are
// made again where they changed (a missing one too, one no longer held is
// taken away); every other file of the folder stays as it was, byte for byte.
TEST(VirtualCross, KeepingRewritesOnlyThePicturesAnOperationChanged) {
    QTemporaryDir home;
    const QString folder = home.filePath("virtual-cross");
    const auto file = [&](const char* name) { return QDir(folder).filePath(name); };
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const auto mark = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("kept") == 4;
    };
    // One picture of one frame, its first byte `first` (the top 8 pixels of its left strip).
    const auto sendPicture = [](Protocol& link, const QByteArray& serial, int number, uint8_t first) {
        QByteArray frame(serial.startsWith("HD") ? 216 : 96, '\0');
        frame[0] = char(first);
        EXPECT_TRUE(link.openSequence(serial));
        EXPECT_TRUE(
            link.attemptInSequence(itemRecord(serial, number, 0xF5, 0x10, frame), frames::DataSum(frame)));
        link.endSequence();
    };
    const auto run = [&](const std::function<void(Protocol&)>& operation) {
        Rig r;
        EXPECT_TRUE(loadVirtualCross(*r.cross, folder));
        operation(r.protocol);
        EXPECT_TRUE(keepVirtualCross(*r.cross, folder));
    };
    run([&](Protocol& link) {
        sendPicture(link, "LD010-0006", 1, 0x80);
        sendPicture(link, "LD010-0006", 2, 0x80);
        sendPicture(link, "HD110-0002", 1, 0x80);
    });
    ASSERT_TRUE(QFile::exists(file("LD010-0006_item1.png")));
    ASSERT_TRUE(QFile::exists(file("HD110-0002_item1.png")));
    for (const char* name : {"LD010-0006_item1.png", "LD010-0006_item2.png", "HD110-0002_item1.png"})
        ASSERT_TRUE(mark(file(name))) << name;

    // Item 1 of the first cross changes, item 2 comes again as it was; the other cross is not reached.
    run([&](Protocol& link) {
        sendPicture(link, "LD010-0006", 1, 0xC0);
        sendPicture(link, "LD010-0006", 2, 0x80);
    });
    Picture now(48, 16, 0xFF000000);  // 0xC0: its first two pixels lit
    now.setPixel(0, 0, 0xFF00FF00);
    now.setPixel(1, 0, 0xFF00FF00);
    EXPECT_EQ(read(file("LD010-0006_item1.png")), encodePng(now, 4));
    EXPECT_EQ(read(file("LD010-0006_item2.png")), "kept");
    EXPECT_EQ(read(file("HD110-0002_item1.png")), "kept");
    // What the record says of the cross not reached is still what it received.
    VirtualCross record;
    ASSERT_TRUE(loadVirtualCross(record, folder));
    EXPECT_EQ(record.state("HD110-0002").items.count(1), 1u);

    // A picture missing from the folder comes back at the next keep of its cross;
    // a program without pictures takes its cross's pictures away.
    ASSERT_TRUE(QFile::remove(file("LD010-0006_item2.png")));
    run([&](Protocol& link) { sendPicture(link, "LD010-0006", 2, 0x80); });
    Picture first(48, 16, 0xFF000000);
    first.setPixel(0, 0, 0xFF00FF00);
    EXPECT_EQ(read(file("LD010-0006_item2.png")), encodePng(first, 4));
    run([&](Protocol& link) {
        ASSERT_TRUE(link.openSequence("LD010-0006"));
        EXPECT_TRUE(link.attemptInSequence(itemRecord("LD010-0006", 1, 0xF2, 0, "\xF2"), 0xF2));
        link.endSequence();
    });
    EXPECT_FALSE(QFile::exists(file("LD010-0006_item1.png")));
    EXPECT_FALSE(QFile::exists(file("LD010-0006_item2.png")));
    EXPECT_EQ(read(file("HD110-0002_item1.png")), "kept");
}
