#pragma once

#include "send/send_plan.h"

#include <QByteArray>

namespace lc {

// One history record as `ledcrossctl history list` prints it: its number,
// kind, time, name, crosses and how the send ended, cross by cross. The
// bytes are those QJsonDocument::Indented writes for that object (keys in
// order, four spaces a level, strings escaped alike), written straight
// into `out` at `depth` levels of indentation: a long history is listed
// without building a document per record.
void appendHistoryRecordJson(QByteArray& out, const HistoryEntry& entry, int depth);

}  // namespace lc
