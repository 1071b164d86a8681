#pragma once

#include <QString>
#include <QStringList>

namespace lc {

// Replaces the program's files with those of an upgrade package's app/
// folder: every new file is first written beside its target under a
// temporary name; only when all are written are the old files moved aside
// and the new ones renamed into place; if any step fails, every old file
// is put back and the temporary files are removed. Names come from the
// package folder (checked when it was unpacked); only regular files are
// copied, links are skipped. `done` lists the files replaced.
bool applyUpdate(const QString& packageAppFolder, const QString& programFolder, QStringList* done, QString* error);

}  // namespace lc
