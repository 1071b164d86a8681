#pragma once

#include <QString>
#include <QtGlobal>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace lc {

// The SQLite connection under an open Qt SQL database (its busy timeout and
// limits included); null when the driver is not SQLite's.
sqlite3* sqliteHandle(const QSqlDatabase& db);
// True while a transaction is open on the connection.
bool inTransaction(sqlite3* db);

// One prepared statement read straight from SQLite: values come as UTF-8 and
// integers without a QVariant each, for reads that go over a whole table.
class SqliteStatement {
public:
    SqliteStatement(sqlite3* db, const char* sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int index, qint64 value);
    // The next row; false at the end or on an error (ok() then says which).
    bool next();
    bool ok() const { return ok_; }
    // Why the statement could not be prepared or read.
    QString error() const { return error_; }

    int columns() const;
    qint64 integer(int column) const;
    QString text(int column) const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    bool ok_ = false;
    QString error_;
};

}  // namespace lc
