// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/transfer.h"
#include "device/frames.h"
#include "render/bmp_io.h"
#include "sim/virtual_cross.h"
#include "sim/virtual_transport.h"
#include "support/qt_print.h"
#include "support/scripted_transport.h"
#include "support/temp_home.h"
#include "support/virtual_link.h"

#include <gtest/gtest.h>

using namespace lc;
using namespace lc::transfer;
using lc::test::TempHome;

namespace {

// Checks how programs and settings reach the crosses, at two levels. Some tests call
// buildItemRecords and its helpers directly and look at single bytes; the others send through
// ProgramSender, then compare what the simulated cross has stored with the raw bytes written to
// the port. Rig joins a sender to that simulated link, while the last two tests script the answers
// themselves to control their delay. Time is virtual throughout those exchanges, so answer windows
// of five seconds cost no real waiting. The helpers below build the smallest items, databases and
// bitmaps that a send needs.
struct Rig : test::VirtualLink {
    ProgramSender sender{protocol};
    explicit Rig(QList<QByteArray> serials = {"LD010-0006"}) : VirtualLink(std::move(serials)) {
        // A fixed time makes the clock record predictable. It falls on a Tuesday and has 45
        // seconds, which lets a test see how the weekday is sent and that the seconds are not.
        sender.setNow([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 45)); });
    }
};

// One code serves as both the entry and the exit effect. The kind is narrowed to a byte, so a code
// above 255 would wrap round to another kind.
ProgramItem item(int code, uint8_t in = 1) {
    ProgramItem it;
    it.nameint = uint8_t(code);
    it.inmodeint = it.outmodeint = in;
    it.showlab = 1;
    return it;
}

SendDatabase database(QStringList targets, ProgramKind kind) {
    SendDatabase db;
    db.Number = targets;
    // The two kinds of program differ in the first brightness byte, DC or DE, and in the length of
    // the hours text on the next line, 112 characters or 72. Tests tell the two paths apart by
    // these values.
    db.Brightness =
        kind == ProgramKind::OnDuty ? QByteArray::fromHex("DE31") : QByteArray::fromHex("DC30FF27");
    db.Timeness = kind == ProgramKind::OnDuty ? QByteArray(72, '0') : QByteArray(112, '1');
    db.TimeStop = "2400";
    db.TimeStart = "2400";
    return db;
}

// A text item whose LD0/LD1/HD1 bitmaps are black images of the given width.
ProgramItem textItem(const TempHome& home, const QString& stem, int width) {
    // LD0 and LD1 share one size, 16 rows at the given width, so a test can choose the frame count
    // through the width alone.
    for (const char* style : {"LD0", "LD1"}) {
        QImage img(width, 16, QImage::Format_RGB32);
        img.fill(Qt::black);
        // The single lit pixel sits in the corner, where it becomes the top bit of the first data
        // byte. That shows the bit order and the starting corner in one check.
        img.setPixel(0, 0, qRgb(255, 0, 0));
        writeBmp4(home.file(stem + "_" + style + ".bmp"), img);
    }
    // The division comes first and drops any remainder: 96 gives 144 columns, but 40 gives 48 and
    // not 60. Widths that are multiples of 16 keep the proportions exact.
    QImage hd(width / 16 * 24, 24, QImage::Format_RGB32);
    hd.fill(Qt::black);
    writeBmp4(home.file(stem + "_HD1.bmp"), hd);
    ProgramItem it = item(kind::Texte, 3);
    // This base path is never written as a file. The sender derives the real name from it by
    // putting the style of the cross before the extension.
    it.dirstr = home.file(stem + ".bmp");
    return it;
}

}  // namespace

TEST(Transfer, AnimationAndDateItemsOfANormalProgram) {
    Rig r;
    ProgramToSend p;
    // The animation's code is a position in the catalogue below, counted from 1, and not the
    // number that is sent: code 5 picks the fifth entry, 3.
    p.items = {item(5), item(kind::Date, 3)};
    p.catalogue = {41, 42, 1, 2, 3, 4, 5};
    p.language = "FRANCAIS";
    ASSERT_TRUE(r.sender.SendRecord(SendKind::Program, database({"LD010-0006"}, ProgramKind::Normal), &p,
                                    "00000-0000"));
    const CrossState s = r.cross->state("LD010-0006");
    // Asserted rather than expected, because the lines below look up items 1 and 2 and could not
    // go on without them.
    ASSERT_EQ(s.items.size(), 2u);
    EXPECT_EQ(s.items.at(1).front().kind, 3);  // the fifth entry of the list
    EXPECT_EQ(s.items.at(1).front().data, QByteArray::fromHex("03"));
    EXPECT_EQ(s.items.at(2).front().kind, 0xF2);
    EXPECT_EQ(s.items.at(2).front().data, QByteArray::fromHex("F2"));
    EXPECT_EQ(s.items.at(2).front().inEffect, 3);  // effect bytes as stored for non-bitmap items
    EXPECT_EQ(s.master, "00000-0000");
    // As text this is E0 240305 2 1407 without the spaces: the date, 2 for Tuesday, then hour and
    // minute. The 45 seconds of the fixed time are left out.
    EXPECT_EQ(s.clock, QByteArray::fromHex("45303234303330353231343037"));
    // The database held DC30FF27; the cross keeps only the first two bytes, without the closing
    // FF27.
    EXPECT_EQ(s.brightness, QByteArray::fromHex("DC30"));
    EXPECT_EQ(s.weeklyHours, QByteArray(112, '1'));
    EXPECT_EQ(s.switchOff, "2400");
    EXPECT_EQ(r.cross->startDisplayCount(), 1);
    // The literal item record of the animation.
    const QByteArray record = QByteArray::fromHex("FF00") + "LD010-0006" + QByteArray::fromHex("01") +
                              QByteArray(15, '\0') +
                              QByteArray::fromHex("01 00000000 00 01 01 03 05 01 03 01 03 03 FF27");
    // Counting from 0, the serial takes bytes 2 to 11, the item number byte 12, the speed byte 36
    // and the kind byte 39. The data starts at 41 and is followed by its sum and FF27. Here the
    // data is the single byte 03, so its sum is 03 too, and the record is 45 bytes long.
    EXPECT_TRUE(r.port.written.contains(record));
    // Order: master, clock, brightness, hours, switch-off, switch-on, items, Startdisplay.
    const QByteArray w = r.port.written;
    // The explicit length of 11 covers the ten characters of the serial and the command byte after
    // it. Searching for both together keeps a command byte from matching by chance inside other
    // data.
    EXPECT_LT(w.indexOf(QByteArray("LD010-0006\xA0", 11)), w.indexOf(QByteArray("LD010-0006\xDA", 11)));
    EXPECT_LT(w.indexOf(QByteArray("LD010-0006\xDC", 11)), w.indexOf(QByteArray("LD010-0006\xDB", 11)));
    EXPECT_LT(w.indexOf(QByteArray("LD010-0006\xA6", 11)), w.indexOf(record));
    EXPECT_TRUE(w.endsWith("Startdisplay"));
}

TEST(Transfer, TheSpeedByteCarriesTheInverseAndStaticFlags) {
    // Byte 36 of an item record: the speed's low four bits, 0x40 inverse, 0x80 static.
    const struct {
        // The first row has no flags, and the others add to it: 0x03 with 0x40 and 0x80 gives
        // 0xC3. A speed of 0x1F comes out as 0x0F, since a higher bit would otherwise run into the
        // flags.
        uint8_t inspeed;
        bool inverse, still;
        uint8_t byte;
    } cases[] = {
        {3, false, false, 0x03}, {3, true, false, 0x43},     {3, false, true, 0x83},
        {3, true, true, 0xC3},   {0x1F, false, false, 0x0F}, {0, true, false, 0x40},
    };
    for (const auto& c : cases) {
        ProgramToSend p;
        ProgramItem it = item(kind::Date);
        it.inspeed = c.inspeed;
        // The inverse flag is bit 0x10 of fontbold, and the static flag comes from Check_BB.
        // Neither is part of the stored speed.
        it.fontbold = c.inverse ? 0x10 : 0;
        it.Check_BB = c.still ? 1 : 0;
        p.items = {it};
        const ItemRecords built = buildItemRecords(p, 0, "LD010-0006", 1);
        ASSERT_EQ(built.records.size(), 1u);
        // The cast matters where char is signed: 0xC3 would then read as a negative number and
        // never equal the expected byte.
        EXPECT_EQ(uint8_t(built.records[0][36]), c.byte) << int(c.inspeed) << c.inverse << c.still;
    }
}

TEST(Transfer, OnDutyProgramNumbersFrom100WithoutSwitchTimes) {
    Rig r;
    ProgramToSend p;
    p.kind = ProgramKind::OnDuty;
    p.items = {item(5), item(kind::Date, 3)};
    p.catalogue = {41, 42, 1, 2, 3};
    p.language = "FRANCAIS";
    ASSERT_TRUE(r.sender.SendRecord(SendKind::Program, database({"LD010-0006"}, ProgramKind::OnDuty), &p,
                                    "00000-0000"));
    const CrossState s = r.cross->state("LD010-0006");
    // The same two items that a normal program numbers 1 and 2 become 100 and 101 here, so the two
    // programs do not share numbers on the cross.
    EXPECT_EQ(s.items.count(100), 1u);
    EXPECT_EQ(s.items.count(101), 1u);
    EXPECT_TRUE(s.switchOff.isEmpty());
    // The database does hold switch times, so their absence has to come from the kind of program.
    // The raw bytes are searched as well, to show that the command was not even sent.
    EXPECT_FALSE(r.port.written.contains(QByteArray("LD010-0006\xA5", 11)));
    // The 72 characters arrive as special days, although they were passed in the same field that
    // carries the weekly hours of a normal program.
    EXPECT_EQ(s.specialDays, QByteArray(72, '0'));
    EXPECT_EQ(s.brightness, QByteArray::fromHex("DE31"));
}

TEST(Transfer, EightFramesAreTheLongestPictureUnderOneNumber) {
    // 48 columns a frame: 384 wide is 8 frames, 432 is 9.
    const struct {
        // The high half of a header is the number of frames in the whole picture and the low half
        // is the frame's index. Eight frames give 0x80 to 0x87. Nine give 0x90 to 0x97 under the
        // first number and 0x98 under the next, still counting on.
        int width;
        std::vector<int> kinds;  // per item number from 1: the kind of its records
        std::vector<std::vector<int>> headers;
    } cases[] = {
        {384, {0xF5, 0xF3}, {{0x80, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87}, {}}},
        {432, {0xF6, 0xF7, 0xF3}, {{0x90, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97}, {0x98}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        TempHome home;
        Rig r;
        ProgramToSend p;
        // The time item after the picture shows how many numbers the picture used up: it gets 2
        // after eight frames, but 3 after nine.
        p.items = {textItem(home, "w", c.width), item(kind::Heure)};
        ASSERT_TRUE(r.sender.SendRecord(SendKind::Program, database({"LD010-0006"}, ProgramKind::Normal), &p,
                                        "00000-0000"));
        const CrossState s = r.cross->state("LD010-0006");
        ASSERT_EQ(s.items.size(), c.kinds.size());
        for (size_t n = 0; n < c.kinds.size(); ++n) {
            // This has to stop the test before the lookup below, which needs the number to exist.
            ASSERT_TRUE(s.items.count(int(n) + 1)) << "no item number " << n + 1;
            const auto& records = s.items.at(int(n) + 1);
            EXPECT_EQ(records.front().kind, c.kinds[n]) << n + 1;
            // An empty list marks an item that is not a picture, whose header is not compared.
            if (c.headers[n].empty())
                continue;
            std::vector<int> headers;
            for (const auto& record : records)
                headers.push_back(record.header);
            EXPECT_EQ(headers, c.headers[n]) << n + 1;
        }
    }
}

TEST(Transfer, PicturesSplitIntoFramesAndF6F7Records) {
    TempHome home;
    Rig r;
    ProgramToSend p;
    // At 48 columns a frame, the first picture makes 3 frames and the second 10, one on each side
    // of the limit of eight.
    p.items = {textItem(home, "a", 144), textItem(home, "b", 480), item(kind::Heure)};
    ASSERT_TRUE(r.sender.SendRecord(SendKind::Program, database({"LD010-0006"}, ProgramKind::Normal), &p,
                                    "00000-0000"));
    const CrossState s = r.cross->state("LD010-0006");
    // 144 × 16: three F5 records, headers 30 31 32, 96 bytes each, both effects FF.
    const auto& a = s.items.at(1);
    ASSERT_EQ(a.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(a[size_t(j)].kind, 0xF5);
        EXPECT_EQ(a[size_t(j)].header, 0x30 + j);
        // A frame of 48 by 16 pixels at one bit each is 768 bits, which is 96 bytes.
        EXPECT_EQ(a[size_t(j)].data.size(), 96);
        // The item itself was built with effect 3 both ways. Picture records do not carry it,
        // unlike the date item in the first test, which keeps its 3.
        EXPECT_EQ(a[size_t(j)].inEffect, 0xFF);
        EXPECT_EQ(a[size_t(j)].outEffect, 0xFF);
    }
    EXPECT_EQ(uint8_t(a[0].data[0]), 0x80);  // the lit top-left pixel
    // 480 × 16: F6 A0–A7 under number 2, F7 A8–A9 under 3; the time item gets 4.
    const auto& b6 = s.items.at(2);
    const auto& b7 = s.items.at(3);
    ASSERT_EQ(b6.size(), 8u);
    ASSERT_EQ(b7.size(), 2u);
    EXPECT_EQ(b6.front().header, 0xA0);
    EXPECT_EQ(b6.back().header, 0xA7);
    EXPECT_EQ(b7.front().header, 0xA8);
    EXPECT_EQ(b7.back().header, 0xA9);
    EXPECT_EQ(b6.front().kind, 0xF6);
    EXPECT_EQ(b7.front().kind, 0xF7);
    EXPECT_EQ(s.items.at(4).front().kind, 0xF3);
    // The eight F6 records have to decode into a picture on their own, without the two F7 records
    // that hold the rest.
    EXPECT_EQ(decodePicture(b6, 96, 16).isNull(), false);
}

TEST(Transfer, BitmapsAndFrameSizesFollowTheCross) {
    TempHome home;
    // These paths need not exist, since only the name is worked out. The style does not always
    // repeat the start of the serial: GB2 takes the LD0 rendering and GB3 the LD1.
    EXPECT_EQ(itemBitmapPath("/h/T_0.bmp", "GB210-0001"), "/h/T_0_LD0.bmp");
    EXPECT_EQ(itemBitmapPath("/h/T_0.bmp", "GB310-0001"), "/h/T_0_LD1.bmp");
    EXPECT_EQ(itemBitmapPath("/h/T_0.bmp", "HD310-0001"), "/h/T_0_HD3.bmp");
    EXPECT_EQ(FrameBytes("HD110-0002"), 216);
    EXPECT_EQ(FrameBytes("LD510-0002"), 384);
    EXPECT_EQ(FrameBytes("GB010-0002"), 96);
    ProgramToSend p;
    p.items = {textItem(home, "c", 96)};
    const ItemRecords gb2 = buildItemRecords(p, 0, "GB210-0001", 1);
    ASSERT_EQ(gb2.records.size(), 2u);  // the LD0 rendering: two screens
    const ItemRecords hd = buildItemRecords(p, 0, "HD110-0002", 1);
    // The HD1 rendering of width 96 is 144 by 24. Two records mean 72 columns each, and 72 times
    // 24 bits is the 216 bytes that FrameBytes gives; the other 44 bytes are framing.
    ASSERT_EQ(hd.records.size(), 2u);
    EXPECT_EQ(hd.records[0].size(), 44 + 216);
    // A missing rendering or one narrower than a screen: skipped with a reason.
    const ItemRecords none = buildItemRecords(p, 0, "FP010-0001", 1);
    // textItem writes no FP0 bitmap, which makes this the missing case. The reason has to name the
    // file that was looked for.
    EXPECT_TRUE(none.records.empty());
    EXPECT_EQ(none.skipped.code, "ItemNoBitmap");
    EXPECT_TRUE(words(none.skipped).contains("c_FP0.bmp")) << words(none.skipped).toStdString();
    ProgramToSend narrow;
    // A width of 40 is less than one frame of 48, so not even a first screen can be cut from it.
    narrow.items = {textItem(home, "d", 40)};
    EXPECT_EQ(buildItemRecords(narrow, 0, "LD010-0006", 1).skipped.code, "ItemNarrow");
}

TEST(Transfer, AnimationNumbersByLanguageAndFp) {
    // The number sent depends on both values: 6 becomes 82 in English but 81 in Chinese. A number
    // with no version for the language stays as it is, as 12 does in English and 17 in French.
    struct Case {
        const char* language;
        int n, sent;
    } cases[] = {{"ENGLISH", 17, 88},     {"ENGLISH", 6, 82},   {"ENGLISH", 12, 12}, {"FRANCAIS", 17, 17},
                 {"NEDERLANDS", 29, 125}, {"ITALIANO", 11, 84}, {"Chinese", 6, 81}};
    for (const Case& c : cases)
        EXPECT_EQ(SignAnimationNumber(c.n, c.language), c.sent) << c.language << " " << c.n;
    ProgramToSend p;
    p.items = {item(2)};
    // Both steps show in one byte: code 2 picks the second entry, 17, and English turns 17 into
    // 88. The FP case further down skips both and sends 2.
    p.catalogue = {9, 17};
    p.language = "ENGLISH";
    EXPECT_EQ(uint8_t(buildItemRecords(p, 0, "LD010-0006", 1).records[0][39]), 88);
    p.fpSelected = true;  // FP crosses take the kind code itself
    EXPECT_EQ(uint8_t(buildItemRecords(p, 0, "FP010-0006", 1).records[0][39]), 2);
}

// Kinds 1 to 136 are animations, sent as the sign's number; 137 is no kind
// at all and is not sent; 138 is the date.
TEST(Transfer, KindsOneTo136AreAnimationsAnd137IsNoKind) {
    // The rows sit on both sides of each border, so moving a limit by one makes a row fail.
    const struct {
        int kind;
        int sent;  // the kind byte, -1: not sent
    } cases[] = {{1, 1}, {135, 135}, {136, 136}, {137, -1}, {138, 0xF2}};
    ProgramToSend p;
    p.fpSelected = true;  // the kind code itself: no catalogue in between
    for (const auto& c : cases) {
        p.items = {item(c.kind)};
        const ItemRecords built = buildItemRecords(p, 0, "FP010-0006", 1);
        ASSERT_EQ(built.records.size(), c.sent < 0 ? 0u : 1u) << c.kind;
        // An item gives either a record or a reason for skipping it, never both and never neither.
        EXPECT_EQ(built.skipped.isEmpty(), c.sent >= 0) << c.kind;
        if (c.sent >= 0) {
            EXPECT_EQ(uint8_t(built.records[0][39]), c.sent) << c.kind;
        }
    }
}

TEST(Transfer, AnUnansweredRecordStopsThatCrossOnlyAfterFiveAttempts) {
    Rig r({"LD010-0006", "LD010-0007"});
    std::vector<Fault> faults;
    QString error;
    // The fault is limited to one serial and one item, so the other items and the second cross are
    // answered as usual.
    ASSERT_TRUE(parseFaults("never@serial=LD010-0006+item=3", &faults, &error));
    r.cross->setFaults(faults);
    ProgramToSend p;
    p.items = {item(kind::Date), item(kind::Heure), item(kind::Temperature), item(kind::Heure)};
    const qint64 start = r.clock.nowMs();
    // The whole send counts as failed when one target fails, although the second cross receives
    // its full program.
    EXPECT_FALSE(r.sender.SendRecord(
        SendKind::Program, database({"LD010-0006", "LD010-0007"}, ProgramKind::Normal), &p, "00000-0000"));
    const CrossState first = r.cross->state("LD010-0006");
    EXPECT_EQ(first.items.count(2), 1u);
    EXPECT_EQ(first.items.count(4), 0u);  // record 3 never acknowledged: item 4 is never sent
    const QByteArray third = QByteArray("LD010-0006\x03", 11);
    EXPECT_EQ(r.port.written.count(third), 5);
    EXPECT_EQ(r.cross->state("LD010-0007").items.size(), 4u);  // the next cross is served
    // Read from the virtual clock: five attempts of 5000 ms each come to at least 25000 ms.
    EXPECT_GE(r.clock.nowMs() - start, 5 * 5000);              // five full answer windows, in virtual time
    EXPECT_TRUE(r.report.failurePanels >= 1);
}

TEST(Transfer, EmptyProgramSendsOnlyOpenerAndEnd) {
    Rig r;
    ProgramToSend p;
    ASSERT_TRUE(r.sender.SendSequenceItems("LD010-0006", p));
    // Without items the sequence is the four opening bytes 55FF55FF and the closing 28, with no
    // item record between them.
    EXPECT_EQ(r.port.written, QByteArray::fromHex("55FF55FF28"));
}

// A period record is tried five times: answered at the fifth attempt it is
// taken, at the sixth it never is.
TEST(Transfer, PeriodRetriesUntilTheSumComesBackFiveTimesAtMost) {
    // The number in each fault is the first attempt that gets an answer. With 6 the sender has
    // already stopped, so five records are written and the command fails.
    const struct {
        const char* faults;
        bool taken;
        int written;
    } cases[] = {{"attempt:4", true, 4}, {"attempt:5", true, 5}, {"attempt:6", false, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.faults);
        Rig r;
        std::vector<Fault> faults;
        QString error;
        ASSERT_TRUE(parseFaults(c.faults, &faults, &error));
        r.cross->setFaults(faults);
        EXPECT_EQ(r.sender.SendSequencePeriod("LD010-0006", 0xDB, QByteArray(112, '2')), c.taken);
        EXPECT_EQ(r.port.written.count(QByteArray("LD010-0006\xDB", 11)), c.written);
        // The closing bytes are written only after the period has been acknowledged; a sequence
        // that gave up does not end with them.
        EXPECT_EQ(r.port.written.endsWith(QByteArray::fromHex("FF28FF28")), c.taken);
    }
}

TEST(Transfer, OtherSendKinds) {
    Rig r({"LD010-0006", "LD010-0007"});
    SendDatabase db = database({"LD010-0006", "LD010-0007"}, ProgramKind::Normal);
    // Clock, brightness and hours take everything from the database, so no program is passed.
    // Looking at either of the two serials afterwards shows that both targets are served.
    EXPECT_TRUE(r.sender.SendRecord(SendKind::Clock, db, nullptr, {}));
    EXPECT_FALSE(r.cross->state("LD010-0007").clock.isEmpty());
    db.Brightness = QByteArray::fromHex("DC33FF27");
    EXPECT_TRUE(r.sender.SendRecord(SendKind::Brightness, db, nullptr, {}));
    EXPECT_EQ(r.cross->state("LD010-0006").brightness, QByteArray::fromHex("DC33"));
    db.TimeStop = "1930";
    EXPECT_TRUE(r.sender.SendRecord(SendKind::Hours, db, nullptr, {}));
    EXPECT_EQ(r.cross->state("LD010-0007").switchOff, "1930");
    // None of these three kinds restarts the display; the program send in the first test did so
    // once.
    EXPECT_EQ(r.cross->startDisplayCount(), 0);
}

TEST(Transfer, ALateAnswerNeverAcknowledgesALaterRecord) {
    // Two records with the same data sum: the cross answers every attempt
    // at the first one 250 ms after its answer window, and never answers
    // the second (nor its version).
    VirtualClock clock;
    test::ScriptedTransport port(clock);
    test::RecordingReporter report;
    Protocol protocol(port, clock, &report);
    ProgramSender sender(protocol);
    // The function gets each block of written bytes and returns a delay in milliseconds with the
    // answer, or nothing for silence.
    port.responder = [](const QByteArray& written) -> std::optional<std::pair<qint64, QByteArray>> {
        // An item record has 44 bytes of framing and at least one of data, so anything shorter is
        // something else. Byte 12 is the item number.
        if (written.size() < 45 || written[12] != 1)
            return std::nullopt;
        // The data starts at byte 41 and is followed by three bytes, the sum and FF27, hence the
        // 44 taken off the length.
        const QByteArray data = written.mid(41, written.size() - 44);
        return std::make_pair(qint64(5250), QByteArray(1, char(frames::DataSum(data))));
    };
    ProgramToSend p;
    // Two equal items give the same sum, so the answer byte alone cannot show which record it
    // belongs to. The first attempt is answered at about 5250 ms, inside the second window. The
    // second attempt's answer comes at about 10250 ms, when the next record is already waiting.
    p.items = {item(kind::Date), item(kind::Date)};
    EXPECT_FALSE(sender.SendSequenceItems("LD010-0006", p));
    // The first record's own late answer acknowledges it on its second
    // attempt; the answer the cross still owes for that attempt never
    // acknowledges the second record, which ends unanswered.
    const QByteArray first("LD010-0006\x01", 11), second("LD010-0006\x02", 11);
    EXPECT_EQ(port.written().count(first), 2);
    EXPECT_EQ(port.written().count(second), 5);
    ASSERT_EQ(sender.outcome().steps.size(), 2u);
    EXPECT_EQ(sender.outcome().steps[0].result, StepResult::Accepted);
    EXPECT_EQ(sender.outcome().steps[1].result, StepResult::NotAnswered);
    EXPECT_EQ(report.statuses.back(), ExchangeStatus::Refused);
    // Before the second record the cross was asked its version (a block frame).
    const QByteArray w = port.written();
    EXPECT_LT(w.indexOf(first), w.indexOf(QByteArray::fromHex("7E01") + "LD010-0006" + char(0xE4)));
    EXPECT_LT(w.indexOf(QByteArray::fromHex("7E01") + "LD010-0006" + char(0xE4)), w.indexOf(second));
}

TEST(Transfer, APeriodAnsweredLateIsTakenByItsOwnLaterAttempt) {
    // The cross answers each attempt 300 ms after its window: the answer to
    // the first attempt comes while the second waits, and is the answer to
    // this same period command.
    VirtualClock clock;
    test::ScriptedTransport port(clock);
    Protocol protocol(port, clock);
    ProgramSender sender(protocol);
    const QByteArray data(112, '2');
    port.responder = [&](const QByteArray& written) -> std::optional<std::pair<qint64, QByteArray>> {
        // Only the period command is answered; other bytes of the sequence, such as its opening,
        // get silence.
        if (!written.contains(QByteArray("LD010-0006\xDB", 11)))
            return std::nullopt;
        return std::make_pair(qint64(5300), QByteArray(1, char(frames::DataSum(data))));
    };
    EXPECT_TRUE(sender.SendSequencePeriod("LD010-0006", 0xDB, data));
    EXPECT_EQ(port.written().count(QByteArray("LD010-0006\xDB", 11)), 2);
    // The outcome keeps one step for each command, not for each attempt: two writes still make one
    // step.
    ASSERT_EQ(sender.outcome().steps.size(), 1u);
    EXPECT_EQ(sender.outcome().steps[0].kind, StepKind::Hours);
    EXPECT_TRUE(sender.outcome().steps[0].accepted());
}
