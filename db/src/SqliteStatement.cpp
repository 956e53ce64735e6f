/*
 * Runs one prepared statement straight on the engine: the constructor compiles it, bind() fills
 * its parameters, step() moves to a row, and value(), integer() or engineValue() read that row.
 * Failures to prepare, bind or step end in raise(), which passes the connection's last error on as
 * the database's own. storageClass() picks the kind of a QVariant for bind() and for holdsValue()
 * alike, so a comparison judges a value by the kind that binding would give it.
 */
#include "SqliteStatement.h"

#include "SqliteHandle.h"

#include <QSqlError>
#include <cstring>
#include <sqlite3.h>

namespace vtx::db {

SqliteStatement::SqliteStatement(const Database& db, const QString& sql)
    : db_(db), handle_(sqliteHandle(db.connection())), sql_(sql) {
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(handle_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT,
                                      &stmt_, nullptr);
    // A failed preparation leaves stmt_ null, so nothing leaks although the destructor does not
    // run for a constructor that throws.
    if (rc != SQLITE_OK)
        raise(rc);
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(stmt_);
}

void SqliteStatement::raise(int rc) const {
    // The connection holds the code and message of its latest call only, so both are read before
    // anything else runs on it. rc stands in when the connection has no error recorded.
    const int code = sqlite3_extended_errcode(handle_);
    db_.raise(QSqlError(QString(), QString::fromUtf8(sqlite3_errmsg(handle_)), QSqlError::StatementError,
                        QString::number(code != 0 ? code : rc)),
              sql_);
}

namespace {

// The storage class that binding a value gives it (before the column's affinity applies).
int storageClass(const QVariant& value) {
    // A variant that has a type but no value counts as null here, whatever the type, and so binds
    // as NULL.
    switch (value.isNull() ? QMetaType::UnknownType : value.typeId()) {
    case QMetaType::UnknownType:
        return SQLITE_NULL;
    case QMetaType::Double:
    case QMetaType::Float:
        return SQLITE_FLOAT;
    case QMetaType::QByteArray:
        return SQLITE_BLOB;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return SQLITE_INTEGER;
    default: // QString as it is, anything else as its text
        return SQLITE_TEXT;
    }
}

// The engine may give a null pointer for an empty blob, so memcmp is not reached when the size is
// zero.
bool sameBytes(const void* a, int aSize, const void* b, qsizetype bSize) {
    return aSize == bSize && (aSize == 0 || std::memcmp(a, b, size_t(aSize)) == 0);
}

bool sameDouble(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0; // tells -0 from 0, as the stored bytes do
}

} // namespace

void SqliteStatement::bind(int index, const QVariant& value) {
    // The engine counts parameters from 1, the callers from 0.
    const int at = index + 1;
    int rc = SQLITE_OK;
    switch (storageClass(value)) {
    case SQLITE_NULL:
        rc = sqlite3_bind_null(stmt_, at);
        break;
    case SQLITE_FLOAT:
        rc = sqlite3_bind_double(stmt_, at, value.toDouble());
        break;
    case SQLITE_BLOB: {
        // A reference into the variant, not a copy: SQLITE_STATIC makes the engine read these
        // bytes in place, so they must outlive the step. An empty array still has a non-null
        // constData() and binds as an empty blob, not as NULL.
        const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
        rc = sqlite3_bind_blob(stmt_, at, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
        break;
    }
    case SQLITE_INTEGER:
        rc = sqlite3_bind_int64(stmt_, at, value.toLongLong());
        break;
    default:
        if (value.typeId() == QMetaType::QString) {
            const QString& text = *static_cast<const QString*>(value.constData());
            // The length is in bytes, not characters: "abc" gives 6.
            rc = sqlite3_bind_text16(stmt_, at, text.utf16(), int(text.size() * sizeof(char16_t)),
                                     SQLITE_STATIC);
        } else {
            // This text dies at the end of the branch, so SQLITE_TRANSIENT has the engine take its
            // own copy.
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

void SqliteStatement::bindPointer(int index, void* pointer, const char* kind) {
    // With no destructor given, the pointer stays the caller's to free. The engine keeps the
    // address of kind rather than its text, so it should be a string literal.
    const int rc = sqlite3_bind_pointer(stmt_, index + 1, pointer, kind, nullptr);
    if (rc != SQLITE_OK)
        raise(rc);
}

void SqliteStatement::reset() {
    // The result is ignored because it only repeats the error of the last step. Bound values stay
    // bound.
    sqlite3_reset(stmt_);
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    // Done or failed, the statement is reset first, so it holds no read or write open when raise()
    // leaves. The reset keeps the step's error on the connection, where raise() reads it.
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

sqlite3_value* SqliteStatement::engineValue(int column) const {
    return sqlite3_column_value(stmt_, column);
}

bool holdsValue(sqlite3_value* stored, const QVariant& value) {
    // Kinds are compared before contents, so an integer 1 differs from a stored 1.0.
    const int kind = storageClass(value);
    if (sqlite3_value_type(stored) != kind)
        return false;
    switch (kind) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(stored) == value.toLongLong();
    case SQLITE_FLOAT:
        return sameDouble(sqlite3_value_double(stored), value.toDouble());
    case SQLITE_BLOB: {
        const QByteArray& bytes = *static_cast<const QByteArray*>(value.constData());
        const void* blob = sqlite3_value_blob(stored); // before its size, as the engine asks
        return sameBytes(blob, sqlite3_value_bytes(stored), bytes.constData(), bytes.size());
    }
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(stored));
        // The text is read before its size, since reading may convert it to UTF-8 and change the
        // byte count. The comparison then works across encodings, with no QString made from the
        // stored text.
        const QUtf8StringView utf8(text, sqlite3_value_bytes(stored));
        if (value.typeId() == QMetaType::QString)
            return QAnyStringView::equal(utf8, *static_cast<const QString*>(value.constData()));
        return QAnyStringView::equal(utf8, value.toString());
    }
    // Two nulls count as the same value, unlike in SQL.
    default:
        return true;
    }
}

bool holdsValue(sqlite3_value* stored, const sqlite3_value* value) {
    // The engine's value accessors take a non-const value; reading does not change it.
    auto* given = const_cast<sqlite3_value*>(value);
    const int kind = sqlite3_value_type(given);
    if (sqlite3_value_type(stored) != kind)
        return false;
    switch (kind) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(stored) == sqlite3_value_int64(given);
    case SQLITE_FLOAT:
        return sameDouble(sqlite3_value_double(stored), sqlite3_value_double(given));
    case SQLITE_BLOB: {
        const void* blob = sqlite3_value_blob(stored);
        const void* bytes = sqlite3_value_blob(given);
        return sameBytes(blob, sqlite3_value_bytes(stored), bytes, sqlite3_value_bytes(given));
    }
    case SQLITE_TEXT: {
        // Both sides are asked for as UTF-8, so their bytes compare whatever encoding each was
        // held in.
        const void* stext = sqlite3_value_text(stored);
        const void* text = sqlite3_value_text(given);
        return sameBytes(stext, sqlite3_value_bytes(stored), text, sqlite3_value_bytes(given));
    }
    default:
        return true;
    }
}

// The column's value through its sqlite3_value: the statement's own accessors lock the connection each time.
QVariant SqliteStatement::value(int column) const {
    sqlite3_value* stored = sqlite3_column_value(stmt_, column);
    switch (sqlite3_value_type(stored)) {
    case SQLITE_INTEGER:
        return qlonglong(sqlite3_value_int64(stored));
    case SQLITE_FLOAT:
        return sqlite3_value_double(stored);
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(stored));
        // The explicit size keeps text that has a zero character inside it whole.
        return QString::fromUtf8(text, sqlite3_value_bytes(stored));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_value_blob(stored));
        return QByteArray(bytes, sqlite3_value_bytes(stored));
    }
    default:
        return {};
    }
}

} // namespace vtx::db
