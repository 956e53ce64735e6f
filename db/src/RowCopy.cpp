#include "RowCopy.h"

#include "SqliteStatement.h"

#include <QSqlError>

namespace vtx::db {

QString selectEveryField(const TableDef& def, const QString& table) {
    QStringList columns;
    for (const FieldDef& f : def.fields)
        columns << SqlDialect::quote(f.name);
    return QStringLiteral("SELECT %1 FROM %2")
        .arg(columns.join(QStringLiteral(", ")), SqlDialect::quote(table));
}

qint64 countRows(const Database& db, const QString& table, const QString& where, const QVariantList& params) {
    QString sql = QStringLiteral("SELECT count(*) FROM ") + SqlDialect::quote(table);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    QSqlQuery q = db.exec(sql, params);
    return q.next() ? q.value(0).toLongLong() : 0;
}

namespace {

class DriverRows final : public RowReader {
public:
    DriverRows(const Database& db, QSqlQuery query) : db_(db), query_(std::move(query)) {}
    bool next() override {
        if (query_.next())
            return true;
        if (query_.lastError().isValid())
            db_.raise(query_.lastError(), query_.lastQuery());
        query_.finish();
        return false;
    }
    QVariant value(int column) const override { return query_.value(column); }

private:
    const Database& db_;
    QSqlQuery query_;
};

class EngineRows final : public RowReader {
public:
    EngineRows(const Database& db, const QString& sql, const QVariantList& params) : statement_(db, sql) {
        for (int i = 0; i < params.size(); ++i)
            statement_.bind(i, params[i]);
    }
    bool next() override { return statement_.step(); }
    QVariant value(int column) const override { return statement_.value(column); }
    qint64 integer(int column) const override { return statement_.integer(column); }

private:
    SqliteStatement statement_;
};

std::unique_ptr<RowReader> driverRows(const Database& db, const QString& sql, const QVariantList& params,
                                      bool forwardOnly) {
    QSqlQuery q(db.connection());
    q.setForwardOnly(forwardOnly);
    if (!q.prepare(sql))
        db.raise(q.lastError(), sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    db.exec(q);
    return std::make_unique<DriverRows>(db, std::move(q));
}

} // namespace

std::unique_ptr<RowReader> selectRows(const Database& db, const QString& sql, const QVariantList& params) {
    if (db.engine() == Engine::Sqlite)
        return std::make_unique<EngineRows>(db, sql, params);
    return driverRows(db, sql, params, true);
}

std::unique_ptr<RowReader> selectRows(const Database& source, const Database& target, const QString& sql,
                                      const QVariantList& params) {
    const bool sameConnection = source.connection().connectionName() == target.connection().connectionName();
    if (source.engine() != Engine::Sqlite && sameConnection && source.dialect().streamsResults())
        return driverRows(source, sql, params, false);
    return selectRows(source, sql, params);
}

void copyRows(const Database& source, RowReader& rows, const RecordCopier& copier, const Database& target,
              RowInserter& inserter, qint64 total, const CopyProgress& progress, CopyReport& report,
              const RowAdjust& adjust) {
    const SqlDialect& from = source.dialect();
    const SqlDialect& to = target.dialect();
    const int width = int(copier.source().fields.size());
    QVariantList sourceRow(width);
    QVariantList targetRow;
    QList<CopyMisfit> misfits;
    inserter.beginBulk();
    try {
        while (rows.next()) {
            for (int i = 0; i < width; ++i)
                sourceRow[i] = rows.value(i);
            copier.convertStored(sourceRow, from, to, targetRow, misfits);
            if (adjust)
                adjust(sourceRow, targetRow);
            inserter.insertStored(targetRow);
            ++report.rows;
            for (const CopyMisfit& m : misfits)
                report.skipped << SkippedValue{report.rows, m.field, m.reason};
            misfits.clear();
            if (progress)
                progress(report.rows, total);
        }
        inserter.finish();
    } catch (...) {
        // The connection must be free for the caller's rollback.
        inserter.abandonBulk();
        throw;
    }
}

} // namespace vtx::db
