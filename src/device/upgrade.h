// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/protocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

namespace lc::upgrade {

// Firmware and animations go to a cross in blocks over the block protocol:
// 0xE1 opens a firmware upload, 0xE2 carries its blocks of 1020 bytes, 0xE3
// ends it (always, even after a failure); 0xE7 carries an animation's
// blocks of 1006 bytes. Each block has three attempts of Timing::blockAnswerMs.
inline constexpr int kFirmwareBlockBytes = 1020;
inline constexpr int kAnimationBlockBytes = 1006;
inline constexpr int kBlockAttempts = 3;

// A file cut into upload blocks; the last holds the rest (a full block when
// the size is a multiple).
std::vector<QByteArray> cutIntoBlocks(const QByteArray& file, int blockSize);
// The version a firmware image carries in its bytes 4 to 7 (zeros when shorter).
std::array<uint8_t, 4> imageVersionBytes(const QByteArray& image);
double imageVersion(const QByteArray& image);
// The number a version label reads as, to compare two labels: the dots
// dropped and the space read as the decimal point ("5.0.53 150101" →
// 5053.150101, "1.1" → 11).
double labelNumber(const QString& label);
// How an upgrade addresses a cross: its serial with GB2 read as GB0 and GB3 as GB1.
QByteArray upgradeAddress(const QString& serial);

// The block frames of an upload.
QByteArray firmwareBlockFrame(const QByteArray& address, int index, const QByteArray& data);
QByteArray animationBlockFrame(const QByteArray& address, int number, int staticFrame, int mirrorId,
                               quint32 totalSize, int index, const QByteArray& data);

// One animation for one cross: its number, file and settings.
struct AnimationUpload {
    int number = 0;
    QString folderName;   // the package folder's name (its number as written there)
    QString styleFolder;  // where its file, settings and clips are
    QByteArray file;
    int staticFrame = 3;
    int mirrorId = 126;
};

// One row of the upgrade window: a listed cross, the version it runs and
// the version the package brings.
struct CrossUpload {
    QString serial;
    QString currentLabel;  // empty when the cross did not answer
    QString newLabel;      // empty before a package is chosen
    QByteArray firmware;   // the image for its style; empty when the package has none
    std::vector<AnimationUpload> animations;
};

// How "LOAD" ended.
enum class Ending {
    Complete,         // at least one cross upgraded
    Latest,           // no cross needed it: every version was read
    NoVersion,        // no cross upgraded, and the version of one could not be read
    FirmwareFailed,   // 0xE1 refused or a block refused three times
    AnimationFailed,  // an animation block refused three times
    Cancelled,        // stopped by the operator after a block
};

struct LoadResult {
    Ending ending = Ending::Latest;
    int upgraded = 0;
    QString failedSerial;
    QString error;  // why an animation could not be installed on the PC
    // Crosses whose version could not be read: they are never called up to date.
    QStringList unread;
};

// Installs an animation on the PC before its blocks go out; false, with
// *error, stops "LOAD" as a failed animation.
using AnimationInstaller = std::function<bool(const CrossUpload&, const AnimationUpload&, QString* error)>;

// "LOAD": every row with both versions is upgraded unless the package is
// older (equal versions are upgraded); a row whose version was not read is
// not upgraded and is named in `unread`. Progress goes to the reporter as the
// window's progress bar values; `animationCount` is the number of animation
// folders in the package (the progress shares). `beforeAnimation` runs for
// each animation before its blocks go out (it installs the animation on the
// PC). A cancel stops after the current block; 0xE3 still goes out. The
// pauses after the firmware and after the animations are the protocol's
// timing (5000 and 7000 ms).
LoadResult load(Protocol& protocol, const CancelToken* cancel, const std::vector<CrossUpload>& rows,
                int animationCount, const AnimationInstaller& beforeAnimation);

}  // namespace lc::upgrade
