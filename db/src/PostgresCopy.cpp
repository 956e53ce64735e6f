/*
 * Writes rows to PostgreSQL as COPY text lines. The constructor starts the copy, put() builds one
 * line field by field, endRow() sends it, and finish() ends the copy and collects the server's
 * verdict. Between those calls the session is in copy mode, which `open_` records so that the
 * destructor can end a copy that was not finished.
 */
#include "PostgresCopy.h"

#include "PhysicalConnection.h"
#include "PostgresHandle.h"

#include <QSqlError>
#include <libpq-fe.h>

namespace vtx::db {

namespace {

// COPY's text form reads a backslash, a tab and the line ends specially.
void appendEscaped(QByteArray& line, const QByteArray& text) {
    // Going byte by byte is sound in UTF-8, since the bytes of a multi-byte character are never
    // ASCII.
    for (const char c : text) {
        switch (c) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += c;
        }
    }
}

} // namespace

PostgresCopy::PostgresCopy(const Database& db, const QString& table, const QStringList& columns)
    : db_(db), conn_(postgresHandle(db.connection())) {
    QStringList quoted;
    for (const QString& c : columns)
        quoted << SqlDialect::quote(c);
    sql_ = QStringLiteral("COPY %1 (%2) FROM STDIN")
               .arg(SqlDialect::quote(table), quoted.join(QStringLiteral(", ")));
    // Rows another read has still to receive must be taken in first, because PQexec throws away
    // pending results.
    physicalConnection(db).settleStream();
    PGresult* started = PQexec(conn_, sql_.toUtf8().constData());
    const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
    // Message and state are copied here because PQclear frees the memory they point into.
    const QByteArray message = PQresultErrorMessage(started);
    const QByteArray state = PQresultErrorField(started, PG_DIAG_SQLSTATE);
    PQclear(started);
    if (!copying)
        raise(message, state);
    open_ = true;
}

PostgresCopy::~PostgresCopy() {
    if (!open_)
        return;
    // An error text makes the server fail the COPY; reading results until null then lets the
    // session take commands again.
    PQputCopyEnd(conn_, "abandoned");
    while (PGresult* r = PQgetResult(conn_))
        PQclear(r);
}

void PostgresCopy::raise(const QByteArray& message, const QByteArray& sqlState) const {
    db_.raise(QSqlError(QString(),
                        QString::fromUtf8(message.isEmpty() ? QByteArray(PQerrorMessage(conn_)) : message),
                        QSqlError::StatementError, QString::fromLatin1(sqlState)),
              sql_);
}

void PostgresCopy::put(int column, const QVariant& value) {
    if (column == 0)
        line_.clear();
    else
        line_ += '\t';
    // The \N mark keeps null apart from an empty string, which is written as nothing between the
    // tabs.
    if (value.isNull()) {
        line_ += "\\N";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        line_ += value.toBool() ? 't' : 'f';
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        line_ += QByteArray::number(value.toLongLong());
        break;
    case QMetaType::Double:
        // 17 significant digits bring a double back exactly.
        line_ += QByteArray::number(value.toDouble(), 'g', 17);
        break;
    case QMetaType::QByteArray:
        // COPY removes one level of backslashes, so two are sent: bytes 01 FF travel as \\x01ff
        // and reach the bytea parser as \x01ff.
        line_ += "\\\\x" + value.toByteArray().toHex();
        break;
    default:
        appendEscaped(line_, value.toString().toUtf8());
    }
}

void PostgresCopy::endRow() {
    line_ += '\n';
    if (PQputCopyData(conn_, line_.constData(), int(line_.size())) != 1)
        raise({}, {});
}

void PostgresCopy::finish() {
    // Cleared before anything can raise, so the destructor does not try to end the copy a second
    // time.
    open_ = false;
    if (PQputCopyEnd(conn_, nullptr) != 1)
        raise({}, {});
    QByteArray message;
    QByteArray state;
    bool ok = true;
    // The loop runs to null even after an error, and the first error is the one kept.
    while (PGresult* r = PQgetResult(conn_)) {
        if (PQresultStatus(r) != PGRES_COMMAND_OK && ok) {
            ok = false;
            message = PQresultErrorMessage(r);
            state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
        }
        PQclear(r);
    }
    if (!ok)
        raise(message, state);
}

} // namespace vtx::db
