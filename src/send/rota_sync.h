// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/history_store.h"
#include "schedule/special_days.h"

#include <QStringList>
#include <vector>

namespace lc {

// Which crosses already hold these special periods, by the history: a
// cross holds them when the newest on-duty program send that went to it was
// accepted whole by it and carried the same periods. A cross the history
// does not know, or whose last on-duty send it did not accept whole (or
// that left no outcome), is taken as not holding them: it gets them again.
// False with *error when the history cannot be read.
bool crossesHolding(const HistoryStore& store, const QStringList& serials,
                    const std::vector<SpecialDays::Period>& periods, QStringList* holding, QString* error);

}  // namespace lc
