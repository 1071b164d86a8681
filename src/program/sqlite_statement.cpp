#include "program/sqlite_statement.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace lc {

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

bool inTransaction(sqlite3* db) { return db && !sqlite3_get_autocommit(db); }

SqliteStatement::SqliteStatement(sqlite3* db, const char* sql) : db_(db) {
    if (!db_) {
        error_ = QStringLiteral("the database is not open");
        return;
    }
    ok_ = sqlite3_prepare_v2(db_, sql, -1, &statement_, nullptr) == SQLITE_OK;
    if (!ok_)
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::bind(int index, qint64 value) {
    if (ok_ && sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) {
        ok_ = false;
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    }
}

bool SqliteStatement::next() {
    if (!ok_)
        return false;
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        ok_ = false;
        error_ = QString::fromUtf8(sqlite3_errmsg(db_));
    }
    return false;
}

int SqliteStatement::columns() const { return statement_ ? sqlite3_column_count(statement_) : 0; }

qint64 SqliteStatement::integer(int column) const { return sqlite3_column_int64(statement_, column); }

QString SqliteStatement::text(int column) const {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, column));
}

}  // namespace lc
