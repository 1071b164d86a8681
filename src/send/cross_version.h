// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "device/commands.h"
#include "i18n/words.h"
#include "settings/data_home.h"

#include <QString>

namespace lc {

class Protocol;

// A cross's version as read for the window and ledcrossctl alike.
struct CrossVersion {
    commands::VersionReply reply;
    QString label;  // "5.0.53 150101", "1.1", …; empty when no version was read
    // Why no version was read (VersionNotAnswered, VersionNoneInAnswer);
    // empty when one was.
    Said missing;
    // The version was read but the history could not keep it
    // (VersionNotKept, with the cross and the history's reason).
    Said notKept;

    bool read() const { return !label.isEmpty(); }
};

// Asks the cross at `address` (its serial, or the address an upgrade uses
// for it) for its version; a version read is kept in the home's history
// under `serial`, for the state of each cross.
CrossVersion readCrossVersion(Protocol& p, const DataHome& home, const QString& serial,
                              const QByteArray& address);

}  // namespace lc
