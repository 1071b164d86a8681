// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "sim/virtual_cross.h"

#include <QByteArray>
#include <QString>

namespace lc {

// The record of the virtual crosses, kept in a folder: crosses.dat (all
// they hold, read back by loadVirtualCross), state.json (the same as JSON,
// for people and scripts) and one PNG per text picture a cross holds
// (<serial>_item<n>.png). Each file is replaced whole, so a reader never
// sees one half written; crosses.dat is written last and synced to the
// disk, so a write cut short leaves the record as it was.

// Everything the crosses hold, and back (false, nothing changed, when the
// bytes are not such a record).
QByteArray encodeCrosses(const Crosses& crosses);
bool decodeCrosses(const QByteArray& bytes, Crosses* crosses);
QByteArray saveCrosses(const VirtualCross& cross);
bool restoreCrosses(VirtualCross& cross, const QByteArray& bytes);

// What the pictures of a folder were last written from, so that the next
// write replaces only the pictures that changed.
using WrittenCrosses = Crosses;

// Writes the record of every cross into a folder. Without `written` every
// picture is written; with it only those that differ from it (and it
// becomes what was written).
bool dumpVirtualCross(const VirtualCross& cross, const QString& folder, qint64 wireTimeMs = -1,
                      WrittenCrosses* written = nullptr);
// What the crosses held when the folder was last written, as a cross keeps
// its program, clock and settings between two runs. True when there was
// nothing to read; false, with *error, when the file cannot be used (the
// crosses then stay as they are).
bool loadVirtualCross(VirtualCross& cross, const QString& folder, QString* error = nullptr);
// Writes what the crosses of this process received into the folder, merged
// with what other processes (the window, another ledcrossctl) wrote there
// since it was read: under the folder's lock the record is read again, the
// crosses this process changed since its last keep take their state from
// it, the others stay as the record has them, and the crosses of this
// process become the merged record. Only the pictures of the crosses this
// process changed are written, and of those only the ones that changed.
bool keepVirtualCross(VirtualCross& cross, const QString& folder);

}  // namespace lc
