// SPDX-License-Identifier: GPL-3.0-or-later
#include "send/rota_sync.h"

#include "send/send_plan.h"

#include <QHash>

namespace lc {

namespace {

// Works out from the history which crosses already hold the given special periods: one walk keeps,
// per serial, the first on-duty program row it meets, then each accepted record's snapshot is
// decoded and compared.
const int kOnDutyProgram = historyKind(SendKind::Program, ProgramKind::OnDuty);

}  // namespace

bool crossesHolding(const HistoryStore& store, const QStringList& serials,
                    const std::vector<SpecialDays::Period>& periods, QStringList* holding, QString* error) {
    // The newest on-duty send of each cross, and whether the cross took it whole.
    struct Last {
        qint64 record = -1;
        bool accepted = false;
    };
    QHash<QString, Last> last;
    const bool read = store.walk([&](const HistoryStore::Row& row, const std::vector<HistoryStore::SnRow>& sn,
                                     const SendResult& result) {
        if (row.ID != kOnDutyProgram || last.size() == serials.size())
            return;
        for (const HistoryStore::SnRow& s : sn) {
            // The first row met for a serial stands and later ones are passed over, so the walk
            // has to deliver the newest first.
            if (!serials.contains(s.Sn) || last.contains(s.Sn))
                continue;
            last.insert(s.Sn, {row.Bianhao, result.accepted(s.Sn)});
        }
    });
    if (!read) {
        *error = store.error();
        return false;
    }
    holding->clear();
    for (const QString& serial : serials) {
        // A serial the walk never met gets a default Last, whose accepted is false.
        const Last l = last.value(serial);
        if (!l.accepted)
            continue;
        SpecialDays sent;
        if (sent.loadSnapshot(store.specialTimePeriod(l.record)) && sent.periods() == periods)
            holding->append(serial);
    }
    return true;
}

}  // namespace lc
