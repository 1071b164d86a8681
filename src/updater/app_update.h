// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "signing/program_origin.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lc {

// Replaces the program's files with those of an upgrade package's app/
// folder, so that a stop at any moment (a crash, a kill, a power cut) leaves
// the old program or the new one, complete, once recoverUpdate() has run:
//
//  1. a journal in the program folder lists what replaces what, and the
//     folders the update makes;
//  2. every new file is written beside its target under a temporary name,
//     flushed to the disk, with the package's executable bits;
//  3. the journal says "swap"; each old file is kept under a backup name (a
//     second link to it: the target is never missing) and the new one is
//     renamed over the target, one atomic rename per file;
//  4. the program's executables are checked; the journal says "done"; the
//     backups, then the journal, are removed.
//
// Any failure puts every old file back and removes what the update made.
// Names come from the package folder (checked when it was unpacked); only
// regular files are copied, links are skipped. With `signedList` (the
// package's signed manifest), every staged file must be the app/ entry it
// lists, and every app/ file it lists must be there, or nothing is swapped.
// `done` lists the files replaced.
bool applyUpdate(const QString& packageAppFolder, const QString& programFolder, QStringList* done,
                 QString* error, const signing::Manifest* signedList = nullptr);

// What a start finds and does when an update was stopped midway.
// Busy: an update is running now (it holds the lock).
enum class Recovery { Nothing, RolledBack, Finished, Failed, Busy };
// Finishes an update whose journal says "done", rolls back any other, then
// removes its leftovers and the folders it made. Safe to run again after a
// stop during the recovery itself.
Recovery recoverUpdate(const QString& programFolder, QString* error = nullptr);

// The updater that updates the program in `programFolder`: beside the
// program (a build tree, a portable install, Windows), else where the
// package installs it, as an internal helper: ../lib/ledcross/. Named as
// the system names programs (ledcross-updater.exe on Windows).
QString updaterFor(const QString& programFolder);

// The journal's name in the program folder.
inline constexpr const char* kUpdateJournal = ".ledcross-update.journal";

}  // namespace lc
