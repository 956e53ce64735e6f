#include "SqliteStatement.h"

#include "SqliteHandle.h"

#include <QSqlError>
#include <sqlite3.h>

namespace vtx::db {

SqliteStatement::SqliteStatement(const Database& db, const QString& sql)
    : db_(db), handle_(sqliteHandle(db.connection())), sql_(sql) {
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(handle_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt_, nullptr);
    if (rc != SQLITE_OK)
        raise(rc);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::raise(int rc) const {
    const int code = sqlite3_extended_errcode(handle_);
    db_.raise(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle_)), QSqlError::StatementError,
                        QString::number(code != 0 ? code : rc)),
              sql_);
}

void SqliteStatement::bind(int index, const QVariant& value) {
    const int at = index + 1;
    int rc = SQLITE_OK;
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::UnknownType:
        rc = sqlite3_bind_null(stmt_, at);
        break;
    case QMetaType::QString: {
        const QString& text = *static_cast<const QString*>(value.constData());
        rc = sqlite3_bind_text16(stmt_, at, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_STATIC);
        break;
    }
    case QMetaType::Double:
    case QMetaType::Float:
        rc = sqlite3_bind_double(stmt_, at, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
        rc = sqlite3_bind_blob(stmt_, at, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
        break;
    }
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        rc = sqlite3_bind_int64(stmt_, at, value.toLongLong());
        break;
    default: {
        const QByteArray text = value.toString().toUtf8();
        rc = sqlite3_bind_text(stmt_, at, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
    if (rc != SQLITE_OK)
        raise(rc);
}

void SqliteStatement::bind(int index, const sqlite3_value* value) {
    const int rc = sqlite3_bind_value(stmt_, index + 1, value);
    if (rc != SQLITE_OK)
        raise(rc);
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE)
        raise(rc);
    return false;
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(stmt_);
}

qint64 SqliteStatement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

int SqliteStatement::columnType(int column) const {
    return sqlite3_column_type(stmt_, column);
}

int SqliteStatement::columnBytes(int column) const {
    return sqlite3_column_bytes(stmt_, column);
}

sqlite3_value* SqliteStatement::engineValue(int column) const {
    return sqlite3_column_value(stmt_, column);
}

QVariant SqliteStatement::value(int column) const {
    switch (sqlite3_column_type(stmt_, column)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_column_int64(stmt_, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt_, column);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
        return QByteArray(bytes, sqlite3_column_bytes(stmt_, column));
    }
    default:
        return {};
    }
}

} // namespace vtx::db
