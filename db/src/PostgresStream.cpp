/*
 * Reads query results from PostgreSQL through libpq, beside the Qt driver on the same connection.
 * A stream sends its statement in single-row mode, and next() takes one row at a time off the
 * connection. When another statement needs the connection, settle() moves the remaining rows into
 * a buffer, from which next() goes on as before. postgresKeys() instead takes a whole result at
 * once and returns its first column as integers. Both number the parameter marks and bind values
 * as text by the same helpers.
 */
#include "PostgresStream.h"

#include "PhysicalConnection.h"
#include "PostgresHandle.h"

#include <QDateTime>
#include <QSqlError>
#include <deque>
#include <libpq-fe.h>
#include <limits>
#include <optional>
#include <vector>

namespace vtx::db {

namespace {

// Column types as the server numbers them (pg_type.oid).
enum : Oid {
    // Only the types that value() and engineValue() convert specially are listed; others are
    // passed on as text.
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kFloat4 = 700,
    kFloat8 = 701,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kNumeric = 1700,
};

// A bound value in the text form the server reads for any type the statement gives it.
QByteArray parameterText(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? "true" : "false";
    case QMetaType::Double:
        // 17 significant digits let the server recover the same double.
        return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
    case QMetaType::QByteArray:
        // A single backslash is enough here, as a bound parameter goes straight to the type's
        // parser without COPY's unescaping.
        return "\\x" + value.toByteArray().toHex();
    default:
        return value.toString().toUtf8();
    }
}

// The statement as libpq takes it: the layer's "?" marks (outside quotes) numbered $1, $2, ...
QByteArray numberedMarks(const QString& sql) {
    // For example, a = ? AND b = '?' becomes a = $1 AND b = '?'. Scanning bytes is sound because
    // no part of a multi-byte UTF-8 character equals a quote or a question mark.
    QByteArray out;
    out.reserve(sql.size() + 16);
    const QByteArray text = sql.toUtf8();
    char quote = 0;
    int mark = 0;
    for (const char c : text) {
        if (quote) {
            // A doubled quote inside a literal closes it and at once opens it again, so 'it''s ?'
            // keeps its mark untouched.
            quote = c == quote ? 0 : quote;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++mark);
            continue;
        }
        out += c;
    }
    return out;
}

// Bound values as libpq takes them: text, nullptr for null; valid while `texts` lives.
std::vector<const char*> parameterValues(const QVariantList& params, std::vector<QByteArray>& texts) {
    texts.reserve(params.size());
    std::vector<const char*> values;
    for (const QVariant& p : params) {
        if (p.isNull()) {
            // A null takes a place in `values` but none in `texts`, so positions still agree with
            // $1, $2 and so on.
            values.push_back(nullptr);
            continue;
        }
        texts.push_back(parameterText(p));
        values.push_back(texts.back().constData());
    }
    return values;
}

// Makes the connection free for a statement of ours. A statement of the driver runs first: the driver lets
// go of the rows its own forward-only query has not read, and forgets that query, so that letting go of it
// later cannot take rows of ours.
void freeConnection(const Database& db) {
    db.exec(QStringLiteral("SELECT 1")).finish();
}

[[noreturn]] void raise(const Database& db, const QByteArray& message, const QByteArray& state,
                        const QString& sql) {
    db.raise(QSqlError(QString(), QString::fromUtf8(message), QSqlError::StatementError,
                       QString::fromLatin1(state)),
             sql);
}

// The server spells the special values in words, which are matched before the text is parsed as a
// number.
double floatOf(QByteArrayView text) {
    if (text == "NaN")
        return std::numeric_limits<double>::quiet_NaN();
    if (text == "Infinity")
        return std::numeric_limits<double>::infinity();
    if (text == "-Infinity")
        return -std::numeric_limits<double>::infinity();
    return text.toDouble();
}

// A row not yet given to the caller is either still on the connection, while `streaming_` is true,
// or in `buffered_`; the current one is `row_`. Each PGresult has one owner among these and is
// cleared when it leaves.
class PostgresStream final : public RowReader, public ConnectionStream {
public:
    PostgresStream(const Database& db, const QString& sql)
        : db_(db), physical_(physicalConnection(db).weak_from_this()), conn_(postgresHandle(db.connection())),
          sql_(sql), text_(numberedMarks(sql)) {}
    ~PostgresStream() override {
        if (!physical_.expired())
            drop();
    }

    // Can be called again with other parameters: what is left of the previous run is dropped
    // first, since libpq accepts no new statement until the earlier one's results are read to the
    // end.
    void run(const QVariantList& params) override {
        drop();
        freeConnection(db_);
        std::vector<QByteArray> texts;
        const std::vector<const char*> values = parameterValues(params, texts);
        if (!PQsendQueryParams(conn_, text_.constData(), int(values.size()), nullptr, values.data(), nullptr,
                               nullptr, 0))
            raise(db_, PQerrorMessage(conn_), {}, sql_);
        // Has to come right after the send and before any result is read; otherwise libpq would
        // gather the whole result in memory.
        PQsetSingleRowMode(conn_);
        streaming_ = true;
        // From here on, settleStream() on the physical connection reaches this reader.
        physical_.lock()->stream = this;
    }

    // Buffered rows go out before a stored error. If settle() took in three rows and then an
    // error, three calls return true and the fourth raises.
    bool next() override {
        clearRow();
        if (buffered_.empty() && streaming_)
            receive();
        if (!buffered_.empty()) {
            // Ownership passes from the buffer to `row_`, and the following next() frees it; text
            // pointing into the row is valid only until then.
            row_ = buffered_.front();
            buffered_.pop_front();
            return true;
        }
        if (error_) {
            // Taking the error out means it is raised once; a further call returns false.
            const auto [message, state] = *std::exchange(error_, std::nullopt);
            raise(db_, message, state, sql_);
        }
        return false;
    }

    QVariant value(int column) const override {
        if (PQgetisnull(row_, 0, column))
            return {};
        const char* text = PQgetvalue(row_, 0, column);
        const QByteArrayView view(text, PQgetlength(row_, 0, column));
        switch (PQftype(row_, column)) {
        case kBool:
            return text[0] == 't';
        case kInt2:
        case kInt4:
        case kInt8:
            return view.toLongLong();
        case kFloat4:
        case kFloat8:
            return floatOf(view);
        case kNumeric:
            // Kept as text, because a double could not hold every digit of a numeric.
            return QString::fromLatin1(view);
        case kBytea: {
            size_t size = 0;
            // libpq allocates the decoded bytes, so they are copied out and released with
            // PQfreemem.
            unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
            QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(size));
            PQfreemem(bytes);
            return out;
        }
        case kDate:
            return QDate::fromString(QString::fromLatin1(view), Qt::ISODate);
        case kTime:
            return QTime::fromString(QString::fromLatin1(view), Qt::ISODate);
        case kTimestamp:
            return QDateTime::fromString(QString::fromLatin1(view), Qt::ISODate);
        default:
            return QString::fromUtf8(view);
        }
    }

    // Gives numbers and text without going through a QVariant. For numeric, bytea, date and time
    // types it returns a default-constructed EngineValue, while a null field gives
    // EngineValue::null(). The text view points into the current row.
    EngineValue engineValue(int column) const override {
        if (PQgetisnull(row_, 0, column))
            return EngineValue::null();
        const char* text = PQgetvalue(row_, 0, column);
        const QByteArrayView view(text, PQgetlength(row_, 0, column));
        switch (PQftype(row_, column)) {
        case kBool:
            return EngineValue::ofInteger(text[0] == 't');
        case kInt2:
        case kInt4:
        case kInt8:
            return EngineValue::ofInteger(view.toLongLong());
        case kFloat4:
        case kFloat8:
            return EngineValue::ofReal(floatOf(view));
        case kNumeric:
        case kBytea:
        case kDate:
        case kTime:
        case kTimestamp:
            return {};
        default:
            return EngineValue::ofText(view);
        }
    }

    // There is no null check: libpq gives a null field as empty text, which converts to 0.
    qint64 integer(int column) const override {
        return QByteArrayView(PQgetvalue(row_, 0, column), PQgetlength(row_, 0, column)).toLongLong();
    }

    // Memory grows with the rows still unread. An error met here is stored and not raised, so it
    // reaches this reader's next() and not the statement that needed the connection.
    void settle() override {
        while (streaming_)
            receive();
    }

private:
    // The next result of the statement: a row, or its end (the connection is then free again).
    void receive() {
        PGresult* result = PQgetResult(conn_);
        if (!result) {
            // A statement sent past the layer took the rest: the read must not end as if it were whole.
            error_.emplace(QByteArrayLiteral("the rows were cut off by another statement on the connection"),
                           QByteArray());
            finish();
            return;
        }
        switch (PQresultStatus(result)) {
        case PGRES_SINGLE_TUPLE:
            // The row is not cleared here, since the buffer now owns it, and `streaming_` stays
            // true for the next one.
            buffered_.push_back(result);
            return;
        // After the last single row the server's result ends with an empty PGRES_TUPLES_OK; a
        // statement that returns no rows ends with PGRES_COMMAND_OK.
        case PGRES_TUPLES_OK:
        case PGRES_COMMAND_OK:
            break;
        default:
            // Rows received before the failure stay in the buffer and are still given out.
            error_.emplace(QByteArray(PQresultErrorMessage(result)),
                           QByteArray(PQresultErrorField(result, PG_DIAG_SQLSTATE)));
        }
        PQclear(result);
        finish();
    }

    void finish() {
        // libpq holds the connection busy until PQgetResult has returned null.
        while (PGresult* rest = PQgetResult(conn_))
            PQclear(rest);
        streaming_ = false;
        // The registration is withdrawn only if it is still this reader's own, so another stream's
        // is left in place.
        if (const auto physical = physical_.lock(); physical && physical->stream == this)
            physical->stream = nullptr;
    }

    // The rows not read are let go; the server sends them all the same, as a cancel would abort the
    // transaction the statement runs in.
    void drop() {
        clearRow();
        while (streaming_) {
            receive();
            // Emptied after each result, so that dropping a long read does not collect its rows in
            // memory.
            clearBuffered();
        }
        clearBuffered();
        error_.reset();
    }

    void clearRow() {
        // PQclear accepts null, so this also works when there is no current row.
        PQclear(row_);
        row_ = nullptr;
    }
    void clearBuffered() {
        for (PGresult* r : buffered_)
            PQclear(r);
        buffered_.clear();
    }

    const Database& db_;
    // A reader may outlive its connection, which then has no rows left for it.
    std::weak_ptr<PhysicalConnection> physical_;
    PGconn* conn_;
    QString sql_;
    QByteArray text_;
    bool streaming_ = false;
    PGresult* row_ = nullptr;
    std::deque<PGresult*> buffered_; // rows taken in while another statement needed the connection
    std::optional<std::pair<QByteArray, QByteArray>> error_;
};

} // namespace

// Nothing is sent until run(); before it, next() returns false.
std::unique_ptr<RowReader> postgresStream(const Database& db, const QString& sql) {
    return std::make_unique<PostgresStream>(db, sql);
}

// Expects the key in the first column, in integer form; a null there would come out as 0.
QList<qint64> postgresKeys(const Database& db, const QString& sql, const QVariantList& params) {
    PGconn* conn = postgresHandle(db.connection());
    freeConnection(db);
    std::vector<QByteArray> texts;
    const std::vector<const char*> values = parameterValues(params, texts);
    PGresult* result = PQexecParams(conn, numberedMarks(sql).constData(), int(values.size()), nullptr,
                                    values.data(), nullptr, nullptr, 0);
    // PQresultStatus reports a null result as a fatal error, so that case enters here too and
    // takes its message from the connection. The texts are copied before PQclear frees them.
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
        const QByteArray message(result ? PQresultErrorMessage(result) : PQerrorMessage(conn));
        const QByteArray state(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr);
        PQclear(result);
        raise(db, message, state, sql);
    }
    const int rows = PQntuples(result);
    QList<qint64> keys;
    keys.reserve(rows);
    for (int row = 0; row < rows; ++row)
        keys << QByteArrayView(PQgetvalue(result, row, 0), PQgetlength(result, row, 0)).toLongLong();
    PQclear(result);
    return keys;
}

} // namespace vtx::db
