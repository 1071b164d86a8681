// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "signing/package_signature.h"

#include <QString>
#include <optional>

namespace lc {

// What the program files of an unpacked package folder must match: the
// list its signature holds, read again and verified (a trusted key, or
// any key when allowUnsigned). Without a signature there is nothing to
// match, and that is accepted only when allowUnsigned. False, with
// *error, when the program must not be updated from this package.
bool programFilesOrigin(const QString& packageFolder, const signing::KeyRing& trusted, bool allowUnsigned,
                        std::optional<signing::Manifest>* signedList, QString* error);

// True when a system package manager installed the program (its package
// installs this marker): such files are never replaced by the updater.
bool installedByPackageManager(const QString& programFolder);
// Where the marker is, relative to the program folder.
inline constexpr const char* kPackageManagerMarker = "../lib/ledcross/package-managed";

}  // namespace lc
