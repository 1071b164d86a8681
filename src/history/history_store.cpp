// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/history_store.h"

#include "i18n/words.h"

#include "program/sqlite_statement.h"
#include "settings/file_writes.h"

#include <sqlite3.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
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
#include <system_error>

namespace lc {

namespace {

const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS List (Bianhao INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Datatime TEXT, "
    "Name TEXT)",
    "CREATE TABLE IF NOT EXISTS Bright (ID INTEGER, Bright INTEGER, Brightauto INTEGER, Name TEXT)",
    "CREATE TABLE IF NOT EXISTS Bright2 (ID INTEGER, Bright INTEGER, Brightauto INTEGER)",
    "CREATE TABLE IF NOT EXISTS NormalTimePeriod (ID INTEGER, time1 TEXT)",
    "CREATE TABLE IF NOT EXISTS SpecialTimePeriod (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, time1 "
    "TEXT)",
    "CREATE TABLE IF NOT EXISTS Program (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Path TEXT)",
    "CREATE TABLE IF NOT EXISTS Sn (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT, SnSelect "
    "INTEGER, "
    "Master INTEGER)",
    "CREATE TABLE IF NOT EXISTS SYNtime (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Datatimes TEXT)",
    // Beside the tables above, written after a send: how each step of each
    // cross ended; and the firmware versions read from the crosses.
    "CREATE TABLE IF NOT EXISTS Outcome (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT, Step "
    "TEXT, "
    "Item INTEGER, Result TEXT, Answer INTEGER, Expected INTEGER, Detail TEXT)",
    "CREATE TABLE IF NOT EXISTS CrossVersion (No INTEGER PRIMARY KEY AUTOINCREMENT, Sn TEXT, Datatime TEXT, "
    "Version TEXT)",
};

// What each cross's part of a send came to, kept in line with Outcome; and
// the last Outcome row it is in line with. Made by the first program that
// keeps them, in the transaction that first fills them.
const char* const kKeptSchema[] = {
    "CREATE TABLE IF NOT EXISTS CrossResult (No INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER, Sn TEXT, Step "
    "TEXT, "
    "Item INTEGER, Result TEXT, Answer INTEGER, Expected INTEGER, Detail TEXT, Stopped INTEGER, Failed "
    "INTEGER, "
    "Partial INTEGER)",
    "CREATE INDEX IF NOT EXISTS CrossResultByID ON CrossResult (ID)",
    "CREATE TABLE IF NOT EXISTS KeptUpTo (Outcome INTEGER)",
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
    return {q.text(2, t[2]),   q.text(3, t[3]),   int(q.integer(4)), q.text(5, t[5]),
            int(q.integer(6)), int(q.integer(7)), q.text(8, t[8])};
}

// A cross's kept result; none when it holds a code this program does not
// know (written by a newer one).
std::optional<CrossResult> crossResultOf(const SqliteStatement& q, ColumnTexts& t) {
    CrossResult c;
    c.serial = q.text(2, t[2]);
    const QString step = q.text(3, t[3]);
    const QString result = q.text(5, t[5]);
    if (step.isEmpty()) {
        if (result != QLatin1String("accepted"))
            return std::nullopt;
    } else {
        StepOutcome f;
        f.serial = c.serial;
        if (!stepFromCode(step, &f.kind) || !resultFromCode(result, &f.result))
            return std::nullopt;
        f.item = int(q.integer(4));
        f.answer = int(q.integer(6));
        f.expected = int(q.integer(7));
        f.detail = q.text(8, t[8]);
        c.firstFailure = f;
    }
    c.stopped = q.integer(9) != 0;
    c.failed = q.integer(10) != 0;
    c.partial = q.integer(11) != 0;
    return c;
}

SendResult resultOf(const std::vector<std::optional<CrossResult>>& rows) {
    SendResult r;
    for (const std::optional<CrossResult>& c : rows)
        if (c)
            r.crosses.push_back(*c);
    return r;
}

// One statement prepared once and run many times with new values.
class Prepared {
public:
    Prepared(sqlite3* db, const char* sql) : db_(db) { sqlite3_prepare_v2(db, sql, -1, &q_, nullptr); }
    ~Prepared() { sqlite3_finalize(q_); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    Prepared& bind(int i, qint64 v) {
        sqlite3_bind_int64(q_, i, v);
        return *this;
    }
    Prepared& bind(int i, const QString& text) {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(q_, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // Runs it; false (error() says why) when it did not end well.
    bool run() {
        const int rc = q_ ? sqlite3_step(q_) : SQLITE_ERROR;
        if (q_)
            sqlite3_reset(q_);
        if (rc == SQLITE_DONE)
            return true;
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
        return false;
    }
    const QString& error() const { return error_; }

private:
    sqlite3* db_;
    sqlite3_stmt* q_ = nullptr;
    QString error_;
};

// Writes what each cross of a record came to over what was kept of it.
class ResultWriter {
public:
    explicit ResultWriter(sqlite3* db)
        : db_(db),
          update_(
              db,
              "update CrossResult set Step=?, Item=?, Result=?, Answer=?, Expected=?, Detail=?, Stopped=?, "
              "Failed=?, Partial=? where ID=? and Sn=?"),
          insert_(db,
                  "insert into CrossResult "
                  "(Step,Item,Result,Answer,Expected,Detail,Stopped,Failed,Partial,ID,Sn) "
                  "VALUES(?,?,?,?,?,?,?,?,?,?,?)") {}
    bool write(qint64 id, const SendResult& result) {
        for (const CrossResult& c : result.crosses) {
            if (!values(update_, id, c).run())
                return fail(update_.error());
            if (sqlite3_changes(db_) == 0 && !values(insert_, id, c).run())
                return fail(insert_.error());
        }
        return true;
    }
    const QString& error() const { return error_; }

private:
    static Prepared& values(Prepared& q, qint64 id, const CrossResult& c) {
        const StepOutcome* f = c.firstFailure ? &*c.firstFailure : nullptr;
        return q.bind(1, f ? stepCode(f->kind) : QString())
            .bind(2, f ? f->item : 0)
            .bind(3, resultCode(f ? f->result : StepResult::Accepted))
            .bind(4, f ? f->answer : -1)
            .bind(5, f ? f->expected : -1)
            .bind(6, f ? f->detail : QString())
            .bind(7, c.stopped)
            .bind(8, c.failed)
            .bind(9, c.partial)
            .bind(10, id)
            .bind(11, c.serial);
    }
    bool fail(const QString& why) {
        error_ = why;
        return false;
    }
    sqlite3* db_;
    Prepared update_;
    Prepared insert_;
    QString error_;
};

// One number a statement reads (0 when it reads none or fails).
qint64 scalar(sqlite3* db, const char* sql) {
    SqliteStatement q(db, sql);
    return q.next() ? q.integer(0) : 0;
}

// Whether CrossResult is there and in line with every Outcome row.
bool inLine(sqlite3* db) {
    return scalar(db,
                  "select count(*) from sqlite_master where type='table' and name in "
                  "('CrossResult','KeptUpTo')") == 2 &&
           scalar(db, "select max(No) from Outcome") <= scalar(db, "select max(Outcome) from KeptUpTo");
}

// Empty when the whole file is sound; else what the check found. Ends
// early, as sound, once `stop` is set.
QString quickCheckFailure(sqlite3* db, const std::atomic_bool* stop) {
    if (stop)
        sqlite3_progress_handler(
            db, 1000, [](void* flag) { return static_cast<const std::atomic_bool*>(flag)->load() ? 1 : 0; },
            const_cast<std::atomic_bool*>(stop));
    QString why;
    {
        SqliteStatement q(db, "PRAGMA quick_check(1)");
        if (q.next()) {
            if (q.text(0) != QLatin1String("ok"))
                why = q.text(0);
        } else if (!(stop && stop->load())) {
            why = q.error().isEmpty() ? QStringLiteral("no answer") : q.error();
        }
    }
    if (stop)
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
    return why;
}

// True when the table's own order, newest row first, is the order of its
// records' numbers, newest first (rows are written record by record, so it
// usually is): the index alone tells, read without the rows it points to.
bool inRecordOrder(sqlite3* db, const QByteArray& table, qint64 lowest, qint64 before) {
    SqliteStatement q(
        db, "select rowid from " + table + " where ID >= ? and ID < ? order by ID desc, rowid desc");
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
    RowsById(sqlite3* db, const char* table, Row (*rowOf)(const SqliteStatement&, ColumnTexts&),
             qint64 lowest, qint64 before)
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

HistoryStore::HistoryStore(const QString& path, Check check, Upgrade upgrade)
    : connection_(QStringLiteral("lc-history-") + QUuid::createUuid().toString(QUuid::Id128)) {
    // The database is opened in place: only ever a regular file.
    if (QString why; !isRegularOrMissing(path, &why)) {
        error_ = words(said(word::HistoryFile, {why}));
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
            error_ = words(said(word::HistoryFileSaid, {path, q.lastError().text()}));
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
            error_ = words(said(word::HistoryOtherShape, {path}, {std::move(why)}));
            return;
        }
    }
    // A damaged file is said at once, not read as an empty or short history.
    // A reader that streams the whole history meets any damage in what it
    // reads, and stops there with an error: it does not read the file twice.
    const bool freePages = check == Check::Writing && (!q.exec(QStringLiteral("PRAGMA freelist_count")) ||
                                                       !q.next() || q.value(0).toLongLong() != 0);
    sqlite3* handle = sqliteHandle(db);
    const bool checked = check == Check::Whole || freePages;
    if (checked) {
        if (const QString why = quickCheckFailure(handle, nullptr); !why.isEmpty()) {
            error_ = words(said(word::HistoryDamaged, {path, why}));
            return;
        }
    }
    ok_ = true;
    // What each cross came to is kept from the first opening on; a file
    // that cannot take it (read-only, damaged) is read as it is.
    kept_ = upgrade == Upgrade::Now ? catchUp(checked) : inLine(handle);
}

bool HistoryStore::upgrade(const QString& path, const std::atomic_bool* stop) {
    HistoryStore store(path, Check::AsRead, Upgrade::Later);
    return store.ok() && (store.kept_ || store.catchUp(true, stop));
}

Said HistoryStore::checkWhole(const QString& path, const std::atomic_bool* stop) {
    sqlite3* db = nullptr;
    QString why;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
    } else {
        sqlite3_busy_timeout(db, 10000);
        why = quickCheckFailure(db, stop);
    }
    sqlite3_close(db);
    return why.isEmpty() ? Said() : said(word::HistoryDamaged, {path, why});
}

bool HistoryStore::catchUp(bool checked, const std::atomic_bool* stop) {
    sqlite3* db = sqliteHandle(QSqlDatabase::database(connection_, false));
    if (inLine(db))
        return true;
    // Written to only once it is known sound: a file never checked whole is
    // checked first.
    if (!checked && !quickCheckFailure(db, nullptr).isEmpty())
        return false;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    bool ok = true;
    for (const char* statement : kKeptSchema)
        ok = ok && sqlite3_exec(db, statement, nullptr, nullptr, nullptr) == SQLITE_OK;
    const qint64 upTo = ok ? scalar(db, "select max(Outcome) from KeptUpTo") : 0;
    const qint64 last = ok ? scalar(db, "select max(No) from Outcome") : 0;
    if (ok && last > upTo) {
        // The records with rows past the mark, made again whole from their rows.
        SqliteStatement rows(
            db, upTo == 0 ? "select * from Outcome order by ID, No"
                          : "select * from Outcome where ID in (select ID from Outcome where No > ?) "
                            "order by ID, No");
        if (upTo != 0)
            rows.bind(1, upTo);
        ResultWriter writer(db);
        ColumnTexts texts;
        std::vector<OutcomeRow> record;
        qint64 id = 0;
        const auto flush = [&] {
            ok = ok && (record.empty() || writer.write(id, SendResult::of(outcomeOf(record))));
            record.clear();
        };
        while (ok && rows.next()) {
            ok = !(stop && stop->load());
            if (rows.integer(1) != id)
                flush();
            id = rows.integer(1);
            record.push_back(outcomeRowOf(rows, texts));
        }
        flush();
        ok = ok && rows.ok();
        Prepared mark(db, "insert into KeptUpTo (Outcome) VALUES(?)");
        ok = ok && sqlite3_exec(db, "DELETE FROM KeptUpTo", nullptr, nullptr, nullptr) == SQLITE_OK &&
             mark.bind(1, last).run();
    }
    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool HistoryStore::keepResult(qint64 id) {
    if (!kept_)
        return true;  // made from the rows as they are read
    ResultWriter writer(sqliteHandle(QSqlDatabase::database(connection_, false)));
    if (writer.write(id, SendResult::of(outcomeOf(outcome(id)))))
        return true;
    error_ = writer.error();
    return false;
}

Said HistoryStore::fitShape(QSqlDatabase& db) {
    QSqlQuery q(db);
    for (const Written& w : kWritten) {
        const QString table = QString::fromLatin1(w.table);
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            return said(word::HistoryTableUnread, {table, q.lastError().text()});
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
                return said(word::HistoryColumnMissing, {table, column});
            if (!q.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(table, column, QLatin1String(w.added))))
                return said(word::HistoryColumnNotAdded, {table, column, q.lastError().text()});
        }
        for (const QString& column : mustFill) {
            const bool known = std::any_of(w.columns.begin(), w.columns.end(), [&](const char* c) {
                return column.compare(QLatin1String(c), Qt::CaseInsensitive) == 0;
            });
            if (!known)
                return said(word::HistoryColumnUnknown, {table, column});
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

void HistoryStore::rollback() {
    QSqlDatabase::database(connection_, false).rollback();
}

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
    return grouped([&] {
        // The mark moves on only over rows that follow it straight: rows
        // another program wrote past it without their results are taken in
        // at the next opening.
        sqlite3* db = sqliteHandle(QSqlDatabase::database(connection_, false));
        const bool follows = kept_ && scalar(db, "select max(No) from Outcome") <=
                                          scalar(db, "select max(Outcome) from KeptUpTo");
        bool ok = true;
        for (const OutcomeRow& r : rows)
            ok = ok &&
                 exec(QStringLiteral("insert into Outcome (ID,Sn,Step,Item,Result,Answer,Expected,Detail) "
                                     "VALUES(?,?,?,?,?,?,?,?)"),
                      {id, r.Sn, r.Step, r.Item, r.Result, r.Answer, r.Expected, r.Detail});
        return ok && keepResult(id) && (!follows || markKept());
    });
}

bool HistoryStore::grouped(const std::function<bool()>& writes) {
    // Inside a group of writes already begun, these join it (the group's
    // owner commits or rolls back); otherwise they are a group of their own.
    const bool inGroup = inTransaction(sqliteHandle(QSqlDatabase::database(connection_, false)));
    if (!inGroup && !begin())
        return false;
    const bool ok = writes();
    if (inGroup)
        return ok;
    if (ok && commit())
        return true;
    const QString why = error_;
    rollback();
    error_ = why;
    return false;
}

bool HistoryStore::markKept() {
    return exec(QStringLiteral("DELETE FROM KeptUpTo"), {}) &&
           exec(QStringLiteral("insert into KeptUpTo (Outcome) select coalesce(max(No), 0) from Outcome"),
                {});
}

bool HistoryStore::setOutcomeStep(qint64 id, const OutcomeRow& r) {
    if (!ok_)
        return false;
    // The step's row and what its cross came to change together.
    return grouped([&] {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        q.prepare(QStringLiteral(
            "update Outcome set Result=?, Answer=?, Expected=?, Detail=? where No = (select No "
            "from Outcome where ID=? and Sn=? and Step=? and Item=? and Result=? order by No "
            "limit 1)"));
        for (const QVariant& v : QVariantList{r.Result, r.Answer, r.Expected, r.Detail, id, r.Sn, r.Step,
                                              r.Item, QStringLiteral("unfinished")})
            q.addBindValue(v);
        if (!q.exec()) {
            error_ = q.lastError().text();
            return false;
        }
        return q.numRowsAffected() > 0 ? keepResult(id) : addOutcome(id, {r});
    });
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
                      QStringLiteral("select * from %1 where ID = ? order by rowid")
                          .arg(QLatin1String(table))
                          .toLatin1()
                          .constData());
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
    selectById(connection_, "Outcome", id,
               [&](const SqliteStatement& q) { out.push_back(outcomeRowOf(q, texts)); });
    return out;
}

SendResult HistoryStore::result(qint64 id) const {
    if (!kept_)
        return SendResult::of(outcomeOf(outcome(id)));
    std::vector<std::optional<CrossResult>> rows;
    ColumnTexts texts;
    selectById(connection_, "CrossResult", id,
               [&](const SqliteStatement& q) { rows.push_back(crossResultOf(q, texts)); });
    return resultOf(rows);
}

Outcome outcomeOf(const std::vector<HistoryStore::OutcomeRow>& rows) {
    Outcome out;
    out.steps.reserve(rows.size());
    for (const HistoryStore::OutcomeRow& r : rows) {
        StepOutcome s;
        s.serial = r.Sn;
        if (!stepFromCode(r.Step, &s.kind) || !resultFromCode(r.Result, &s.result))
            continue;  // a row this program does not know
        s.item = r.Item;
        s.answer = r.Answer;
        s.expected = r.Expected;
        s.detail = r.Detail;
        out.steps.push_back(s);
    }
    return out;
}

bool HistoryStore::walk(const Visit& visit) const {
    return walkPage(std::numeric_limits<qint64>::max(), -1, visit) >= 0;
}

int HistoryStore::walkPage(qint64 before, int limit, const Visit& visit) const {
    if (!ok_)
        return -1;
    sqlite3* db = sqliteHandle(QSqlDatabase::database(connection_, false));
    auto failed = [&](const QString& why) {
        error_ = words(said(word::HistoryCannotRead, {why}));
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
    // What each cross came to: as kept, or made from the steps' rows of a
    // file that does not keep it.
    std::optional<RowsById<std::optional<CrossResult>>> kept;
    std::optional<RowsById<OutcomeRow>> steps;
    if (kept_)
        kept.emplace(db, "CrossResult", crossResultOf, lowest, before);
    else
        steps.emplace(db, "Outcome", outcomeRowOf, lowest, before);
    RowsById<SnRow> sn(db, "Sn", snRowOf, lowest, before);
    const auto resultsOk = [&] { return kept ? kept->ok() : steps->ok(); };
    const auto readError = [&] { return !sn.ok() ? sn.error() : kept ? kept->error() : steps->error(); };
    if (!sn.ok() || !resultsOk())
        return failed(readError());
    int visited = 0;
    // No record is visited once a read failed, not even the one whose rows
    // it was reading: the walk ends with the error.
    auto failedSoFar = [&] { return !sn.ok() || !resultsOk(); };
    auto one = [&](const Row& r) {
        if (failedSoFar())
            return;
        const std::vector<SnRow>& crosses = sn.take(r.Bianhao);
        const SendResult result =
            kept ? resultOf(kept->take(r.Bianhao)) : SendResult::of(outcomeOf(steps->take(r.Bianhao)));
        if (failedSoFar())
            return;
        visit(r, crosses, result);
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
    if (failedSoFar())
        return failed(readError());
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
        error_ =
            words(said(word::HistoryCannotRead, {list.ok() ? words(word::HistoryNoColumns) : list.error()}));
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
    for (const char* table : {"List", "Bright", "Bright2", "NormalTimePeriod", "Sn", "SpecialTimePeriod",
                              "SYNtime", "Program", "Outcome"})
        ok = ok && exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)), {});
    ok = ok && (!kept_ || exec(QStringLiteral("DELETE FROM CrossResult"), {}));
    if (!ok || !commit()) {
        const QString why = error_;
        rollback();
        error_ = why;
        return false;
    }
    // The files under the folder itself: a link in its place is not followed.
    if (QFileInfo(tempFolder).isSymLink())
        return ok;
    QDirIterator it(tempFolder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
    return ok;
}

}  // namespace lc
