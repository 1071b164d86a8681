// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/protocol.h"
#include "i18n/words.h"
#include "program/program_item.h"
#include "render/picture.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace lc {

// What the next send carries besides the program.
struct SendDatabase {
    QStringList Number;          // target serials, in selection order
    std::vector<uint8_t> Style;  // one byte per target, always 0
    QByteArray Brightness;       // DC digit FF 27, or DE digit
    QByteArray Timeness;         // 112 digits (normal) or 72 characters (on duty)
    QByteArray TimeStop;         // HHMM or "2400" (normal program only)
    QByteArray TimeStart;
    int Count() const { return int(Number.size()); }
};

// The program as it goes out: items in list order with their send flags.
struct ProgramToSend {
    ProgramKind kind = ProgramKind::Normal;
    std::vector<ProgramItem> items;
    std::vector<QByteArray> windows;  // per item: the 15-byte Tanswer image
    uint8_t Ctimeflag = 1;
    std::vector<int> catalogue;  // animation numbers by position
    bool fpSelected = false;     // an FP cross is among the targets
    QString language;            // for the cross's animation numbers
};

namespace transfer {

// Bitmap file → the frame count F (each frame 3H wide) followed by the
// pixel bytes, strip of 8 columns after strip, row by row, lit (red ≥ 160)
// as 1, the leftmost pixel in bit 7.
QByteArray PackPictureBitmap(const Picture& bitmap);
// Bytes of one frame for a cross: 216 for HD, 384 for LD5, else 96.
int FrameBytes(const QString& serial);
// The number the cross knows an animation by in the operator's language.
int SignAnimationNumber(int n, const QString& language);
// The rendering a cross is sent of a text item.
QString itemBitmapPath(const QString& dirstr, const QString& serial);

// The records of one item for one cross (bodies without the opener).
struct ItemRecords {
    std::vector<QByteArray> records;
    int numbersUsed = 1;  // 2 when a picture is split into F6 and F7 records
    Said skipped;         // why the item is not sent, when it is not
};
ItemRecords buildItemRecords(const ProgramToSend& program, int index, const QString& serial, int itemNumber);

// What would make a send go out wrong, said before a byte is written: a
// target that is not a serial, crosses of different families in one send,
// more items than the program kind holds, schedule fields that are not two
// digits. Empty when the send can go.
Said checkSend(SendKind sendKind, const SendDatabase& db, const ProgramToSend* program);

// Every step a send makes, in the order it makes them, each as not yet
// ended (Unfinished): the record of a send holds them all from its start.
std::vector<StepOutcome> plannedSteps(SendKind sendKind, const SendDatabase& db,
                                      const ProgramToSend* program);

// Sends to every target in the order of the send kind: 0 program (master
// assignment to all, then per cross the clock, brightness, periods,
// switch-off and switch-on times and the items; "Startdisplay" at the end,
// a step of every cross: a send it did not end is not accepted),
// 1 clock, 2 brightness, 3 opening hours. A failed step is reported and the
// next step runs; only an item record unanswered after five attempts ends
// that cross's items. A cross that answered nothing at all in two whole
// steps in a row is taken as out of reach: its other steps are skipped and
// the send goes on with the next cross. Progress is the steps done over the
// steps planned. Returns whether every exchange was accepted.
class ProgramSender {
public:
    static constexpr int kAttempts = 5;

    ProgramSender(Protocol& protocol, const CancelToken* cancel = nullptr);
    // The clock source for the clock command (tests fix it).
    void setNow(std::function<QDateTime()> now) { now_ = std::move(now); }

    bool SendRecord(SendKind sendKind, const SendDatabase& db, const ProgramToSend* program,
                    const QString& masterField);
    // A period command (A5, A6, DB, DD) with up to five attempts.
    bool SendSequencePeriod(const QString& serial, uint8_t code, const QByteArray& data);
    // The items of the program, numbered from 1 (normal) or 100 (on duty).
    bool SendSequenceItems(const QString& serial, const ProgramToSend& program);
    // The closing "Startdisplay", written once for all the crosses.
    bool StartDisplay(const QStringList& serials);
    // Every step of every cross, as it ended (not done: cancelled, or
    // skipped after the transmitter was lost or an item was not taken).
    const Outcome& outcome() const { return p_.outcome(); }

private:
    bool cancelled() const { return cancel_ && cancel_->cancelled(); }
    // The job goes no further: cancelled, or the transmitter lost.
    bool stopped() const { return cancelled() || p_.lost(); }
    StepResult stopResult() const;
    // Whether a step of `serial` runs; when not (stopped, or the cross out
    // of reach), it is recorded as not done.
    bool begin(const QString& serial, StepKind kind, int item);
    void notDone(const QString& serial, StepKind kind, int item);
    // `sent`: some of the step's bytes went out whole (a stop leaves it in flight).
    void finished(const QString& serial, StepKind kind, int item, bool ok, bool sent = false);
    // After a step ran: whether its cross was heard, and the progress.
    void ended(const QString& serial, bool ok);
    void plan(SendKind sendKind, const SendDatabase& db, const ProgramToSend* program);
    void progress(int p);
    Protocol& p_;
    const CancelToken* cancel_;
    std::function<QDateTime()> now_;
    int planned_ = 0;
    int done_ = 0;
    qint64 heardAtBegin_ = 0;
    std::map<QString, int> silentSteps_;  // steps in a row without a byte, per cross
    std::set<QString> outOfReach_;
};

}  // namespace transfer
}  // namespace lc
