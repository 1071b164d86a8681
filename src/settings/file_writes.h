// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileDevice>
#include <QString>

namespace lc {

// Files the program replaces whole (settings, language and cross files,
// program files, history copies) are written to a temporary file beside
// their target and renamed over it, so a failed write never leaves half a
// file. A symbolic link is followed to the file it names, and only a
// regular file is ever replaced: a device, a FIFO or a folder is refused.

// The file a write to `path` replaces: `path` itself, or where its chain of
// symbolic links ends. Empty, with *error saying why, when that is not a
// regular file (a missing file is fine: it will be created).
QString writeTarget(const QString& path, QString* error);

// Checks that an existing `path` is a regular file (after links); true for
// a missing one. For files opened in place, such as databases.
bool isRegularOrMissing(const QString& path, QString* error);

// Creates `path`, which must not exist yet, as a file only its owner may
// open, and opens it for writing: mode 0600 on Unix; on Windows an access
// list of its owner and the system alone, that takes nothing over from the
// folder (whatever the folder lets others do), given when it is made.
// False with why in *error (without the path).
bool createPrivate(QFile& file, const QString& path, QString* error);

// Where an existing path leads once the file system has followed every
// link on the way (symbolic links, and on Windows junctions and every
// other reparse point), with / between names; empty when it leads nowhere.
QString resolvedPath(const QString& path);

// Opens an existing file for reading only when it is a regular file (after
// links): a FIFO or a device is refused without blocking on it. False, with
// *error naming the path and why, otherwise.
bool openRegularForReading(QFile& file, const QString& path, QString* error);

// Writes `bytes` as the new content of `path` through a temporary file in
// the target's folder: written, flushed and synced to the disk, each step
// checked, then renamed over the target. On any failure the old file stays
// byte for byte and *error says why.
// Durability::Flushed skips the sync, for working files the program makes
// again (text bitmaps).
enum class Durability { Synced, Flushed };
bool writeFileReplacing(const QString& path, const QByteArray& bytes, QString* error,
                        Durability durability = Durability::Synced);

// Removes a folder and what it holds. A link is removed itself, never
// followed: neither `path` nor anything inside it leads the removal out.
bool removeTree(const QString& path);

// Renames `from` over `to` in one step, replacing a file already there (on
// Windows too, where a plain rename refuses to); false, with *error saying
// why, when that fails.
bool replaceFile(const QString& from, const QString& to, QString* error = nullptr);

// Pushes a written file (by its handle, open for writing) to the disk; false
// when that fails.
bool syncToDisk(int handle);
// Why writing `file` failed: its own error, else the system's last one (a
// sync that failed, which the file object does not see). Ask at once.
QString writeFailure(const QFileDevice& file);
// Pushes a folder's entries (a rename into it) to the disk.
void syncFolder(const QString& folder);
// Pushes everything written to the file system that holds `folder` to the
// disk at once: for many new files, one wait instead of one per file.
bool syncFileSystemOf(const QString& folder);

}  // namespace lc
