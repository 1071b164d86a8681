// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A history as a chain's pharmacy builds it over the years: program sends
// to two crosses, 26 steps each (master, clock, brightness, the three
// period steps and six items per cross, then the closing start), most taken
// whole, some refused, stopped or cut off. Written with SQLite alone, in the
// layout the history had before it kept one result per cross, so that the
// program opening it upgrades it as it would a pharmacy's file. Made once
// per size and kept beside the benchmark (a few seconds to write 200 000).

#include <sqlite3.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

namespace lc::bench {

namespace detail {

inline bool run(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

struct Insert {
    Insert(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &q, nullptr); }
    ~Insert() { sqlite3_finalize(q); }
    Insert& operator()(int i, sqlite3_int64 v) {
        sqlite3_bind_int64(q, i, v);
        return *this;
    }
    Insert& operator()(int i, const char* text) {
        sqlite3_bind_text(q, i, text, -1, SQLITE_TRANSIENT);
        return *this;
    }
    bool done() {
        const bool ok = sqlite3_step(q) == SQLITE_DONE;
        sqlite3_reset(q);
        return ok;
    }
    sqlite3_stmt* q = nullptr;
};

inline bool writeProgramSends(const QString& path, int records) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    const char* const schema[] = {
        "CREATE TABLE List (Bianhao INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Datatime TEXT, Name TEXT)",
        "CREATE TABLE Bright (ID INTEGER, Bright INTEGER, Brightauto INTEGER, Name TEXT)",
        "CREATE TABLE Bright2 (ID INTEGER, Bright INTEGER, Brightauto INTEGER)",
        "CREATE TABLE NormalTimePeriod (ID INTEGER, time1 TEXT)",
        "CREATE TABLE SpecialTimePeriod (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, time1 TEXT)",
        "CREATE TABLE Program (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Path TEXT)",
        "CREATE TABLE Sn (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT, SnSelect INTEGER, "
        "Master INTEGER)",
        "CREATE TABLE SYNtime (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Datatimes TEXT)",
        "CREATE TABLE Outcome (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT, Step TEXT, Item "
        "INTEGER, "
        "Result TEXT, Answer INTEGER, Expected INTEGER, Detail TEXT)",
        "CREATE TABLE CrossVersion (No INTEGER PRIMARY KEY AUTOINCREMENT, Sn TEXT, Datatime TEXT, Version "
        "TEXT)",
        "CREATE INDEX BrightByID ON Bright (ID)",
        "CREATE INDEX Bright2ByID ON Bright2 (ID)",
        "CREATE INDEX NormalTimePeriodByID ON NormalTimePeriod (ID)",
        "CREATE INDEX SpecialTimePeriodByID ON SpecialTimePeriod (ID)",
        "CREATE INDEX ProgramByID ON Program (ID)",
        "CREATE INDEX SnByID ON Sn (ID)",
        "CREATE INDEX SYNtimeByID ON SYNtime (ID)",
        "CREATE INDEX OutcomeByID ON Outcome (ID)",
    };
    bool ok = run(db, "PRAGMA journal_mode=OFF") && run(db, "PRAGMA synchronous=OFF") && run(db, "BEGIN");
    for (const char* s : schema)
        ok = ok && run(db, s);
    {
        Insert list(db, "insert into List (ID,Datatime,Name) VALUES(4,?,?)");
        Insert hours(db, "insert into NormalTimePeriod (ID,time1) VALUES(?,?)");
        Insert bright(db, "insert into Bright (ID,Bright,Brightauto) VALUES(?,2,1)");
        Insert sn(db, "insert into Sn (ID,Sn,SnSelect,Master) VALUES(?,?,-1,0)");
        Insert syn(db, "insert into SYNtime (ID,Datatimes) VALUES(?,?)");
        Insert program(db, "insert into Program (ID,Path) VALUES(?,?)");
        Insert outcome(
            db,
            "insert into Outcome (ID,Sn,Step,Item,Result,Answer,Expected,Detail) VALUES(?,?,?,?,?,?,?,?)");
        const std::string week(128, '0');
        const char* const crosses[] = {"LD010-0006", "HD110-0042"};
        for (sqlite3_int64 b = 1; ok && b <= records; ++b) {
            const qint64 minutes = b * 37;
            const std::string when = QStringLiteral("20%1-%2-%3 %4:%5:00")
                                         .arg(10 + (minutes / 525600) % 90, 2, 10, QLatin1Char('0'))
                                         .arg(1 + (minutes / 43800) % 12, 2, 10, QLatin1Char('0'))
                                         .arg(1 + (minutes / 1440) % 28, 2, 10, QLatin1Char('0'))
                                         .arg((minutes / 60) % 24, 2, 10, QLatin1Char('0'))
                                         .arg(minutes % 60, 2, 10, QLatin1Char('0'))
                                         .toStdString();
            ok = ok && list(1, when.c_str())(2, "Programme normal").done();
            ok = ok && hours(1, b)(2, week.c_str()).done() && bright(1, b).done();
            for (const char* c : crosses)
                ok = ok && sn(1, b)(2, c).done();
            ok = ok && syn(1, b)(2, when.c_str()).done();
            ok = ok && program(1, b)(2, ("/home/pharmacie/temp/" + std::to_string(b) + ".db").c_str()).done();
            // Most sends taken whole; every 20th refused at an item of the
            // second cross, every 33rd stopped at the first cross's second
            // item, every 50th cut off at the second cross's fifth item.
            const bool refused = b % 20 == 0, stopped = b % 33 == 0, cut = b % 50 == 0;
            bool after = false;  // past the stop or the cut
            auto step = [&](const char* cross, const char* kind, int item) {
                const bool second = cross == crosses[1];
                const char* result = "accepted";
                const char* detail = "";
                int answer = 0xAA, expected = 0xAA;
                if (stopped && !second && item == 2 && std::string(kind) == "item") {
                    result = "cancelled";
                    after = true;
                } else if (stopped && after) {
                    result = "skipped";
                } else if (cut && second && item == 5 && std::string(kind) == "item") {
                    result = "unfinished";
                    after = true;
                } else if (cut && after) {
                    result = "unfinished";
                } else if (refused && second && item == 4) {
                    result = "refused";
                    answer = 0x15;
                    expected = 0x3C;
                }
                ok = ok &&
                     outcome(1, b)(2, cross)(3, kind)(4, item)(5, result)(6, answer)(7, expected)(8, detail)
                         .done();
            };
            for (const char* c : crosses)
                step(c, "master", 0);
            for (const char* c : crosses) {
                for (const char* kind : {"clock", "brightness", "hours", "switch-off", "switch-on"})
                    step(c, kind, 0);
                for (int item = 1; item <= 6; ++item)
                    step(c, "item", item);
            }
            for (const char* c : crosses)
                step(c, "start-display", 0);
        }
    }
    ok = ok && run(db, "COMMIT");
    sqlite3_close(db);
    return ok;
}

}  // namespace detail

// A data home whose history.db holds `records` program sends: in the
// layout of before (`older`), or that file opened once by `openOnce` (this
// program upgrading it in place); made when missing. Empty when it cannot
// be written.
template <typename Open>
QString programSendHome(int records, bool older, Open openOnce) {
    const QString cache = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-cache/");
    const QString old = cache + QStringLiteral("older-%1").arg(records);
    if (!QFile::exists(old + QStringLiteral("/history.db"))) {
        const QString part = old + QStringLiteral(".part");
        QDir(part).removeRecursively();
        if (!QDir().mkpath(part) ||
            !detail::writeProgramSends(part + QStringLiteral("/history.db"), records) ||
            !QDir().rename(part, old))
            return {};
    }
    if (older)
        return old;
    const QString home = cache + QStringLiteral("home-%1").arg(records);
    if (!QFile::exists(home + QStringLiteral("/history.db"))) {
        const QString part = home + QStringLiteral(".part");
        QDir(part).removeRecursively();
        if (!QDir().mkpath(part) ||
            !QFile::copy(old + QStringLiteral("/history.db"), part + QStringLiteral("/history.db")) ||
            !openOnce(part + QStringLiteral("/history.db")) || !QDir().rename(part, home))
            return {};
    }
    return home;
}

}  // namespace lc::bench
