// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <array>
#include <string>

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
// The last few texts read from a column whose values repeat from row to row
// (a serial, a step's code): one seen lately is handed out again, shared,
// instead of being made anew.
class RepeatedText {
public:
    QString take(const char* bytes, qsizetype size);

private:
    // The bytes are kept in the entry itself where they fit (a std::string's
    // own room), apart from the shared text's count, which the texts' users
    // change, on other threads too.
    struct Seen {
        std::string raw;
        QString text;
    };
    std::array<Seen, 4> seen_;
    std::size_t next_ = 0;  // the one replaced next
};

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
    QString text(int column, RepeatedText& last) const;

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    bool ok_ = false;
    QString error_;
};

// A read transaction for a series of statements that must see the file as
// it was when the first began, whatever another program writes meanwhile.
// Nothing is begun inside a transaction already open; declared before the
// statements it spans, so that they end first.
class ReadTransaction {
public:
    explicit ReadTransaction(sqlite3* db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    // False inside a transaction the caller had open already.
    bool began() const { return db_ != nullptr; }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace lc
