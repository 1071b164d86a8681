// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_store.h"

#include "i18n/words.h"

#include "program/sqlite_statement.h"
#include "settings/file_writes.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <QVariant>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <system_error>

namespace lc {

namespace {

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS List (Bianhao INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Datatime TEXT, Name TEXT)",
    "CREATE TABLE IF NOT EXISTS Bright (ID INTEGER, Bright INTEGER, Brightauto INTEGER, Name TEXT)",
    "CREATE TABLE IF NOT EXISTS Bright2 (ID INTEGER, Bright INTEGER, Brightauto INTEGER)",
    "CREATE TABLE IF NOT EXISTS NormalTimePeriod (ID INTEGER, time1 TEXT)",
    "CREATE TABLE IF NOT EXISTS SpecialTimePeriod (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, time1 TEXT)",
    "CREATE TABLE IF NOT EXISTS Program (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Path TEXT)",
    "CREATE TABLE IF NOT EXISTS Sn (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT, SnSelect INTEGER, "
    "Master INTEGER)",
    "CREATE TABLE IF NOT EXISTS SYNtime (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Datatimes TEXT)",
    // Beside the tables above, written after a send: how each step of each
    // cross ended; and the firmware versions read from the crosses.
    "CREATE TABLE IF NOT EXISTS Outcome (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT, Step TEXT, "
    "Item INTEGER, Result TEXT, Answer INTEGER, Expected INTEGER, Detail TEXT)",
    "CREATE TABLE IF NOT EXISTS CrossVersion (No INTEGER PRIMARY KEY AUTOINCREMENT, Sn TEXT, Datatime TEXT, "
    "Version TEXT)",
};

// A record's rows are found by its number, not by reading every table whole.
// Only speed depends on them: a history that cannot take them (a read-only
// file) is read without.
const char* const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS BrightByID ON Bright (ID)",
    "CREATE INDEX IF NOT EXISTS Bright2ByID ON Bright2 (ID)",
    "CREATE INDEX IF NOT EXISTS NormalTimePeriodByID ON NormalTimePeriod (ID)",
    "CREATE INDEX IF NOT EXISTS SpecialTimePeriodByID ON SpecialTimePeriod (ID)",
    "CREATE INDEX IF NOT EXISTS ProgramByID ON Program (ID)",
    "CREATE INDEX IF NOT EXISTS SnByID ON Sn (ID)",
    "CREATE INDEX IF NOT EXISTS SYNtimeByID ON SYNtime (ID)",
    "CREATE INDEX IF NOT EXISTS OutcomeByID ON Outcome (ID)",
};

// The columns each table is written with, and how an older file's table
// that lacks one of them gets it: only the tables of this program's own
// (outcomes, versions) are ever added to; the others keep their shape.
struct Written {
    const char* table;
    std::vector<const char*> columns;
    const char* added = nullptr;  // ALTER TABLE … ADD COLUMN for the last ones, when older files lack them
};
const Written kWritten[] = {
    {"List", {"Bianhao", "ID", "Datatime", "Name"}},
    {"Bright", {"ID", "Bright", "Brightauto"}},
    {"Bright2", {"ID", "Bright", "Brightauto"}},
    {"NormalTimePeriod", {"ID", "time1"}},
    {"SpecialTimePeriod", {"ID", "time1"}},
    {"Program", {"ID", "Path"}},
    {"Sn", {"ID", "Sn", "SnSelect", "Master"}},
    {"SYNtime", {"ID", "Datatimes"}},
    {"Outcome", {"ID", "Sn", "Step", "Item", "Result", "Answer", "Expected", "Detail"}, "TEXT"},
    {"CrossVersion", {"Sn", "Datatime", "Version"}, "TEXT"},
};

// Rows are read with one RepeatedText per column: serials, steps and results
// repeat from row to row.
using ColumnTexts = std::array<RepeatedText, 9>;

HistoryStore::SnRow snRowOf(const SqliteStatement& q, ColumnTexts& t) {
    return {q.text(2, t[2]), q.integer(3) != 0, q.integer(4) != 0};
}

HistoryStore::OutcomeRow outcomeRowOf(const SqliteStatement& q, ColumnTexts& t) {
    return {q.text(2, t[2]), q.text(3, t[3]), int(q.integer(4)), q.text(5, t[5]), int(q.integer(6)),
            int(q.integer(7)), q.text(8, t[8])};
}

// True when the table's own order, newest row first, is the order of its
// records' numbers, newest first (rows are written record by record, so it
// usually is): the index alone tells, read without the rows it points to.
bool inRecordOrder(sqlite3* db, const QByteArray& table, qint64 lowest, qint64 before) {
    SqliteStatement q(db, "select rowid from " + table + " where ID >= ? and ID < ? order by ID desc, rowid desc");
    q.bind(1, lowest);
    q.bind(2, before);
    qint64 last = std::numeric_limits<qint64>::max();
    while (q.next()) {
        const qint64 rowid = q.integer(0);
        if (rowid >= last)
            return false;
        last = rowid;
    }
    return q.ok();
}

// The rows of one table's records numbered from `lowest` to below `before`,
// newest record first: read straight from SQLite, in the table's own order
// when that is the records' order (no look-up through the index row by
// row), else through the index.
QByteArray rowsStatement(sqlite3* db, const char* table, qint64 lowest, qint64 before) {
    const QByteArray t(table);
    if (inRecordOrder(db, t, lowest, before))
        return "select * from " + t + " not indexed where ID >= ? and ID < ? order by rowid desc";
    return "select * from " + t + " where ID >= ? and ID < ? order by ID desc, rowid desc";
}

// The rows of one table, newest record first, taken record by record as the
// records are listed. The caller holds one read transaction over the check
// of the table's order and the walk.
template <typename Row>
class RowsById {
public:
    // The rows of the records numbered from `lowest` to below `before`.
    RowsById(sqlite3* db, const char* table, Row (*rowOf)(const SqliteStatement&, ColumnTexts&), qint64 lowest,
             qint64 before)
        : q_(db, rowsStatement(db, table, lowest, before).constData()), rowOf_(rowOf) {
        q_.bind(1, lowest);
        q_.bind(2, before);
        more_ = q_.next();
    }
    bool ok() const { return q_.ok(); }
    QString error() const { return q_.error(); }
    // The rows of record `id` in the order written (records are asked for
    // newest first; rows of records that are not listed are passed over).
    const std::vector<Row>& take(qint64 id) {
        rows_.clear();
        while (more_ && q_.integer(1) > id)
            more_ = q_.next();
        while (more_ && q_.integer(1) == id) {
            rows_.push_back(rowOf_(q_, texts_));
            more_ = q_.next();
        }
        std::reverse(rows_.begin(), rows_.end());
        return rows_;
    }

private:
    SqliteStatement q_;
    Row (*rowOf_)(const SqliteStatement&, ColumnTexts&);
    ColumnTexts texts_;
    std::vector<Row> rows_;
    bool more_ = false;
};

}  // namespace

QString HistoryStore::fileState(const QString& path) {
    const QFileInfo file(path), journal(path + QStringLiteral("-journal"));
    if (!file.exists())
        return {};
    return QStringLiteral("%1 %2 %3 %4")
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch())
        .arg(file.metadataChangeTime().toMSecsSinceEpoch())
        .arg(journal.exists() ? journal.size() : -1);
}

HistoryStore::HistoryStore(const QString& path, Check check)
    : connection_(QStringLiteral("lc-history-") + QUuid::createUuid().toString(QUuid::Id128)) {
    // The database is opened in place: only ever a regular file.
    if (QString why; !isRegularOrMissing(path, &why)) {
        error_ = words(said(u"HistoryFile", {why}));
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    // Another program writing the history (the window and ledcrossctl share
    // it) is waited for, for a bounded time.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!db.open()) {
        error_ = db.lastError().text();
        return;
    }
    QSqlQuery q(db);
    // A page's cells are checked to lie within it as they are read: a
    // damaged page is an error, never rows read from past its end.
    q.exec(QStringLiteral("PRAGMA cell_size_check=ON"));
    for (const char* statement : kSchema) {
        if (!q.exec(QString::fromLatin1(statement))) {
            error_ = words(said(u"HistoryFileSaid", {path, q.lastError().text()}));
            return;
        }
    }
    for (const char* statement : kIndexes)
        q.exec(QString::fromLatin1(statement));
    // A file of another version that could not take a send's rows is said
    // now, before anything goes out: a column it lacks (added when the
    // table is this program's own), or one it must have filled that this
    // program does not know.
    if (check == Check::Writing) {
        if (Said why = fitShape(db); !why.isEmpty()) {
            error_ = words(said(u"HistoryOtherShape", {path}, {std::move(why)}));
            return;
        }
    }
    // A damaged file is said at once, not read as an empty or short history.
    // A reader that streams the whole history meets any damage in what it
    // reads, and stops there with an error: it does not read the file twice.
    const bool freePages = check == Check::Writing &&
                           (!q.exec(QStringLiteral("PRAGMA freelist_count")) || !q.next() || q.value(0).toLongLong() != 0);
    if ((check == Check::Whole || freePages) &&
        (!q.exec(QStringLiteral("PRAGMA quick_check(1)")) || !q.next() || q.value(0).toString() != QLatin1String("ok"))) {
        const QString why = q.lastError().isValid() ? q.lastError().text() : q.value(0).toString();
        error_ = words(said(u"HistoryDamaged", {path, why}));
        return;
    }
    ok_ = true;
}

Said HistoryStore::fitShape(QSqlDatabase& db) {
    QSqlQuery q(db);
    for (const Written& w : kWritten) {
        const QString table = QString::fromLatin1(w.table);
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            return said(u"HistoryTableUnread", {table, q.lastError().text()});
        QStringList have;
        QStringList mustFill;
        while (q.next()) {
            const QString name = q.value(1).toString();
            have << name.toLower();
            // NOT NULL, no default, not the row's own number.
            if (q.value(3).toInt() != 0 && q.value(4).isNull() && q.value(5).toInt() == 0)
                mustFill << name;
        }
        for (const char* c : w.columns) {
            const QString column = QString::fromLatin1(c);
            if (have.contains(column.toLower()))
                continue;
            if (!w.added)
                return said(u"HistoryColumnMissing", {table, column});
            if (!q.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(table, column, QLatin1String(w.added))))
                return said(u"HistoryColumnNotAdded", {table, column, q.lastError().text()});
        }
        for (const QString& column : mustFill) {
            const bool known = std::any_of(w.columns.begin(), w.columns.end(),
                                           [&](const char* c) { return column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0; });
            if (!known)
                return said(u"HistoryColumnUnknown", {table, column});
        }
    }
    return {};
}

HistoryStore::~HistoryStore() {
    {
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

bool HistoryStore::canWrite() {
    if (!ok_ || !begin())
        return false;
    const bool written = exec(QStringLiteral("insert into CrossVersion (Sn,Datatime,Version) VALUES(?,?,?)"),
                              {QString(), QString(), QString()});
    rollback();
    return written;
}

bool HistoryStore::exec(const QString& statement, const QVariantList& values) {
    if (!ok_)
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(statement);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    return true;
}

std::optional<std::vector<HistoryStore::Row>> HistoryStore::list() const {
    if (!ok_)
        return std::nullopt;
    std::vector<Row> out;
    if (walkList(std::numeric_limits<qint64>::max(), -1, [&](const Row& r) { out.push_back(r); }) < 0)
        return std::nullopt;
    return out;
}

qint64 HistoryStore::newRecord(int kind, const QString& name, const QDateTime& when) {
    // The name as the operator reads it, apostrophes and all: it is bound,
    // never part of the statement's text.
    if (!exec(QStringLiteral("insert into List (ID,Datatime,Name) VALUES(?,?,?)"),
              {kind, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), name}))
        return -1;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT last_insert_rowid()")) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

bool HistoryStore::begin() {
    if (!ok_)
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (db.transaction())
        return true;
    error_ = db.lastError().text();
    return false;
}

bool HistoryStore::commit() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (db.commit())
        return true;
    error_ = db.lastError().text();
    return false;
}

void HistoryStore::rollback() { QSqlDatabase::database(connection_, false).rollback(); }

bool HistoryStore::addNormalTimePeriod(qint64 id, const QString& time1) {
    return exec(QStringLiteral("insert into NormalTimePeriod (ID,time1) VALUES(?,?)"), {id, time1});
}

bool HistoryStore::addSpecialTimePeriod(qint64 id, const QString& time1) {
    return exec(QStringLiteral("insert into SpecialTimePeriod (ID,time1) VALUES(?,?)"), {id, time1});
}

bool HistoryStore::addBright(qint64 id, int level, int mode, bool onDuty) {
    return exec(onDuty ? QStringLiteral("insert into Bright2 (ID,Bright,Brightauto) VALUES(?,?,?)")
                       : QStringLiteral("insert into Bright (ID,Bright,Brightauto) VALUES(?,?,?)"),
                {id, level, mode});
}

bool HistoryStore::addSn(qint64 id, const QString& serial, bool select, bool master) {
    return exec(QStringLiteral("insert into Sn (ID,Sn,SnSelect,Master) VALUES(?,?,?,?)"),
                {id, serial, select ? -1 : 0, master ? -1 : 0});
}

bool HistoryStore::addSynTime(qint64 id, const QString& when) {
    return exec(QStringLiteral("insert into SYNtime (ID,Datatimes) VALUES(?,?)"), {id, when});
}

bool HistoryStore::addProgram(qint64 id, const QString& path) {
    return exec(QStringLiteral("insert into Program (ID,Path) VALUES(?,?)"), {id, path});
}

bool HistoryStore::addOutcome(qint64 id, const std::vector<OutcomeRow>& rows) {
    // Inside a group of writes already begun, the rows join it (the group's
    // owner commits or rolls back); otherwise they are a group of their own.
    const bool grouped = inTransaction(sqliteHandle(QSqlDatabase::database(connection_, false)));
    if (!grouped && !begin())
        return false;
    for (const OutcomeRow& r : rows)
        if (!exec(QStringLiteral("insert into Outcome (ID,Sn,Step,Item,Result,Answer,Expected,Detail) "
                                 "VALUES(?,?,?,?,?,?,?,?)"),
                  {id, r.Sn, r.Step, r.Item, r.Result, r.Answer, r.Expected, r.Detail})) {
            if (!grouped)
                rollback();
            return false;
        }
    return grouped || commit();
}

bool HistoryStore::setOutcomeStep(qint64 id, const OutcomeRow& r) {
    if (!ok_)
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("update Outcome set Result=?, Answer=?, Expected=?, Detail=? where No = (select No from "
                             "Outcome where ID=? and Sn=? and Step=? and Item=? and Result=? order by No limit 1)"));
    for (const QVariant& v : QVariantList{r.Result, r.Answer, r.Expected, r.Detail, id, r.Sn, r.Step, r.Item,
                                          QStringLiteral("unfinished")})
        q.addBindValue(v);
    if (!q.exec()) {
        error_ = q.lastError().text();
        return false;
    }
    if (q.numRowsAffected() > 0)
        return true;
    return addOutcome(id, {r});
}

bool HistoryStore::addVersion(const QString& serial, const QDateTime& when, const QString& version) {
    return exec(QStringLiteral("insert into CrossVersion (Sn,Datatime,Version) VALUES(?,?,?)"),
                {serial, when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), version});
}

namespace {

// Runs "select * from T where ID = ?" and calls `row` for each row.
template <class F>
void selectById(const QString& connection, const char* table, qint64 id, F row) {
    SqliteStatement q(sqliteHandle(QSqlDatabase::database(connection, false)),
                      QStringLiteral("select * from %1 where ID = ?").arg(QLatin1String(table)).toLatin1().constData());
    q.bind(1, id);
    while (q.next())
        row(q);
}

}  // namespace

std::vector<HistoryStore::SnRow> HistoryStore::sn(qint64 id) const {
    std::vector<SnRow> out;
    ColumnTexts texts;
    selectById(connection_, "Sn", id, [&](const SqliteStatement& q) { out.push_back(snRowOf(q, texts)); });
    return out;
}

bool HistoryStore::bright(qint64 id, bool onDuty, BrightRow* out) const {
    bool found = false;
    selectById(connection_, onDuty ? "Bright2" : "Bright", id, [&](const SqliteStatement& q) {
        *out = {int(q.integer(1)), int(q.integer(2))};
        found = true;
    });
    return found;
}

QString HistoryStore::normalTimePeriod(qint64 id) const {
    QString out;
    selectById(connection_, "NormalTimePeriod", id, [&](const SqliteStatement& q) { out = q.text(1); });
    return out;
}

QString HistoryStore::specialTimePeriod(qint64 id) const {
    QString out;
    selectById(connection_, "SpecialTimePeriod", id, [&](const SqliteStatement& q) { out = q.text(2); });
    return out;
}

QString HistoryStore::program(qint64 id) const {
    QString out;
    selectById(connection_, "Program", id, [&](const SqliteStatement& q) { out = q.text(2); });
    return out;
}

QString HistoryStore::synTime(qint64 id) const {
    QString out;
    selectById(connection_, "SYNtime", id, [&](const SqliteStatement& q) { out = q.text(2); });
    return out;
}

std::vector<HistoryStore::OutcomeRow> HistoryStore::outcome(qint64 id) const {
    std::vector<OutcomeRow> out;
    ColumnTexts texts;
    selectById(connection_, "Outcome", id, [&](const SqliteStatement& q) { out.push_back(outcomeRowOf(q, texts)); });
    return out;
}

bool HistoryStore::walk(const Visit& visit) const { return walkPage(std::numeric_limits<qint64>::max(), -1, visit) >= 0; }

int HistoryStore::walkPage(qint64 before, int limit, const Visit& visit) const {
    if (!ok_)
        return -1;
    sqlite3* db = sqliteHandle(QSqlDatabase::database(connection_, false));
    auto failed = [&](const QString& why) {
        error_ = words(said(u"HistoryCannotRead", {why}));
        return -1;
    };
    // The whole history streams; a page reads its records first, then only
    // the crosses and outcome rows of its own range of numbers.
    const ReadTransaction snapshot(db);
    std::vector<Row> page;
    qint64 lowest = std::numeric_limits<qint64>::min();
    if (limit >= 0) {
        if (walkList(before, limit, [&](const Row& r) { page.push_back(r); }) < 0)
            return -1;
        if (page.empty())
            return 0;
        lowest = page.back().Bianhao;
    }
    RowsById<OutcomeRow> outcome(db, "Outcome", outcomeRowOf, lowest, before);
    RowsById<SnRow> sn(db, "Sn", snRowOf, lowest, before);
    if (!sn.ok() || !outcome.ok())
        return failed(!sn.ok() ? sn.error() : outcome.error());
    int visited = 0;
    // No record is visited once a read failed, not even the one whose rows
    // it was reading: the walk ends with the error.
    auto failedSoFar = [&] { return !sn.ok() || !outcome.ok(); };
    auto one = [&](const Row& r) {
        if (failedSoFar())
            return;
        const std::vector<SnRow>& crosses = sn.take(r.Bianhao);
        const std::vector<OutcomeRow>& rows = outcome.take(r.Bianhao);
        if (failedSoFar())
            return;
        visit(r, crosses, rows);
        ++visited;
    };
    if (limit >= 0) {
        for (const Row& r : page)
            one(r);
    } else if (walkList(before, -1, one) < 0) {
        return -1;
    }
    // A page of the file that cannot be read ends the walk early: an error,
    // not a short list.
    if (!sn.ok() || !outcome.ok())
        return failed(!sn.ok() ? sn.error() : outcome.error());
    return visited;
}

int HistoryStore::walkList(qint64 before, int limit, const std::function<void(const Row&)>& visit) const {
    SqliteStatement list(sqliteHandle(QSqlDatabase::database(connection_, false)),
                         "select * from List where Bianhao < ? order by Bianhao desc limit ?");
    list.bind(1, before);
    list.bind(2, limit);
    int visited = 0;
    if (list.ok() && list.columns() >= 4)
        for (; list.next(); ++visited)
            visit(Row{list.integer(0), int(list.integer(1)), list.text(2), list.text(3)});
    // A page of the file that cannot be read ends the walk early: an error,
    // not a short list.
    if (!list.ok() || list.columns() < 4) {
        error_ = words(said(u"HistoryCannotRead", {list.ok() ? words(u"HistoryNoColumns") : list.error()}));
        return -1;
    }
    return visited;
}

std::vector<HistoryStore::VersionRow> HistoryStore::versions() const {
    std::vector<VersionRow> out;
    if (!ok_)
        return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("select Sn, Datatime, Version from CrossVersion order by No")))
        return out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

bool HistoryStore::deleteAll(const QString& tempFolder) {
    // All the records go, or none: the copies they name are removed only then.
    bool ok = begin();
    for (const char* table : {"List", "Bright", "Bright2", "NormalTimePeriod", "Sn", "SpecialTimePeriod", "SYNtime",
                              "Program", "Outcome"})
        ok = ok && exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)), {});
    if (!ok || !commit()) {
        const QString why = error_;
        rollback();
        error_ = why;
        return false;
    }
    // The files under the folder itself: a link in its place is not followed.
    if (QFileInfo(tempFolder).isSymLink())
        return ok;
    QDirIterator it(tempFolder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
    return ok;
}

}  // namespace lc
