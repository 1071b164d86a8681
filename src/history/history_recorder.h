// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "history/history_store.h"
#include "program/program_item.h"
#include "schedule/brightness.h"

#include <QStringList>
#include <functional>

namespace lc {

// What one send leaves in the history.
struct SendToRecord {
    SendKind sendKind = SendKind::Program;
    ProgramKind programKind = ProgramKind::Normal;
    QStringList targets;
    bool synchronised = false;
    QString weeklySnapshot;   // the opening-hours dialog's last closed snapshot
    QString specialSnapshot;  // the special-days dialog's last closed snapshot
    Brightness brightness;    // the quick dialog's last closed brightness
    QString name;             // record name: ProgramName / ProgramCName or the window's caption
    QDateTime now;
    // Every step the send will make, as not ended yet: kept with the
    // record, each row then takes its step's result as the step ends.
    std::vector<HistoryStore::OutcomeRow> steps;
};

// The history kind of a send: clock 0, brightness 1, hours 2, program 4 or 5.
int historyKind(SendKind sendKind, ProgramKind programKind);

// Records a send before any byte goes out: the List row and its details;
// for a program send also a copy of the program as temp/<Bianhao>.db
// (written by saveCopy). The copy is written before the record is kept: a
// copy that cannot be written leaves no record. Returns the Bianhao, or -1
// with *error set.
qint64 recordSend(HistoryStore& store, const SendToRecord& send, const QString& homeRoot,
                  const std::function<bool(const QString& path, QString* error)>& saveCopy, QString* error);

// What restoring a record brings back.
struct RestorePlan {
    qint64 bianhao = 0;
    int kind = -1;
    std::vector<HistoryStore::SnRow> sn;
    QString synTime;
    bool hasBright = false;
    HistoryStore::BrightRow bright;
    QString weekly;
    QString special;
    QString programPath;
    QStringList serials() const;
};
RestorePlan planRestore(const HistoryStore& store, const HistoryStore::Row& row);

// A restored brightness goes into the settings through the settings image:
// every key of [time] and [bright] is rewritten.
bool restoreBrightness(const QString& settingsPath, bool onDuty, int level, int mode);

}  // namespace lc
