#include "RowCopy.h"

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

QSqlQuery selectRows(const Database& source, const Database& target, const QString& sql,
                     const QVariantList& params) {
    const bool sameConnection = source.connection().connectionName() == target.connection().connectionName();
    QSqlQuery q(source.connection());
    q.setForwardOnly(!(sameConnection && source.dialect().streamsResults()));
    if (!q.prepare(sql))
        source.raise(q.lastError(), sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    source.exec(q);
    return q;
}

void copyRows(const Database& source, QSqlQuery& select, const RecordCopier& copier, const Database& target,
              RowInserter& inserter, qint64 total, const CopyProgress& progress, CopyReport& report,
              const RowAdjust& adjust, const RowCondition& take, const RowTicker& afterRow) {
    const SqlDialect& from = source.dialect();
    const SqlDialect& to = target.dialect();
    const int width = int(copier.source().fields.size());
    QVariantList sourceRow(width);
    QVariantList targetRow;
    QList<CopyMisfit> misfits;
    qint64 read = 0;
    while (select.next()) {
        for (int i = 0; i < width; ++i)
            sourceRow[i] = select.value(i);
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
    if (select.lastError().isValid())
        source.raise(select.lastError(), select.lastQuery());
}

} // namespace vtx::db
