// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/transfer.h"

#include "device/commands.h"
#include "device/device_list.h"
#include "device/frames.h"
#include "render/cross_style.h"
#include "render/picture.h"

#include <QFileInfo>
#include <algorithm>

namespace lc::transfer {

// Turns a program, its schedule and its bitmaps into byte records and sends them to the crosses
// step by step. checkSend() finds what would stop a send before a byte goes out, and
// plannedSteps() lists the steps in sending order; their number is the whole of the progress bar.
// SendRecord() then walks the same order through the Protocol, where begin() decides whether a
// step runs and ended() moves the bar. These share a count of silent steps for each cross, and a
// cross that stays silent twice in a row is passed over from then on.
QByteArray PackPictureBitmap(const Picture& img) {
    const int w = img.width;
    const int h = img.height;
    QByteArray out;
    // The first byte is the number of frames, each three times as wide as it is high: 144 by 16
    // pixels gives 144 / 48 = 3. A height of zero gives 0 instead of a division by zero.
    out += char(h > 0 ? (w / (3 * h)) & 0xFF : 0);
    // The pixels follow in vertical strips eight wide, each written from top to bottom, so a
    // frame's bytes lie together and can be cut out as one piece. Columns beyond the last whole
    // strip are dropped.
    for (int strip = 0; strip < w / 8; ++strip) {
        for (int y = 0; y < h; ++y) {
            const Pixel* line = img.row(y);
            uint8_t byte = 0;
            // The leftmost pixel of the strip goes into the highest bit.
            for (int bit = 0; bit < 8; ++bit)
                if (isLit(line[strip * 8 + bit]))
                    byte |= uint8_t(0x80 >> bit);
            out += char(byte);
        }
    }
    return out;
}

// The sizes follow from frames three times as wide as high, at one bit a pixel: 48 x 16 / 8 = 96,
// 72 x 24 / 8 = 216 and 96 x 32 / 8 = 384. They must agree with the layout PackPictureBitmap()
// writes, since buildItemRecords() cuts its output by them.
int FrameBytes(const QString& serial) {
    if (serial.startsWith(QLatin1String("HD")))
        return 216;
    if (serial.startsWith(QLatin1String("LD5")))
        return 384;
    return 96;
}

// Only the numbers 6, 11 and 17 to 29 differ by language; others pass through. Each of them owns
// three consecutive numbers, picked by l from 1 to 3, and the ranges do not overlap: 6 becomes 81
// to 83, 11 becomes 84 to 86, 17 becomes 87 to 89, and so on up to 123 to 125 for 29. A language
// not named here takes the first of the three.
int SignAnimationNumber(int n, const QString& language) {
    int l = 1;
    if (language == QLatin1String("FRANCAIS"))
        l = 0;
    else if (language == QLatin1String("ENGLISH"))
        l = 2;
    else if (language == QLatin1String("NEDERLANDS"))
        l = 3;
    if (l == 0)
        return n;
    if (n == 6)
        return 80 + l;
    if (n == 11)
        return 83 + l;
    if (n >= 17 && n <= 29)
        return 86 + 3 * (n - 17) + l;
    return n;
}

QString itemBitmapPath(const QString& dirstr, const QString& serial) {
    return styleBitmapPath(dirstr, bitmapStyleForDevice(serial));
}

namespace {

// The header is 41 bytes long whatever the item, because the serial and the window are cut or
// padded to 10 and 15 bytes. SendSequenceItems() finds the data by that fixed offset, so a field
// added or resized here must be followed there.
QByteArray recordHeader(const QString& serial, int number, const QByteArray& window, uint8_t ctimeflag,
                        const ProgramItem& item, uint8_t in, uint8_t out, uint8_t kind, uint8_t header) {
    QByteArray r = frames::kBodyStart;
    r += serial.toLatin1().left(10).leftJustified(10, ' ');
    r += char(number & 0xFF);
    r += window.left(15).leftJustified(15, '\0');
    r += char(ctimeflag);
    r += QByteArray(4, '\0');
    r += char(item.included ? 0 : 1);
    r += char(in);
    r += char(out);
    // The speed keeps the low four bits, which leaves the two flags above it their own bits: speed
    // 5 with both set becomes 0xC5.
    uint8_t speed = item.inspeed & 0x0F;
    if (item.inverse())
        speed += 0x40;
    if (item.Check_BB == 1)
        speed += 0x80;
    r += char(speed);
    r += char(item.stoptime);
    r += char(item.showlab);
    r += char(kind);
    r += char(header);
    return r;
}

// Adds three bytes around the data's end: its sum, which is also the answer the cross is expected
// to give, and the two-byte end mark.
QByteArray withData(QByteArray record, const QByteArray& data) {
    record += data;
    record += char(frames::DataSum(data));
    record += frames::kItemEnd;
    return record;
}

}  // namespace

// Gives either the records of one item or, in `skipped`, the reason it cannot be shown; a skipped
// item uses no number. checkSend() calls it as a trial for that reason alone, so it must stay free
// of side effects.
ItemRecords buildItemRecords(const ProgramToSend& program, int index, const QString& serial, int itemNumber) {
    ItemRecords out;
    const ProgramItem& item = program.items[size_t(index)];
    const QByteArray window =
        index < int(program.windows.size()) ? program.windows[size_t(index)] : QByteArray(15, '\0');
    const int code = item.nameint;
    if (kind::isAnimation(code)) {
        int n = code;
        // For the FP selection the code itself is the animation's number. Otherwise it is a
        // position counted from 1 in the catalogue, and a position past its end is treated like an
        // entry of 0: no such animation.
        if (!program.fpSelected) {
            const int catalogued =
                code <= int(program.catalogue.size()) ? program.catalogue[size_t(code - 1)] : 0;
            if (catalogued == 0) {
                out.skipped = said(word::ItemNoAnimation,
                                   {QString::number(index + 1), item.caption, QString::number(code)});
                out.numbersUsed = 0;
                return out;
            }
            n = SignAnimationNumber(catalogued, program.language);
        }
        // The number travels twice, as the kind in the header and as the single data byte.
        const QByteArray data(1, char(n & 0xFF));
        out.records.push_back(withData(recordHeader(serial, itemNumber, window, program.Ctimeflag, item,
                                                    item.inmodeint, item.outmodeint, uint8_t(n), 0x01),
                                       data));
        return out;
    }
    if (code == kind::Date || code == kind::Heure || code == kind::Temperature) {
        const uint8_t k = code == kind::Date ? 0xF2 : code == kind::Heure ? 0xF3 : 0xF4;
        out.records.push_back(withData(recordHeader(serial, itemNumber, window, program.Ctimeflag, item,
                                                    item.inmodeint, item.outmodeint, k, 0x01),
                                       QByteArray(1, char(k))));
        return out;
    }
    if (!kind::isText(code)) {
        out.skipped =
            said(word::ItemUnknownKind, {QString::number(index + 1), item.caption, QString::number(code)});
        out.numbersUsed = 0;
        return out;
    }
    if (!isRenderStyle(bitmapStyleForDevice(serial))) {
        out.skipped =
            said(word::ItemNoText, {QString::number(index + 1), item.caption, bitmapStyleForDevice(serial)});
        out.numbersUsed = 0;
        return out;
    }
    const QString path = itemBitmapPath(item.dirstr, serial);
    const Picture bitmap = readBmpPicture(path);
    if (bitmap.isNull()) {
        out.skipped =
            said(word::ItemNoBitmap, {QString::number(index + 1), item.caption, QFileInfo(path).fileName()});
        out.numbersUsed = 0;
        return out;
    }
    const QByteArray packed = PackPictureBitmap(bitmap);
    // The cast matters where char is signed: a count of 128 or more would turn negative.
    const int frames = uint8_t(packed[0]);
    const int b = FrameBytes(serial);
    // Refuses a bitmap narrower than one frame, and one whose height does not suit the cross. A 48
    // by 16 bitmap packs to 97 bytes with a count of 1, but an HD cross needs 217; without this
    // check its record would be cut short.
    if (frames == 0 || packed.size() < 1 + qsizetype(frames) * b) {
        out.skipped = said(word::ItemNarrow, {QString::number(index + 1), item.caption});
        out.numbersUsed = 0;
        return out;
    }
    // Text translates two of the effect codes, and the entry effect fills both the entry and the
    // exit field of its records.
    uint8_t effect = item.inmodeint;
    if (effect == 3)
        effect = 0xFF;
    else if (effect == 4)
        effect = 0xFE;
    // Text of more than eight frames is split over two consecutive numbers. With itemNumber 4 and
    // 10 frames, frames 0 to 7 go out as number 4 with kind 0xF6, and frames 8 and 9 as number 5
    // with kind 0xF7.
    out.numbersUsed = frames > 8 ? 2 : 1;
    for (int j = 0; j < frames; ++j) {
        const uint8_t k = frames <= 8 ? 0xF5 : (j < 8 ? 0xF6 : 0xF7);
        const int number = (frames > 8 && j >= 8) ? itemNumber + 1 : itemNumber;
        // The number of frames goes in the high half and the frame's index in the low half: three
        // frames give 0x30, 0x31 and 0x32.
        const uint8_t header = uint8_t((frames * 16 + j) & 0xFF);
        out.records.push_back(
            withData(recordHeader(serial, number, window, program.Ctimeflag, item, effect, effect, k, header),
                     packed.mid(1 + qsizetype(j) * b, b)));
    }
    return out;
}

namespace {

// True for an empty text as well, so callers check the length themselves.
bool allDigits(const QByteArray& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Returns the first reason found, or an empty Said when the send may go ahead. The test for an
// empty list has to stay first, because the family check reads the first serial.
Said checkSend(SendKind sendKind, const SendDatabase& db, const ProgramToSend* program) {
    if (db.Number.isEmpty())
        return said(word::SendNoCross);
    for (const QString& serial : db.Number)
        if (const Said why = DeviceList::serialProblem(serial); !why.isEmpty())
            return why;
    const int family = ClassifyCrossFamily(db.Number.first().left(3));
    for (const QString& serial : db.Number)
        if (ClassifyCrossFamily(serial.left(3)) != family)
            return said(word::SendMixedKinds, {db.Number.first(), serial});
    // Without a program the schedule is judged as a normal one, with weekly hours and two switch
    // times.
    const bool duty = program && program->kind == ProgramKind::OnDuty;
    if (sendKind == SendKind::Program) {
        if (!program)
            return said(word::SendNoProgram);
        const int capacity = programCapacity(program->kind);
        if (int(program->items.size()) > capacity)
            return said(duty ? word::SendOnDutyTooMany : word::SendNormalTooMany,
                        {QString::number(capacity), QString::number(program->items.size())});
        // Every item can be shown by every cross: found now, not after the
        // clock and the schedule went out.
        for (const QString& serial : db.Number)
            for (int i = 0; i < int(program->items.size()); ++i)
                if (ItemRecords built = buildItemRecords(*program, i, serial, 1); !built.skipped.isEmpty())
                    return said(word::SendCannotShow, {serial}, {std::move(built.skipped)});
    }
    if (sendKind == SendKind::Program || sendKind == SendKind::Hours) {
        // Every field of the schedule is two digits: 56 fields of the week,
        // or six special days of 8 + 2 + 2 digits.
        const qsizetype length = duty ? 72 : 112;
        if (db.Timeness.size() != length || !allDigits(db.Timeness))
            return said(duty ? word::SendSpecialNotDigits : word::SendHoursNotDigits,
                        {QString::number(length), QString::fromLatin1(db.Timeness)});
        // Special days are sent without switch times, so those are not looked at for an on-duty
        // program.
        if (!duty)
            for (const QByteArray& t : {db.TimeStop, db.TimeStart})
                if (t.size() != 4 || !allDigits(t))
                    return said(word::SendSwitchNotDigits, {QString::fromLatin1(t)});
    }
    return {};
}

// The order and number of these steps must follow SendRecord(), or the bar ends short of 100 or
// reaches it too soon. One cross with a normal program of three items makes 10: master, clock,
// brightness, hours, both switch times, three items and the start of the display.
std::vector<StepOutcome> plannedSteps(SendKind sendKind, const SendDatabase& db,
                                      const ProgramToSend* program) {
    std::vector<StepOutcome> steps;
    auto step = [&](const QString& serial, StepKind kind, int item = 0) {
        StepOutcome o;
        o.serial = serial;
        o.kind = kind;
        o.item = item;
        o.result = StepResult::Unfinished;
        steps.push_back(o);
    };
    const bool duty = program && program->kind == ProgramKind::OnDuty;
    auto periods = [&](const QString& serial) {
        step(serial, duty ? StepKind::SpecialDays : StepKind::Hours);
        if (!duty) {
            step(serial, StepKind::SwitchOff);
            step(serial, StepKind::SwitchOn);
        }
    };
    switch (sendKind) {
        case SendKind::Program:
            if (!program)
                break;
            for (const QString& serial : db.Number)
                step(serial, StepKind::Master);
            for (const QString& serial : db.Number) {
                step(serial, StepKind::Clock);
                step(serial, StepKind::Brightness);
                periods(serial);
                for (int i = 0; i < int(program->items.size()); ++i)
                    step(serial, StepKind::Item, i + 1);
            }
            for (const QString& serial : db.Number)
                step(serial, StepKind::StartDisplay);
            break;
        case SendKind::Clock:
            for (const QString& serial : db.Number)
                step(serial, StepKind::Clock);
            break;
        case SendKind::Brightness:
            for (const QString& serial : db.Number)
                step(serial, StepKind::Brightness);
            break;
        case SendKind::Hours:
            for (const QString& serial : db.Number)
                periods(serial);
            break;
    }
    return steps;
}

ProgramSender::ProgramSender(Protocol& protocol, const CancelToken* cancel)
    : p_(protocol), cancel_(cancel), now_([] { return QDateTime::currentDateTime(); }) {}

void ProgramSender::progress(int value) {
    if (p_.reporter())
        p_.reporter()->progress(value);
}

// Tells a stop asked for by the operator from every other reason a step was not run.
StepResult ProgramSender::stopResult() const {
    return cancelled() ? StepResult::Cancelled : StepResult::Skipped;
}

// When it returns false the step has already been recorded as not done, so the caller must not
// record it again. Otherwise it notes how many bytes were heard so far, against which ended()
// judges whether the cross stayed silent.
bool ProgramSender::begin(const QString& serial, StepKind kind, int item) {
    if (stopped() || outOfReach_.count(serial)) {
        notDone(serial, kind, item);
        return false;
    }
    heardAtBegin_ = p_.bytesHeard();
    return true;
}

void ProgramSender::notDone(const QString& serial, StepKind kind, int item) {
    StepOutcome o;
    o.serial = serial;
    o.kind = kind;
    o.item = item;
    o.result = stopResult();
    // A stopped job keeps the result of the stop; being out of reach is given as the reason only
    // while the job still runs.
    if (!stopped() && outOfReach_.count(serial)) {
        o.result = StepResult::Skipped;
        o.detail = kOutOfReach.toString();
    }
    p_.recordStep(o);
    // A cancelled step is not done: the bar keeps the share that was.
    if (o.result != StepResult::Cancelled)
        ended(serial, true);
}

// Takes the outcome from the protocol's last answer. A failure while the job is cancelled becomes
// Cancelled, with a note when the bytes had already gone out whole, as the cross may have acted on
// them. A lost transmitter stays Lost even then.
void ProgramSender::finished(const QString& serial, StepKind kind, int item, bool ok, bool sent) {
    StepOutcome o = p_.stepOutcome(serial, kind, item, ok, sent);
    if (!ok && cancelled() && o.result != StepResult::Lost) {
        o.result = StepResult::Cancelled;
        o.detail = sent ? kInFlight.toString() : QString();
    }
    p_.recordStep(o);
    if (o.result != StepResult::Cancelled)
        ended(serial, ok);
}

// Steps that were never run come here with `ok` true, so that they are not taken for silence.
void ProgramSender::ended(const QString& serial, bool ok) {
    // Not a byte in a whole step (every attempt, its resynchronisation
    // included): a second such step in a row gives the cross up.
    if (!ok && !stopped() && p_.bytesHeard() == heardAtBegin_) {
        // Giving a cross up spares the rest of the job the full waits of each further step with
        // it.
        if (++silentSteps_[serial] >= 2)
            outOfReach_.insert(serial);
    } else if (ok || p_.bytesHeard() != heardAtBegin_) {
        // Any byte breaks the row of silent steps, even a wrong answer, since it shows something
        // still replies. A silent failure in a stopped job leaves the count as it was.
        silentSteps_[serial] = 0;
    }
    heardAtBegin_ = p_.bytesHeard();
    ++done_;
    // Whole percent, rounded down: 1 step of 3 shows 33. Without a plan there is nothing to divide
    // by and the bar stays put.
    if (planned_ > 0)
        progress(qMin(100, done_ * 100 / planned_));
}

// Starts the bar afresh but leaves the silence counts and the crosses out of reach as they are.
void ProgramSender::plan(SendKind sendKind, const SendDatabase& db, const ProgramToSend* program) {
    planned_ = int(plannedSteps(sendKind, db, program).size());
    done_ = 0;
}

// Sends one schedule field in a sequence of its own, repeating the same bytes in the open sequence
// until the cross answers with the sum of the data or the attempts run out.
bool ProgramSender::SendSequencePeriod(const QString& serial, uint8_t code, const QByteArray& data) {
    const StepKind kind = code == frames::WeeklyHours   ? StepKind::Hours
                          : code == frames::SpecialDays ? StepKind::SpecialDays
                          : code == frames::SwitchOff   ? StepKind::SwitchOff
                                                        : StepKind::SwitchOn;
    if (!begin(serial, kind, 0))
        return false;
    const QByteArray body = frames::commandBody(serial.toLatin1(), code, frames::dataParameters(data));
    const uint8_t expected = frames::DataSum(data);
    bool ok = false;
    bool sent = false;
    if (p_.openSequence(serial.toLatin1())) {
        for (int attempt = 1; attempt <= kAttempts && !ok && !stopped(); ++attempt) {
            ok = p_.attemptInSequence(body + frames::kEnd, expected);
            // lastSent() speaks only of the latest attempt, so one that went out whole is
            // remembered across the later ones.
            sent = sent || p_.lastSent();
        }
    }
    if (ok) {
        p_.endSequence();
        p_.reportAccepted();
    } else {
        p_.closePort();
        p_.reportRefused();
    }
    finished(serial, kind, 0, ok, sent);
    return ok;
}

// Sends all items in one open sequence, and gives up the cross's remaining items once a record of
// one is refused on every attempt. Each early return first passes the items not reached to rest(),
// so that they are recorded too.
bool ProgramSender::SendSequenceItems(const QString& serial, const ProgramToSend& program) {
    const int count = int(program.items.size());
    // `from` is an index from 0 while recorded items count from 1: rest(1) records item 2 and
    // those after it.
    auto rest = [&](int from) {
        for (int i = from; i < count; ++i)
            notDone(serial, StepKind::Item, i + 1);
    };
    if (count == 0) {
        // No item: the sequence still opens and ends, as it always has.
        if (stopped() || outOfReach_.count(serial) || !p_.openSequence(serial.toLatin1()))
            return false;
        p_.endSequence();
        p_.reportAccepted();
        return !stopped();
    }
    if (!begin(serial, StepKind::Item, 1)) {
        rest(1);
        return false;
    }
    const QByteArray address = serial.toLatin1();
    if (!p_.openSequence(address)) {
        finished(serial, StepKind::Item, 1, false);
        rest(1);
        return false;
    }
    // Numbers are raised before use, so an on-duty program starts at 100 and a normal one at 1.
    int number = program.kind == ProgramKind::OnDuty ? 99 : 0;
    bool allOk = true;
    for (int i = 0; i < count; ++i) {
        // The first item had its begin() before the sequence was opened; a second one would note
        // the bytes heard anew and hide what the opening brought.
        if (i > 0 && !begin(serial, StepKind::Item, i + 1)) {
            rest(i + 1);
            p_.closePort();
            return false;
        }
        const ItemRecords built = buildItemRecords(program, i, serial, number + 1);
        // The item is left out and the sequence goes on. Its number is not used up, so the next
        // item takes it, but the result of the whole call becomes false.
        if (!built.skipped.isEmpty()) {
            if (p_.reporter())
                p_.reporter()->note(built.skipped);
            StepOutcome o;
            o.serial = serial;
            o.kind = StepKind::Item;
            o.item = i + 1;
            o.result = StepResult::Skipped;
            p_.recordStep(o);
            ended(serial, true);
            allOk = false;
            continue;
        }
        // Text split over two numbers moves the count by two: if the first item has 10 frames it
        // takes 1 and 2, and the next item starts at 3.
        number += built.numbersUsed;
        bool sent = false;  // a record of the item went out whole
        for (const QByteArray& record : built.records) {
            // A cross that may still answer an earlier record is
            // resynchronised before the next one goes out.
            if (p_.needsSync()) {
                // The resynchronisation takes place while a sequence is being opened, so the
                // current one has to end first.
                p_.endSequence();
                if (!p_.openSequence(address)) {
                    finished(serial, StepKind::Item, i + 1, false, sent);
                    rest(i + 1);
                    return false;
                }
            }
            // The record's expected answer is the sum of its data.
            const int m = int(record.size()) - 44;
            const uint8_t expected = frames::DataSum(record.mid(41, m));
            bool ok = false;
            for (int attempt = 1; attempt <= kAttempts && !ok && !stopped(); ++attempt) {
                ok = p_.attemptInSequence(record, expected);
                sent = sent || p_.lastSent();
            }
            if (!ok) {
                // An item the cross never takes ends this cross's items.
                p_.closePort();
                p_.reportRefused();
                finished(serial, StepKind::Item, i + 1, false, sent);
                rest(i + 1);
                return false;
            }
        }
        // Reached only after every record of the item was accepted, so text of several frames
        // still counts as one step.
        finished(serial, StepKind::Item, i + 1, true);
    }
    p_.endSequence();
    p_.reportAccepted();
    return allOk && !stopped();
}

bool ProgramSender::StartDisplay(const QStringList& serials) {
    // One write for every cross it names; a cross out of reach, or a job
    // already stopped, has it as not done.
    QStringList reached;
    // A cross that begin() turns down has just been recorded as not done and only makes the final
    // result false.
    for (const QString& serial : serials)
        if (begin(serial, StepKind::StartDisplay, 0))
            reached << serial;
    if (reached.isEmpty())
        return false;
    // A stop during the settle before it leaves it unsent: it went out
    // only when every byte left the port.
    const bool ok = p_.SendRaw(QByteArrayLiteral("Startdisplay"), [this] { return stopped(); });
    // No cross answers this write, so whether the bytes left the port is the outcome of all of
    // them alike.
    for (const QString& serial : reached)
        finished(serial, StepKind::StartDisplay, 0, ok);
    return ok && reached.size() == serials.size();
}

namespace {

// FF 00, the serial, then the brightness text (its command code included).
QByteArray brightnessBody(const QString& serial, const SendDatabase& db) {
    QByteArray body = frames::kBodyStart;
    body += serial.toLatin1().left(10).leftJustified(10, ' ');
    body += db.Brightness;
    return body;
}

}  // namespace

// A failed step does not end the send: the later steps and crosses still get their turn, and the
// result is true only if all went well. For that the calls stand to the right of `&=`, which
// evaluates them even when allOk is already false; `&&` would leave them out.
bool ProgramSender::SendRecord(SendKind sendKind, const SendDatabase& db, const ProgramToSend* program,
                               const QString& masterField) {
    bool allOk = true;
    const bool duty = program && program->kind == ProgramKind::OnDuty;
    plan(sendKind, db, program);
    progress(0);
    // A step runs unless the job was stopped or its cross is out of reach;
    // then it is kept as not done.
    auto command = [&](const QString& serial, StepKind kind, const QByteArray& body, bool echo) {
        if (!begin(serial, kind, 0))
            return false;
        const bool ok = echo ? p_.SendCommandEcho(body) : p_.SendCommand(body);
        if (!cancelled())
            ended(serial, ok);
        return ok;
    };
    // The time is read when the command is built, so each cross gets the time of its own turn and
    // not that of the job's start.
    auto clock = [&](const QString& serial) {
        return command(serial, StepKind::Clock, commands::clockBody(serial.toLatin1(), now_()), true);
    };
    // The switch times belong to the weekly hours; special days go out alone.
    auto periods = [&](const QString& serial, bool normalProgram) {
        allOk &= SendSequencePeriod(serial, normalProgram ? frames::WeeklyHours : frames::SpecialDays,
                                    db.Timeness);
        if (normalProgram) {
            allOk &= SendSequencePeriod(serial, frames::SwitchOff, db.TimeStop);
            allOk &= SendSequencePeriod(serial, frames::SwitchOn, db.TimeStart);
        }
    };
    switch (sendKind) {
        case SendKind::Program:
            if (!program)
                return false;
            // The master field goes to all crosses before any of them gets its content, and the
            // display is started by one write after the last cross had its turn.
            for (const QString& serial : db.Number)
                allOk &= command(serial, StepKind::Master,
                                 commands::masterBody(serial.toLatin1(), masterField.toLatin1()), false);
            for (const QString& serial : db.Number) {
                allOk &= clock(serial);
                allOk &= command(serial, StepKind::Brightness, brightnessBody(serial, db), false);
                periods(serial, !duty);
                allOk &= SendSequenceItems(serial, *program);
            }
            allOk &= StartDisplay(db.Number);
            break;
        case SendKind::Clock:
            for (const QString& serial : db.Number)
                allOk &= clock(serial);
            break;
        case SendKind::Brightness:
            for (const QString& serial : db.Number)
                allOk &= command(serial, StepKind::Brightness, brightnessBody(serial, db), false);
            break;
        case SendKind::Hours:
            for (const QString& serial : db.Number)
                periods(serial, !duty);
            break;
    }
    // A stop makes the result false even when the steps before it were all accepted.
    return allOk && !stopped();
}

}  // namespace lc::transfer
