#include "LeadingRowsKept.h"

#include "vtx/db/CopyByName.h"
#include "vtx/db/SqlDialect.h"

namespace vtx::db {

LeadingRowsKept::LeadingRowsKept(const Database& target, const QString& targetTable,
                                 const RecordCopier& copier)
    : target_(target), table_(SqlDialect::quote(targetTable)), width_(int(copier.targetFields().size())) {
    QStringList columns;
    for (const QString& field : copier.targetFields())
        columns << SqlDialect::quote(field);
    select_ = QStringLiteral("SELECT %1, rowid FROM %2 ORDER BY rowid")
                  .arg(columns.join(QStringLiteral(", ")), table_);
}

bool LeadingRowsKept::possible(const Database& target, const RecordCopier& copier) {
    return target.engine() == Engine::Sqlite && copier.targetFields().size() == copier.target().fields.size();
}

bool LeadingRowsKept::keeps(const QVariantList& values, const QList<const sqlite3_value*>& passed) {
    if (!matching_)
        return false;
    if (!rows_)
        rows_.emplace(target_, select_);
    if (!rows_->step()) {
        matching_ = false; // the copy goes on after the table's last row
        return false;
    }
    for (int i = 0; i < width_; ++i) {
        const bool same =
            !passed.isEmpty() && passed[i] ? rows_->holds(i, passed[i]) : rows_->holds(i, values[i]);
        if (!same) {
            dropFrom(rows_->integer(width_));
            return false;
        }
    }
    return true;
}

void LeadingRowsKept::dropRest() {
    if (!matching_)
        return;
    if (!rows_)
        rows_.emplace(target_, select_);
    if (rows_->step())
        dropFrom(rows_->integer(width_));
    matching_ = false;
}

void LeadingRowsKept::dropFrom(qint64 rowId) {
    matching_ = false;
    rows_->reset();
    target_.exec(QStringLiteral("DELETE FROM %1 WHERE rowid >= ?").arg(table_), {rowId}).finish();
}

} // namespace vtx::db
