#include "RowCopy.h"

#include "LeadingRowsKept.h"
#include "PhysicalConnection.h"
#include "PostgresStream.h"
#include "SqliteStatement.h"
#include "ValueRange.h"

#include <QSqlError>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace vtx::db {

namespace {

QString everyField(const TableDef& def, const SqlDialect& dialect) {
    QStringList columns;
    for (const FieldDef& f : def.fields)
        columns << dialect.readColumn(f);
    return columns.join(QStringLiteral(", "));
}

QString whereClause(const QString& condition) {
    return condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + condition;
}

} // namespace

QString selectEveryField(const TableDef& def, const QString& table, const SqlDialect& dialect) {
    return QStringLiteral("SELECT %1 FROM %2").arg(everyField(def, dialect), SqlDialect::quote(table));
}

QString selectEveryFieldByRowId(const TableDef& def, const SameFileCopy& tables, const SqlDialect& dialect) {
    return QStringLiteral("SELECT %1, rowid FROM %2%3 ORDER BY rowid")
        .arg(everyField(def, dialect), SqlDialect::quote(tables.sourceTable), whereClause(tables.where));
}

qint64 countRows(const Database& db, const QString& table, const QString& where, const QVariantList& params) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT count(*) FROM ") + SqlDialect::quote(table) + whereClause(where), params);
    return q.next() ? q.value(0).toLongLong() : 0;
}

namespace {

class DriverRows final : public RowReader {
public:
    DriverRows(const Database& db, const QString& sql)
        : db_(db), physical_(physicalConnection(db).weak_from_this()), query_(db.connection()) {
        // Not forward only: the whole result at once.
        settleStream();
        if (!query_.prepare(sql))
            db.raise(query_.lastError(), sql);
    }
    // Letting go of the driver's rows, and of its prepared statement, are statements on the connection too.
    ~DriverRows() override { settleStream(); }
    void run(const QVariantList& params) override {
        settleStream();
        query_.finish();
        for (int i = 0; i < params.size(); ++i)
            query_.bindValue(i, params[i]);
        db_.exec(query_);
    }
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
    // A reader may outlive its database (a dataset kept after the connection closed).
    void settleStream() const {
        if (const auto physical = physical_.lock())
            physical->settleStream();
    }

    const Database& db_;
    std::weak_ptr<PhysicalConnection> physical_;
    QSqlQuery query_;
};

class EngineRows final : public RowReader {
public:
    EngineRows(const Database& db, const QString& sql) : statement_(db, sql) {}
    void run(const QVariantList& params) override {
        statement_.reset();
        for (int i = 0; i < params.size(); ++i)
            statement_.bind(i, params[i]);
    }
    bool next() override { return statement_.step(); }
    QVariant value(int column) const override { return statement_.value(column); }
    qint64 integer(int column) const override { return statement_.integer(column); }
    const SqliteStatement* engineStatement() const override { return &statement_; }
    EngineValue engineValue(int column) const override {
        sqlite3_value* value = statement_.engineValue(column);
        switch (sqlite3_value_type(value)) {
        case SQLITE_NULL:
            return EngineValue::null();
        case SQLITE_INTEGER:
            return EngineValue::ofInteger(sqlite3_value_int64(value));
        case SQLITE_FLOAT:
            return EngineValue::ofReal(sqlite3_value_double(value));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
            return EngineValue::ofText(QByteArrayView(text, sqlite3_value_bytes(value)));
        }
        default:
            return {};
        }
    }

private:
    SqliteStatement statement_;
};

// SQLite into SQLite: a value that the copier would leave as it is goes from the reading statement to the
// inserting one as the engine holds it, as taking it apart into the program's types would cost more than the
// copy itself. Values that need a cut, a range check that may fail, or a conversion take the copier's way.
class EngineValuePass {
public:
    // Values at the adjusted positions are converted for the adjustment to change.
    EngineValuePass(const RecordCopier& copier, const QList<int>& adjusted) : copier_(copier) {
        const int width = int(copier.targetFields().size());
        for (int i = 0; i < width; ++i) {
            const FieldDef& field = copier.targetField(i);
            slots_.push_back(Slot{copier.sourcePosition(i), field.type, field.size,
                                  copier.keepsStoredValue(i) && field.type != FieldType::AutoInc &&
                                      !adjusted.contains(i)});
        }
        passed_.resize(width);
    }

    void takeRow(const SqliteStatement& row, const SqlDialect& dialect, QVariantList& targetRow,
                 QList<CopyMisfit>& misfits) {
        targetRow.resize(passed_.size());
        QVariant* values = targetRow.data();
        const sqlite3_value** passed = passed_.data();
        for (int i = 0; i < passed_.size(); ++i) {
            const Slot& slot = slots_[i];
            if (sqlite3_value* value = row.engineValue(slot.column); slot.keeps && fits(slot, value)) {
                passed[i] = value;
                if (values[i].isValid())
                    values[i] = QVariant();
            } else {
                passed[i] = nullptr;
                values[i] = copier_.convertStoredValue(i, row.value(slot.column), dialect, dialect, misfits);
            }
        }
    }
    const QList<const sqlite3_value*>& passed() const { return passed_; }
    // Every value of every row goes over as the engine holds it, as long as it fits.
    bool keepsEveryField() const {
        return std::all_of(slots_.begin(), slots_.end(), [](const Slot& slot) { return slot.keeps; });
    }
    bool rowFits(const SqliteStatement& row) const {
        return std::all_of(slots_.begin(), slots_.end(),
                           [&](const Slot& slot) { return fits(slot, row.engineValue(slot.column)); });
    }

private:
    struct Slot {
        int column; // in the reading statement
        FieldType type;
        int size;
        bool keeps; // the copier would leave a fitting value as it is
    };

    // Read through the value: the statement's own accessors lock the connection each time.
    static bool fits(const Slot& slot, sqlite3_value* value) {
        const int kind = sqlite3_value_type(value);
        if (kind == SQLITE_NULL)
            return true;
        // UTF-8 takes at least as many bytes as the text has characters.
        if (isText(slot.type))
            return kind == SQLITE_TEXT && sqlite3_value_bytes(value) <= slot.size;
        if (isInteger(slot.type))
            return kind == SQLITE_INTEGER && holdsNumber(slot.type, sqlite3_value_int64(value));
        return true;
    }

    const RecordCopier& copier_;
    std::vector<Slot> slots_;
    QList<const sqlite3_value*> passed_;
};

// Runs of consecutive rows read (in rowid order) that the copier would pass unchanged go from the source
// table to the target as one INSERT ... SELECT over their rowid range: the engine moves the values without
// handing each to the program and back. Any other row ends the run, so the target gets the rows in the order
// read.
class SameFileRuns {
public:
    SameFileRuns(const Database& db, const RecordCopier& copier, const SameFileCopy& tables)
        : params_(tables.params) {
        QStringList targetColumns;
        QStringList sourceColumns;
        for (int i = 0; i < copier.targetFields().size(); ++i) {
            targetColumns << SqlDialect::quote(copier.targetField(i).name);
            sourceColumns << SqlDialect::quote(copier.source().fields[copier.sourcePosition(i)].name);
        }
        QString condition = QStringLiteral("rowid BETWEEN ? AND ?");
        if (!tables.where.isEmpty())
            condition += QStringLiteral(" AND (%1)").arg(tables.where);
        insert_.emplace(db,
                        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 WHERE %5 ORDER BY rowid")
                            .arg(SqlDialect::quote(tables.targetTable), targetColumns.join(QLatin1Char(',')),
                                 sourceColumns.join(QLatin1Char(',')), SqlDialect::quote(tables.sourceTable),
                                 condition));
    }

    void add(qint64 rowId) {
        if (!first_)
            first_ = rowId;
        last_ = rowId;
    }
    void flush() {
        if (!first_)
            return;
        insert_->bind(0, *first_);
        insert_->bind(1, last_);
        for (int i = 0; i < params_.size(); ++i)
            insert_->bind(i + 2, params_[i]);
        insert_->step();
        first_.reset();
    }

private:
    QVariantList params_;
    std::optional<SqliteStatement> insert_;
    std::optional<qint64> first_;
    qint64 last_ = 0;
};

} // namespace

std::unique_ptr<RowReader> prepareRows(const Database& source, const QString& sql) {
    if (source.engine() == Engine::Sqlite)
        return std::make_unique<EngineRows>(source, sql);
    return std::make_unique<DriverRows>(source, sql);
}

std::unique_ptr<RowReader> streamRows(const Database& source, const QString& sql,
                                      const QVariantList& params) {
    std::unique_ptr<RowReader> rows = source.engine() == Engine::Sqlite
                                          ? std::make_unique<EngineRows>(source, sql)
                                          : postgresStream(source, sql);
    rows->run(params);
    return rows;
}

std::unique_ptr<RowReader> selectRows(const Database& source, const QString& sql,
                                      const QVariantList& params) {
    std::unique_ptr<RowReader> rows = prepareRows(source, sql);
    rows->run(params);
    return rows;
}

void copyRows(const Database& source, RowReader& rows, const RecordCopier& copier, const Database& target,
              RowInserter& inserter, qint64 total, const CopyProgress& progress, CopyReport& report,
              const RowAdjust& adjust, const RowCondition& take, const RowTicker& afterRow,
              const SameFileCopy* sameFile, LeadingRowsKept* kept) {
    const SqlDialect& from = source.dialect();
    const SqlDialect& to = target.dialect();
    const int width = int(copier.source().fields.size());
    QVariantList sourceRow(width);
    QVariantList targetRow;
    QList<CopyMisfit> misfits;
    qint64 read = 0;
    std::optional<EngineValuePass> pass;
    if (rows.engineStatement() && to.engine() == Engine::Sqlite)
        pass.emplace(copier, adjust.positions);
    // The engine cannot number rows from the layer's counter, adjust them, report each row's progress, nor
    // compare them with the rows kept.
    std::optional<SameFileRuns> runs;
    if (sameFile && pass && pass->keepsEveryField() && !copier.target().autoIncField() && !progress && !kept)
        runs.emplace(target, copier, *sameFile);
    inserter.beginBulk();
    try {
        while (rows.next()) {
            ++read;
            const bool taken = !take || take(rows);
            if (runs) {
                if (taken && pass->rowFits(*rows.engineStatement())) {
                    runs->add(rows.integer(width));
                    ++report.rows;
                    if (afterRow)
                        afterRow(read, report.rows);
                    continue;
                }
                runs->flush();
            }
            if (!taken) {
                if (afterRow)
                    afterRow(read, report.rows);
                continue;
            }
            if (pass) {
                pass->takeRow(*rows.engineStatement(), from, targetRow, misfits);
                if (adjust)
                    adjust.set(rows, targetRow);
                if (!kept || !kept->keeps(targetRow, pass->passed()))
                    inserter.insertStored(targetRow, pass->passed());
            } else {
                for (int i = 0; i < width; ++i)
                    sourceRow[i] = rows.value(i);
                copier.convertStored(sourceRow, from, to, targetRow, misfits);
                if (adjust)
                    adjust.set(rows, targetRow);
                if (!kept || !kept->keeps(targetRow, {}))
                    inserter.insertStored(targetRow);
            }
            ++report.rows;
            for (const CopyMisfit& m : misfits)
                report.skipped << SkippedValue{report.rows, m.field, m.reason};
            misfits.clear();
            if (progress)
                progress(report.rows, total);
            if (afterRow)
                afterRow(read, report.rows);
        }
        if (runs)
            runs->flush();
        if (kept)
            kept->dropRest();
        inserter.finish();
    } catch (...) {
        // The connection must be free for the caller's rollback.
        inserter.abandonBulk();
        throw;
    }
}

} // namespace vtx::db
