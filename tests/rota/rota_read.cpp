// SPDX-License-Identifier: GPL-3.0-or-later
// Reads calendars as the rota does, at a given instant and time zone, and
// prints one JSON line per file and instant: for comparing the reading with
// another reader over many calendars (tools/rota_compare.py), by hand.
//
//   rota_read ZONE FILE INSTANT...     (INSTANT: 2027-01-04T12:00:00Z)

#include "rota/rota.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: rota_read ZONE FILE INSTANT...\n");
        return 2;
    }
    const QTimeZone zone(args[1].toUtf8());
    for (qsizetype i = 3; i < args.size(); ++i) {
        const QDateTime now = QDateTime::fromString(args[i], Qt::ISODate);
        lc::rota::Reading r;
        QString error;
        QJsonObject line{{"file", args[2]}, {"now", args[i]}};
        if (lc::rota::readCalendarFile(args[2], now, zone, &r, &error)) {
            QJsonArray periods;
            for (const lc::rota::Period& p : r.next)
                periods.append(lc::rota::periodText(p));
            line["periods"] = periods;
            line["notes"] = QJsonArray::fromStringList(r.notes);
        } else {
            line["error"] = error;
        }
        std::printf("%s\n", QJsonDocument(line).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
    }
    return 0;
}
