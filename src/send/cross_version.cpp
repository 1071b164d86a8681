// SPDX-License-Identifier: GPL-3.0-or-later
#include "send/cross_version.h"

#include "device/protocol.h"
#include "history/history_store.h"

#include <QDateTime>

namespace lc {

// Asks one cross for its version, turns the number into a label together with the serial, and
// files that label in the history; a query that yields no version returns before the history is
// opened.
CrossVersion readCrossVersion(Protocol& p, const DataHome& home, const QString& serial,
                              const QByteArray& address) {
    CrossVersion v;
    v.reply = commands::queryVersion(p, address, p.timing().versionAnswerMs);
    // An answer without a version (noise, version 0) reads no version either.
    if (!v.reply.answered || v.reply.version == 0) {
        v.missing = said(v.reply.answered ? word::VersionNoneInAnswer : word::VersionNotAnswered);
        return v;
    }
    v.label = commands::versionLabel(v.reply.version, serial);
    HistoryStore store(home.filePath(HistoryStore::kFileName), HistoryStore::Check::Writing);
    // A failed write only fills notKept; the label stays set, so read() still answers true.
    if (!store.addVersion(serial, QDateTime::currentDateTime(), v.label))
        v.notKept = said(word::VersionNotKept, {serial, store.error()});
    return v;
}

}  // namespace lc
