// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/reporter.h"
#include "device/upgrade.h"
#include "signing/package_signature.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace lc::upgrade {

// An upgrade package is a ZIP archive ("*.cross") unpacked into
// UpGrade/<package name> of the data home:
//   bin/*.bin                       firmware images, one per cross style
//   AnimData/N/STYLE/N.txtbin       animation N for a style (N: 1 to 255)
//   AnimData/N/STYLE/Config.ini     its settings and names
//   AnimData/N/STYLE/flash/N.swf    (and N.gif) its preview clip, flash/Static/ its still
//   Change.ini                      [System] WillUpdate: the program itself is updated too
//   app/...                         the program files the updater installs
//   Signature.txt                   who signed the other entries (see package_signature.h)

// What an archive may hold before anything is written.
struct PackageLimits {
    int maxEntries = 4096;
    qint64 maxEntryBytes = 64LL * 1024 * 1024;
    qint64 maxTotalBytes = 256LL * 1024 * 1024;
    // Larger entries must not expand more than this from their packed size.
    int maxRatio = 100;
};

// Who may have made a package that is unpacked.
struct UnpackOptions {
    signing::KeyRing trusted;           // the keys whose signature is trusted
    bool allowUnsignedProgram = false;  // the operator accepts program files no trusted key signed
    PackageLimits limits;
    // Stops the unpacking between two pieces of an entry (nothing is
    // changed then); the share of the bytes written, 0 to 100, as it goes.
    const CancelToken* cancel = nullptr;
    std::function<void(int percent)> progress;
};

// Who made an unpacked (or refused) package.
struct PackageOrigin {
    bool checked = false;  // every entry was read and the signature checked
    signing::Verdict verdict;
    bool programFiles = false;  // it holds app/ files
    // Refused only for want of the operator's consent to unsigned program files.
    bool needsConsent() const { return checked && signing::needsConsent(verdict, programFiles); }
};

// Checks every entry of the archive (names: no absolute path, drive letter,
// control character or "..", once "\" is read as "/"; no links; nothing
// that would land outside the package folder; counts, sizes and packing
// ratios within the limits), then unpacks it into a temporary folder beside
// the package folder, checking each entry's CRC, then its signature: one
// that does not verify is refused, and program files (app/) only come from
// a trusted key unless options.allowUnsignedProgram. Only when all of it is
// there and accepted is the folder renamed to <upgradeRoot>/<name>. A
// refused package changes nothing; *error names the entry and the reason.
// *origin says who signed it (also when refused for its origin).
bool unpackPackage(const QString& packagePath, const QString& upgradeRoot, QString* folder, QString* error,
                   const UnpackOptions& options = {}, PackageOrigin* origin = nullptr);

// An animation folder of a package.
struct PackageAnimation {
    int number = 0;
    QString folderName;  // as written in the package ("07")
    QString path;        // the folder
};

// What an unpacked package holds.
struct PackageContents {
    QString folder;
    QStringList firmwareFiles;                 // bin/ files whose name holds ".BIN", sorted
    std::vector<PackageAnimation> animations;  // folders named 1 to 255
    int animationFolders = 0;                  // every folder of AnimData/ (the progress shares)
    QStringList skipped;                       // what was left out, and why
    bool willUpdate = false;
    bool hasApp = false;

    // The image of a style: the first file whose name holds the style.
    QString firmwareFor(QStringView style) const;
    // The animations made for a style (N/STYLE/N.txtbin exists), loaded.
    std::vector<AnimationUpload> animationsFor(QStringView style) const;
    // The version label the package brings a cross (empty image: version 0).
    QString newLabelFor(const QString& serial) const;
    // What "LOAD" sends each cross: its style's image and animations (read
    // once per style and shared), with the new label. The current labels
    // are the caller's.
    std::vector<CrossUpload> uploadsFor(const QStringList& serials) const;
};
PackageContents readPackage(const QString& folder);

// Who installs a package's program files (its app/ folder, when the package
// asks for it) over the program in `programFolder`: ledcross-updater once
// the program has ended, or nobody when a system package manager installed
// the program (it updates it itself); firmware and animations load anyway.
enum class ProgramUpdate { None, Updater, SystemPackageManager };
ProgramUpdate programUpdateFor(const PackageContents& package, const QString& programFolder);

// The settings and names of an animation (its Config.ini).
struct AnimationConfig {
    int staticFrame = 3;
    int mirrorId = 126;
    // The animation's names; empty where the package gives none (the
    // animation is then named by its own number).
    QString english;
    QString francais;
    QString italiano;
    QString nederlands;
};
AnimationConfig readAnimationConfig(const QString& configIni);

// The animation's place on the PC: its names in the four language files,
// its number in [AnimationList] LDList (a plain text test, as stored lists
// rely on: "7" is not added where "17" is listed), the product title
// "TERNO " + the new version label, and its preview clips in video/ and
// video/Ani_Static/ (a .gif beside a .swf is copied too: it is what the
// preview plays).
// False, with *error, when a file could not be written.
bool installAnimation(const QString& homeRoot, const AnimationUpload& animation, const QString& newLabel,
                      QString* error = nullptr);

// The PC side of "LOAD" (load's beforeAnimation): each animation number is
// installed once, however many crosses take it.
AnimationInstaller installerFor(const QString& homeRoot);

}  // namespace lc::upgrade
