#include "RowCopy.h"

#include "SqliteStatement.h"

#include <QSqlError>

namespace vtx::db {

QString selectEveryField(const TableDef& def, const QString& table, const SqlDialect& dialect) {
    QStringList columns;
    for (const FieldDef& f : def.fields)
        columns << dialect.readColumn(f);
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

private:
    SqliteStatement statement_;
};

} // namespace

std::unique_ptr<RowReader> selectRows(const Database& source, const QString& sql,
                                      const QVariantList& params) {
    if (source.engine() == Engine::Sqlite)
        return std::make_unique<EngineRows>(source, sql, params);
    QSqlQuery q(source.connection()); // not forward only: the whole result at once
    if (!q.prepare(sql))
        source.raise(q.lastError(), sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    source.exec(q);
    return std::make_unique<DriverRows>(source, std::move(q));
}

void copyRows(const Database& source, RowReader& rows, const RecordCopier& copier, const Database& target,
              RowInserter& inserter, qint64 total, const CopyProgress& progress, CopyReport& report,
              const RowAdjust& adjust, const RowCondition& take, const RowTicker& afterRow) {
    const SqlDialect& from = source.dialect();
    const SqlDialect& to = target.dialect();
    const int width = int(copier.source().fields.size());
    QVariantList sourceRow(width);
    QVariantList targetRow;
    QList<CopyMisfit> misfits;
    qint64 read = 0;
    inserter.beginBulk();
    try {
        while (rows.next()) {
            for (int i = 0; i < width; ++i)
                sourceRow[i] = rows.value(i);
            ++read;
            if (take && !take(sourceRow)) {
                if (afterRow)
                    afterRow(read, report.rows);
                continue;
            }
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
            if (afterRow)
                afterRow(read, report.rows);
        }
        inserter.finish();
    } catch (...) {
        // The connection must be free for the caller's rollback.
        inserter.abandonBulk();
        throw;
    }
}

} // namespace vtx::db
