// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a listing must say of a recorded send, worked out here from the
// send's step rows read with plain SQL, apart from the program's own
// reading of them: for each cross, its first step not accepted (or that it
// took every step) and whether it holds part of the program; for the send,
// accepted, stopped, unfinished or failed.

#include "history/send_result.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QUuid>
#include <QVariant>

namespace lc::test {

// One line per send: "SERIAL step ITEM result [partial]; … => RESULT".
inline QString expectedListing(const QString& historyPath, qint64 record) {
    struct Cross {
        QString serial, first;
        bool items = false, someItem = false, allItems = true;
    };
    std::vector<Cross> crosses;
    bool anyFailed = false, anyCancelled = false, anyUnfinished = false, anyOther = false;
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(historyPath);
        db.open();
        QSqlQuery q(db);
        q.prepare(
            QStringLiteral("select Sn, Step, Item, Result, Detail from Outcome where ID = ? order by No"));
        q.addBindValue(record);
        q.exec();
        while (q.next()) {
            const QString serial = q.value(0).toString(), step = q.value(1).toString(),
                          result = q.value(3).toString();
            auto c = std::find_if(crosses.begin(), crosses.end(),
                                  [&](const Cross& x) { return x.serial == serial; });
            if (c == crosses.end())
                c = crosses.insert(crosses.end(), Cross{serial, {}});
            const bool accepted = result == QLatin1String("accepted");
            if (!accepted) {
                anyFailed = true;
                anyCancelled = anyCancelled || result == QLatin1String("cancelled");
                anyUnfinished = anyUnfinished || result == QLatin1String("unfinished");
                anyOther = anyOther || result != QLatin1String("unfinished");
                if (c->first.isEmpty())
                    c->first = QStringLiteral("%1 %2 %3").arg(step, q.value(2).toString(), result);
            }
            if (step == QLatin1String("item")) {
                c->items = true;
                c->someItem = c->someItem || accepted ||
                              (result == QLatin1String("cancelled") &&
                               q.value(4).toString() == QLatin1String("in-flight"));
                c->allItems = c->allItems && accepted;
            }
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (crosses.empty())
        return QStringLiteral("=> unknown");
    QStringList parts;
    for (const Cross& c : crosses)
        parts << c.serial + QLatin1Char(' ') + (c.first.isEmpty() ? QStringLiteral("accepted") : c.first) +
                     (c.items && c.someItem && !c.allItems ? QStringLiteral(" partial") : QString());
    const char* result = !anyFailed                   ? "accepted"
                         : anyCancelled               ? "stopped"
                         : anyUnfinished && !anyOther ? "unfinished"
                                                      : "failed";
    return parts.join(QStringLiteral("; ")) + QStringLiteral(" => ") + QLatin1String(result);
}

// The same line for what the program lists.
inline QString listing(const SendResult& r) {
    if (!r.known())
        return QStringLiteral("=> unknown");
    QStringList parts;
    for (const CrossResult& c : r.crosses) {
        const StepOutcome* f = c.firstFailure ? &*c.firstFailure : nullptr;
        parts << c.serial + QLatin1Char(' ') +
                     (f ? QStringLiteral("%1 %2 %3")
                              .arg(stepCode(f->kind))
                              .arg(f->item)
                              .arg(resultCode(f->result))
                        : QStringLiteral("accepted")) +
                     (r.partialPrograms().contains(c.serial) ? QStringLiteral(" partial") : QString());
    }
    const char* result = r.allAccepted() ? "accepted"
                         : r.stopped()   ? "stopped"
                         : r.cutOff()    ? "unfinished"
                                         : "failed";
    return parts.join(QStringLiteral("; ")) + QStringLiteral(" => ") + QLatin1String(result);
}

}  // namespace lc::test
