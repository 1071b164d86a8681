#pragma once

#include <QByteArray>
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

// Writes `bytes` as the new content of `path` through a temporary file in
// the target's folder.
bool writeFileReplacing(const QString& path, const QByteArray& bytes, QString* error);

}  // namespace lc
