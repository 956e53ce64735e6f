/*
 * Runs SQL with question-mark placeholders on either engine and returns the rows as variants, so
 * one benchmark loop can serve both. A caller prepares each statement under an integer id, then
 * calls run with that id and the values in placeholder order; exec takes statements without
 * parameters, such as BEGIN. SQLite returns numbers as numbers while PostgreSQL returns text, and
 * asDouble, asInt and the two money overloads level that difference. An error reported by the
 * engine ends the process through qFatal, so callers check no status.
 */
#pragma once

// The engines' own APIs for the raw side of the benchmarks: the sqlite3 C API and libpq, each with statements
// prepared once and values bound as the engine takes them.

#include "ScratchCentral.h"
#include "vtx/db/Currency.h"
#include "vtx/db/CzechCollation.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <variant>
#include <vector>

namespace vtx::bench {

// A value bound to or read from a raw statement.
using Value = std::variant<std::monostate, qint64, double, QByteArray>;

inline double asDouble(const Value& v) {
    if (const auto* i = std::get_if<qint64>(&v))
        return double(*i);
    if (const auto* d = std::get_if<double>(&v))
        return *d;
    if (const auto* t = std::get_if<QByteArray>(&v))
        return t->toDouble();
    return 0;
}
// A double loses its fraction, so 2.9 gives 2, and null gives 0 by way of asDouble. The zero for
// null is what lets max() over no rows serve as a starting number.
inline qint64 asInt(const Value& v) {
    if (const auto* i = std::get_if<qint64>(&v))
        return *i;
    if (const auto* t = std::get_if<QByteArray>(&v))
        return t->toLongLong();
    return qint64(asDouble(v));
}
inline bool isNull(const Value& v) {
    return std::holds_alternative<std::monostate>(v);
}

// One raw connection with statements prepared once; each call of run returns the rows.
class RawConnection {
public:
    // Needed because openRawCentral hands out the derived objects through a pointer to this base.
    virtual ~RawConnection() = default;
    virtual void prepare(int id, const QByteArray& sql) = 0;
    virtual std::vector<std::vector<Value>> run(int id, const std::vector<Value>& params) = 0;
    virtual void exec(const char* sql) = 0;
    // Money as the engine stores it: scaled integers on SQLite, numeric text on PostgreSQL.
    virtual Value money(db::Currency c) const = 0;
    // A null amount reads as zero on both engines, so sums need no null check.
    virtual db::Currency money(const Value& v) const = 0;
};

class RawSqlite : public RawConnection {
public:
    explicit RawSqlite(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) !=
            SQLITE_OK)
            qFatal("raw open failed");
        // SQLite knows collations per connection, so this comes before any statement is prepared
        // against columns that may use it.
        db::registerCzechCollation(db_);
        // Waits up to ten seconds for a lock held by another connection to the same file instead
        // of failing at once.
        sqlite3_busy_timeout(db_, 10000);
    }
    ~RawSqlite() override {
        // Statements go first: sqlite3_close refuses to close a connection that still has
        // unfinalized ones.
        for (auto& [id, statement] : statements_)
            sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    void prepare(int id, const QByteArray& sql) override {
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &statements_[id], nullptr) != SQLITE_OK)
            qFatal("raw prepare failed: %s", sqlite3_errmsg(db_));
    }
    std::vector<std::vector<Value>> run(int id, const std::vector<Value>& params) override {
        // An id that was not prepared throws here.
        sqlite3_stmt* s = statements_.at(id);
        // SQLite counts parameters from 1. Text is bound with SQLITE_STATIC, so SQLite keeps only
        // the pointer; that works because params outlives the stepping below.
        for (int i = 0; i < int(params.size()); ++i) {
            const Value& p = params[i];
            if (const auto* n = std::get_if<qint64>(&p))
                sqlite3_bind_int64(s, i + 1, *n);
            else if (const auto* d = std::get_if<double>(&p))
                sqlite3_bind_double(s, i + 1, *d);
            else if (const auto* t = std::get_if<QByteArray>(&p))
                sqlite3_bind_text(s, i + 1, t->constData(), int(t->size()), SQLITE_STATIC);
            else
                sqlite3_bind_null(s, i + 1);
        }
        std::vector<std::vector<Value>> rows;
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            std::vector<Value> row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // The type is taken per cell, not per column, since SQLite lets one column hold
                // values of different types. Text and blobs share the default branch and are
                // copied, because the next step invalidates SQLite's pointer.
                switch (sqlite3_column_type(s, c)) {
                case SQLITE_INTEGER:
                    row.emplace_back(qint64(sqlite3_column_int64(s, c)));
                    break;
                case SQLITE_FLOAT:
                    row.emplace_back(sqlite3_column_double(s, c));
                    break;
                case SQLITE_NULL:
                    row.emplace_back();
                    break;
                default:
                    row.emplace_back(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                                sqlite3_column_bytes(s, c)));
                }
            }
            rows.push_back(std::move(row));
        }
        if (rc != SQLITE_DONE)
            qFatal("raw step failed: %s", sqlite3_errmsg(db_));
        // SQLite refuses new bindings on a statement that was stepped and not reset, so the next
        // run with this id depends on this call.
        sqlite3_reset(s);
        return rows;
    }
    void exec(const char* sql) override {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            qFatal("raw %s failed: %s", sql, sqlite3_errmsg(db_));
    }
    Value money(db::Currency c) const override { return qint64(c.scaled()); }
    db::Currency money(const Value& v) const override { return db::Currency::fromScaled(asInt(v)); }

private:
    sqlite3* db_ = nullptr;
    std::map<int, sqlite3_stmt*> statements_;
};

class RawPostgres : public RawConnection {
public:
    explicit RawPostgres(const QByteArray& conninfo) : conn_(PQconnectdb(conninfo.constData())) {
        if (PQstatus(conn_) != CONNECTION_OK)
            qFatal("raw connect failed: %s", PQerrorMessage(conn_));
    }
    ~RawPostgres() override { PQfinish(conn_); }
    void prepare(int id, const QByteArray& sql) override {
        // $1, $2 ... in place of the question marks
        QByteArray numbered;
        // The numbering follows the order of the question marks: a = ? AND b = ? becomes a = $1
        // AND b = $2. Quotes are not looked at, so the SQL must not hold a question mark inside a
        // literal.
        int n = 0;
        for (char c : sql)
            numbered += c == '?' ? QByteArray("$") + QByteArray::number(++n) : QByteArray(1, c);
        // The id in decimal serves as the statement's name on the server. No parameter types are
        // given, so the server infers them from the SQL.
        PGresult* r = PQprepare(conn_, QByteArray::number(id).constData(), numbered.constData(), 0, nullptr);
        if (PQresultStatus(r) != PGRES_COMMAND_OK)
            qFatal("raw prepare failed: %s", PQerrorMessage(conn_));
        PQclear(r);
    }
    std::vector<std::vector<Value>> run(int id, const std::vector<Value>& params) override {
        // texts owns the bytes that values points into. It gets its full size up front and must
        // live until PQexecPrepared returns.
        std::vector<QByteArray> texts(params.size());
        std::vector<const char*> values(params.size());
        for (size_t i = 0; i < params.size(); ++i) {
            const Value& p = params[i];
            // Seventeen significant digits bring a double back unchanged from text. Null stays a
            // null pointer, which libpq sends as SQL NULL, while empty text keeps a valid pointer.
            if (const auto* n = std::get_if<qint64>(&p))
                texts[i] = QByteArray::number(*n);
            else if (const auto* d = std::get_if<double>(&p))
                texts[i] = QByteArray::number(*d, 'g', 17);
            else if (const auto* t = std::get_if<QByteArray>(&p))
                texts[i] = *t;
            values[i] = isNull(p) ? nullptr : texts[i].constData();
        }
        PGresult* r = PQexecPrepared(conn_, QByteArray::number(id).constData(), int(params.size()),
                                     values.data(), nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            qFatal("raw statement failed: %s", PQerrorMessage(conn_));
        // Results are asked for in text format, so each cell that is not null becomes a
        // QByteArray, numbers included. A statement that returns no rows gives an empty vector.
        std::vector<std::vector<Value>> rows(PQntuples(r));
        for (int row = 0; row < PQntuples(r); ++row)
            for (int c = 0; c < PQnfields(r); ++c)
                rows[row].push_back(PQgetisnull(r, row, c) ? Value()
                                                           : Value(QByteArray(PQgetvalue(r, row, c))));
        // The cells were copied above, since PQclear frees the memory PQgetvalue points to.
        PQclear(r);
        return rows;
    }
    void exec(const char* sql) override {
        PGresult* r = PQexec(conn_, sql);
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            qFatal("raw %s failed: %s", sql, PQerrorMessage(conn_));
        PQclear(r);
    }
    Value money(db::Currency c) const override { return c.toString().toUtf8(); }
    // Expects text or null; std::get throws for a number.
    db::Currency money(const Value& v) const override {
        return isNull(v) ? db::Currency()
                         : db::Currency::fromString(QString::fromUtf8(std::get<QByteArray>(v))).value();
    }

private:
    PGconn* conn_;
};

// The raw side's connection to a benchmark's central database.
inline std::unique_ptr<RawConnection> openRawCentral(const ScratchCentral& central) {
    // The caller owns the connection. On SQLite it is a further one to the same file, so it sees
    // only what the others have committed.
    if (central.postgres)
        return std::make_unique<RawPostgres>(central.pgConninfo());
    return std::make_unique<RawSqlite>(central.sqliteFile());
}

} // namespace vtx::bench
