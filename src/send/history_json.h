// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "send/send_plan.h"

#include <QByteArray>
#include <cstdio>

namespace lc {

// One history record as `ledcrossctl history list` prints it: its number,
// kind, time, name, crosses and how the send ended, cross by cross. The
// bytes are those QJsonDocument::Indented writes for that object (keys in
// order, four spaces a level, strings escaped alike), written straight
// into `out` at `depth` levels of indentation: a long history is listed
// without building a document per record.
void appendHistoryRecordJson(QByteArray& out, const HistoryEntry& entry, int depth);

// The whole history, newest first, as one indented JSON array of those
// records, written to `out` as it is read: never held whole. A second
// thread writes what the calling one has read and turned into JSON.
enum class HistoryJsonResult {
    Written,
    ReadFailed,   // the store's error() says why; the array is left open
    WriteFailed,  // `out` took not all of it
};
HistoryJsonResult writeHistoryJson(const HistoryStore& store, std::FILE* out);

}  // namespace lc
