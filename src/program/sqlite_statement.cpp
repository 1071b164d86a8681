// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/sqlite_statement.h"

#include <sqlite3.h>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <cstring>

namespace lc {

// Runs prepared SQLite statements directly on the connection that a Qt database already holds. The
// raw handle from sqliteHandle goes into SqliteStatement, which is bound, stepped with next() and
// read column by column. The first failure clears ok_ and later steps do nothing, so a caller can
// loop first and check once at the end.
sqlite3* sqliteHandle(const QSqlDatabase& db) {
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

bool inTransaction(sqlite3* db) {
    return db && !sqlite3_get_autocommit(db);
}

ReadTransaction::ReadTransaction(sqlite3* db) {
    // db_ is set only when this object began the transaction, so the destructor does not commit
    // one that belongs to the caller.
    if (db && !inTransaction(db) && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
        db_ = db;
}

ReadTransaction::~ReadTransaction() {
    if (db_)
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
    if (!db_) {
        error_ = QStringLiteral("the database is not open");
        return;
    }
    ok_ = sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr) == SQLITE_OK;
    if (!ok_)
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(statement_);
}

void SqliteStatement::bind(int index, qint64 value) {
    if (ok_ && sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) {
        ok_ = false;
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    }
}

bool SqliteStatement::next() {
    if (!ok_)
        return false;
    // A finished query leaves ok_ true, so callers must stop at the first false: another step
    // would run it from the start again.
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        ok_ = false;
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    }
    return false;
}

int SqliteStatement::columns() const {
    return statement_ ? sqlite3_column_count(statement_) : 0;
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(statement_, column);
}

QString SqliteStatement::text(int column) const {
    // The text is fetched before its byte count because the fetch may convert the value. The
    // pointer lasts only until the next step, so the bytes are copied.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, column));
}

QString SqliteStatement::text(int column, RepeatedText& last) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return last.take(bytes, sqlite3_column_bytes(statement_, column));
}

QString RepeatedText::take(const char* bytes, qsizetype size) {
    if (size == 0)
        return QString::fromUtf8(bytes, 0);  // null or empty, as it is stored; nothing to share
    for (const Seen& s : seen_)
        if (s.raw.size() == size_t(size) && std::memcmp(s.raw.data(), bytes, size_t(size)) == 0)
            return s.text;
    // Entries are replaced in turn, whichever was hit last: with four of them, a fifth distinct
    // text overwrites the first.
    Seen& s = seen_[next_];
    next_ = (next_ + 1) % seen_.size();
    s.raw.assign(bytes, size_t(size));
    s.text = QString::fromUtf8(bytes, size);
    return s.text;
}

}  // namespace lc
