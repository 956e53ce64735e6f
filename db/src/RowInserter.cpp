#include "vtx/db/RowInserter.h"

#include "ValueRange.h"
#include "vtx/platform/Error.h"

namespace vtx::db {

RowInserter::RowInserter(Database& db, const TableDef& table, const QStringList& fieldNames,
                         const QString& physicalName)
    : db_(db), table_(table), physicalName_(physicalName.isEmpty() ? table.name : physicalName) {
    for (const QString& name : fieldNames) {
        const FieldDef* f = table.field(name);
        if (!f)
            throw Error(ErrorCode::NotFound,
                        QStringLiteral("table %1 has no field %2").arg(table.name, name));
        if (f->type == FieldType::AutoInc)
            autoIncAt_ = fields_.size();
        fields_ << f;
    }
}

QSqlQuery& RowInserter::statement(bool withAutoInc) {
    std::optional<QSqlQuery>& slot = withAutoInc ? withAutoInc_ : withoutAutoInc_;
    if (!slot) {
        QStringList columns, marks;
        for (int i = 0; i < fields_.size(); ++i) {
            if (i == autoIncAt_ && !withAutoInc)
                continue;
            columns << SqlDialect::quote(fields_[i]->name);
            marks << QStringLiteral("?");
        }
        const QString sql =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(SqlDialect::quote(physicalName_))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(SqlDialect::quote(physicalName_), columns.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", ")));
        slot = db_.prepare(sql);
    }
    return *slot;
}

void RowInserter::insert(const QVariantList& values) {
    bindAndExec(values, true);
}

void RowInserter::insertStored(const QVariantList& values) {
    bindAndExec(values, false);
}

void RowInserter::bindAndExec(const QVariantList& values, bool convert) {
    if (values.size() != fields_.size())
        throw Error(ErrorCode::InvalidState, QStringLiteral("%1 values given for %2 fields of %3")
                                                 .arg(values.size())
                                                 .arg(fields_.size())
                                                 .arg(table_.name));
    const bool withAutoInc = autoIncAt_ >= 0 && !values[autoIncAt_].isNull();
    QSqlQuery& q = statement(withAutoInc);
    const SqlDialect& dialect = db_.dialect();
    int position = 0;
    for (int i = 0; i < fields_.size(); ++i) {
        if (i == autoIncAt_ && !withAutoInc)
            continue;
        const QVariant stored = convert ? dialect.toStorage(*fields_[i], values[i]) : values[i];
        requireInRange(table_, *fields_[i], stored);
        q.bindValue(position++, stored);
    }
    db_.exec(q);
}

void insertRecord(Database& db, const TableDef& table, const QVariantMap& values,
                  const QString& physicalName) {
    RowInserter inserter(db, table, values.keys(), physicalName);
    inserter.insert(values.values());
}

} // namespace vtx::db
