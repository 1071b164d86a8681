// SPDX-License-Identifier: GPL-3.0-or-later
#include "device/upgrade.h"

#include "device/commands.h"
#include "device/frames.h"

#include <QtEndian>
#include <optional>

namespace lc::upgrade {

namespace {

// The cast keeps the low 16 bits, so a value above 65535 would wrap. 516 goes out as 02 04.
QByteArray be16(int v) {
    QByteArray b(2, '\0');
    qToBigEndian<quint16>(quint16(v), b.data());
    return b;
}

QByteArray be32(quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(v, b.data());
    return b;
}

// A block with its attempts; true once the cross took it.
bool sendBlock(Protocol& p, const QByteArray& frame, uint8_t code) {
    // The same frame is written again after each refusal. Interruption is checked only after an
    // attempt has failed, so a block the cross accepted still counts as sent.
    for (int attempt = 1; attempt <= kBlockAttempts; ++attempt) {
        if (p.ExchangeBlockFrame(frame, code, p.timing().blockAnswerMs).accepted)
            return true;
        if (p.clock().interrupted())
            return false;
    }
    return false;
}

}  // namespace

// The last block holds what is left: 10 bytes cut by 4 give 4, 4 and 2. An empty file gives no
// blocks. blockSize must be above zero, or the loop would not advance.
std::vector<QByteArray> cutIntoBlocks(const QByteArray& file, int blockSize) {
    std::vector<QByteArray> out;
    for (qsizetype at = 0; at < file.size(); at += blockSize)
        out.push_back(file.mid(at, blockSize));
    return out;
}

// The version sits in bytes 4 to 7 of the image; an image shorter than 8 bytes yields four zeros.
std::array<uint8_t, 4> imageVersionBytes(const QByteArray& image) {
    std::array<uint8_t, 4> v{};
    if (image.size() >= 8)
        for (int i = 0; i < 4; ++i)
            v[size_t(i)] = uint8_t(image[4 + i]);
    return v;
}

double imageVersion(const QByteArray& image) {
    return commands::versionNumber(imageVersionBytes(image));
}

// Turns a label into a number that can be compared: "1.2 3" becomes "12 3", then 12.3. The dots
// must go first, or the point made from the space would be removed too. Text that is no number
// gives 0.
double labelNumber(const QString& label) {
    QString t = label;
    t.remove(u'.');
    t.replace(u' ', u'.');
    return t.toDouble();
}

// Block commands go to a GB2 serial as GB0 and to a GB3 serial as GB1; other serials pass
// unchanged.
QByteArray upgradeAddress(const QString& serial) {
    QString a = serial;
    a.replace(QLatin1String("GB2"), QLatin1String("GB0")).replace(QLatin1String("GB3"), QLatin1String("GB1"));
    return a.toLatin1();
}

// The length field counts the 4 offset bytes and the data, but not itself. The offset is index
// times kFirmwareBlockBytes, so the image must have been cut with that same size.
QByteArray firmwareBlockFrame(const QByteArray& address, int index, const QByteArray& data) {
    return frames::blockFrame(address, frames::FirmwareBlock,
                              be16(int(data.size()) + 4) + be32(quint32(index) * kFirmwareBlockBytes) + data);
}

QByteArray animationBlockFrame(const QByteArray& address, int number, int staticFrame, int mirrorId,
                               quint32 totalSize, int index, const QByteArray& data) {
    // 18 is the size of the fields between the length and the data: 2 + 4 + 2 + 2 + 4 + 4.
    QByteArray fields = be16(int(data.size()) + 18) + be16(number) + QByteArray::fromHex("1312068D") +
                        be16(staticFrame) + be16(mirrorId) + be32(totalSize) +
                        be32(quint32(index) * kAnimationBlockBytes) + data;
    return frames::blockFrame(address, frames::AnimationBlock, fields);
}

namespace {

// How far "LOAD" has come, 0 to 100, on the protocol's reporter.
void reportProgress(Protocol& p, int value) {
    if (p.reporter())
        p.reporter()->progress(qBound(0, value, 100));
}

bool isCancelled(const CancelToken* cancel) {
    return cancel && cancel->cancelled();
}

// The share of the progress bar of each half of a row: h, for row r.
struct Share {
    int h;
    int r;
};

// One cross's firmware image: start, blocks, and the end command in every
// case. How it ended when it did not load; nothing when it did.
std::optional<Ending> loadFirmware(Protocol& p, const CancelToken* cancel, const QByteArray& address,
                                   const QByteArray& firmware, Share share) {
    const std::vector<QByteArray> blocks = cutIntoBlocks(firmware, kFirmwareBlockBytes);
    // When the start command is refused, the loop is passed over but the end command below still
    // goes out.
    bool ok = p.SendBlockCommand(address, frames::FirmwareStart, p.timing().blockAnswerMs).accepted;
    bool stopped = false;
    for (int i = 0; ok && i < int(blocks.size()); ++i) {
        if (isCancelled(cancel)) {
            stopped = true;
            break;
        }
        // Firmware fills the first half of a row's share. With two rows h is 25, so block 1 of 4
        // in the second row shows 6 + 50 = 56.
        reportProgress(p, int(double(share.h) / double(blocks.size()) * (i + 1)) + 2 * share.h * share.r);
        ok = sendBlock(p, firmwareBlockFrame(address, i, blocks[size_t(i)]), frames::FirmwareBlock);
    }
    p.SendBlockCommand(address, frames::FirmwareEnd, p.timing().blockAnswerMs);  // in every case
    // Cancellation is tested before failure, because a block cut short by it also leaves ok false
    // and would be reported as a firmware failure.
    if (stopped || isCancelled(cancel))
        return Ending::Cancelled;
    if (!ok) {
        reportProgress(p, 100);
        return Ending::FirmwareFailed;
    }
    p.clock().sleepMs(p.timing().afterFirmwareMs);
    return std::nullopt;
}

// One cross's animations, each installed on the PC before it is sent. How
// it ended when they did not all load; nothing when they did.
std::optional<Ending> loadAnimations(Protocol& p, const CancelToken* cancel, const CrossUpload& row,
                                     const QByteArray& address, int animationCount,
                                     const AnimationInstaller& beforeAnimation, Share share, QString* error) {
    // At least 1, since it is a divisor below.
    const int shares = qMax(1, animationCount);
    int done = 0;
    for (const AnimationUpload& a : row.animations) {
        if (isCancelled(cancel))
            return Ending::Cancelled;
        // The installer is optional. When it refuses, no block of this animation is sent and the
        // cross's remaining animations are dropped.
        if (beforeAnimation && !beforeAnimation(row, a, error)) {
            reportProgress(p, 100);
            return Ending::AnimationFailed;
        }
        ++done;
        const std::vector<QByteArray> blocks = cutIntoBlocks(a.file, kAnimationBlockBytes);
        for (int i = 0; i < int(blocks.size()); ++i) {
            // Animations fill the second half of the row's share, hence the odd multiple of h. For
            // a single row and one animation, block 1 of 4 shows 12 + 50 = 62.
            reportProgress(p, int(double(share.h) / double(shares * int(blocks.size())) * done * (i + 1)) +
                                  (2 * share.r + 1) * share.h);
            const QByteArray frame = animationBlockFrame(address, a.number, a.staticFrame, a.mirrorId,
                                                         quint32(a.file.size()), i, blocks[size_t(i)]);
            if (!sendBlock(p, frame, frames::AnimationBlock)) {
                reportProgress(p, 100);
                return isCancelled(cancel) ? Ending::Cancelled : Ending::AnimationFailed;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// Rows are loaded one after another, firmware before animations. The first row that fails or is
// cancelled ends the whole load, and later rows are not tried.
LoadResult load(Protocol& p, const CancelToken* cancel, const std::vector<CrossUpload>& rows,
                int animationCount, const AnimationInstaller& beforeAnimation) {
    LoadResult result;
    reportProgress(p, 0);
    // Also keeps the division by n below from meeting zero.
    if (rows.empty())
        return result;
    const int n = int(rows.size());
    const int h = (100 / n) / 2;
    for (int r = 0; r < n; ++r) {
        const CrossUpload& row = rows[size_t(r)];
        if (row.currentLabel.isEmpty())
            result.unread << row.serial;
        // A row is skipped when either label is empty or the new one is lower; equal labels still
        // load.
        if (row.currentLabel.isEmpty() || row.newLabel.isEmpty() ||
            labelNumber(row.newLabel) < labelNumber(row.currentLabel)) {
            reportProgress(p, (r + 2) * h);
            continue;
        }
        const QByteArray address = upgradeAddress(row.serial);
        // Only the image made for the cross's style is ever sent.
        std::optional<Ending> stopped;
        // Without a firmware image the row goes straight to its animations.
        if (!row.firmware.isEmpty())
            stopped = loadFirmware(p, cancel, address, row.firmware, {h, r});
        if (!stopped)
            stopped = loadAnimations(p, cancel, row, address, animationCount, beforeAnimation, {h, r},
                                     &result.error);
        if (stopped) {
            result.ending = *stopped;
            result.failedSerial = row.serial;
            return result;
        }
        p.clock().sleepMs(p.timing().afterAnimationsMs);
        reportProgress(p, 100);
        ++result.upgraded;
    }
    // One upgraded cross is enough for Complete, even if others were skipped. Otherwise an unread
    // version outranks Latest, which is left for when every row had a current label.
    result.ending = result.upgraded > 0        ? Ending::Complete
                    : !result.unread.isEmpty() ? Ending::NoVersion
                                               : Ending::Latest;
    if (result.ending == Ending::NoVersion)
        result.failedSerial = result.unread.first();
    return result;
}

}  // namespace lc::upgrade
