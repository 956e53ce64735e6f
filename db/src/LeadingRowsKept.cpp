/*
 * Spares a repeated copy from rewriting rows the target already holds. For each incoming row,
 * keeps() steps one row further through the table in rowid order and lets the SQL function
 * vtx_row_kept compare the two inside SQLite. At the first difference the rest of the table is
 * deleted and later calls return false, leaving those rows to be written. registerRowKept() must
 * have run on the connection before the first comparison.
 */
#include "LeadingRowsKept.h"

#include "vtx/db/CopyByName.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/platform/Error.h"

#include <sqlite3.h>

namespace vtx::db {

namespace {

const char* const kRowKind = "vtx_copied_row";

// SQLite takes a limited number of arguments per call: a wide row is compared in parts.
constexpr int kFieldsPerCall = 100;

// vtx_row_kept(row, first, field...): whether the table's fields equal those of the row the copy brings from
// position `first` on. The comparison runs inside the reading statement: taken column by column, every value
// would cost a round through the connection's lock.
void rowKept(sqlite3_context* context, int count, sqlite3_value** arguments) {
    // The pointer comes back null unless it was bound under the same kind name.
    const auto* row =
        static_cast<const LeadingRowsKept::CopiedRow*>(sqlite3_value_pointer(arguments[0], kRowKind));
    const qsizetype first = sqlite3_value_int64(arguments[1]);
    if (!row || first < 0 || first + count - 2 > row->values->size()) {
        sqlite3_result_error(context, "vtx_row_kept is given no copied row", -1);
        return;
    }
    const bool engineValues = !row->passed->isEmpty();
    for (int i = 2; i < count; ++i) {
        const qsizetype at = first + i - 2;
        // The engine's own value is preferred where there is one; a null entry falls back to the
        // QVariant at the same position.
        const sqlite3_value* passed = engineValues ? (*row->passed)[at] : nullptr;
        if (!(passed ? holdsValue(arguments[i], passed) : holdsValue(arguments[i], (*row->values)[at]))) {
            sqlite3_result_int(context, 0);
            return;
        }
    }
    sqlite3_result_int(context, 1);
}

} // namespace

void registerRowKept(sqlite3* handle) {
    // -1 allows any number of arguments, and SQLITE_DIRECTONLY bars use from triggers and views.
    if (sqlite3_create_function_v2(handle, "vtx_row_kept", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr,
                                   rowKept, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw Error(ErrorCode::ConnectionFailed, QStringLiteral("cannot register the row comparison"));
}

LeadingRowsKept::LeadingRowsKept(const Database& target, const QString& targetTable,
                                 const RecordCopier& copier)
    : target_(target), table_(SqlDialect::quote(targetTable)) {
    const QStringList fields = copier.targetFields();
    QStringList calls;
    // With 250 fields this makes three calls, starting at 0, 100 and 200, joined by AND. All name
    // ?1, so one bound pointer serves them all.
    for (qsizetype first = 0; first < fields.size(); first += kFieldsPerCall) {
        QStringList call{QStringLiteral("?1"), QString::number(first)};
        for (const QString& field : fields.mid(first, kFieldsPerCall))
            call << SqlDialect::quote(field);
        calls << QStringLiteral("vtx_row_kept(%1)").arg(call.join(QStringLiteral(", ")));
    }
    select_ = QStringLiteral("SELECT %1, rowid FROM %2 ORDER BY rowid")
                  .arg(calls.join(QStringLiteral(" AND ")), table_);
}

bool LeadingRowsKept::possible(const Database& target, const RecordCopier& copier) {
    // The field counts must agree, because a field outside the copy would go uncompared in a row
    // reported as kept.
    return target.engine() == Engine::Sqlite && copier.targetFields().size() == copier.target().fields.size();
}

bool LeadingRowsKept::keeps(const QVariantList& values, const QList<const sqlite3_value*>& passed) {
    if (!matching_)
        return false;
    // The statement is bound once to the address of row_, so refilling it is enough to present the
    // next row.
    row_ = {&values, &passed};
    if (!rows_) {
        rows_.emplace(target_, select_);
        rows_->bindPointer(0, &row_, kRowKind);
    }
    // Running out of table rows counts as a difference too. If rows 1 to 3 match and the fourth
    // differs, lastKept_ stays 3 and everything above it is deleted.
    if (rows_->step() && rows_->integer(0) == 1) {
        lastKept_ = rows_->integer(1);
        return true;
    }
    dropRest();
    return false;
}

void LeadingRowsKept::dropRest() {
    if (!matching_)
        return;
    matching_ = false;
    // Ends the open read before rows are deleted from the same table.
    if (rows_)
        rows_->reset();
    if (lastKept_)
        target_.exec(QStringLiteral("DELETE FROM %1 WHERE rowid > ?").arg(table_), {*lastKept_}).finish();
    else
        target_.exec(QStringLiteral("DELETE FROM %1").arg(table_)).finish();
}

} // namespace vtx::db
