#pragma once

#include "DatasetStorage.h"
#include "RowCopy.h"
#include "vtx/db/Database.h"

#include <memory>
#include <vector>

namespace vtx::db {

// Rows of an engine table, addressed by the engine's row identity.
class TableStorage final : public DatasetStorage {
public:
    TableStorage(Database& db, const TableDef& table, const QString& physicalName);

    QList<qint64> selectIds(const RowSelection& selection) override;
    std::unique_ptr<RowReader> readForward(const RowSelection& selection, const QList<int>& columns) override;
    QHash<qint64, QVariantList> fetch(const QList<qint64>& ids, const QList<int>& columns) override;
    qint64 insert(const QVariantList& values, const QList<bool>& assigned) override;
    void update(qint64 id, const QVariantList& values, const QList<bool>& changed) override;
    void remove(qint64 id) override;
    // Prepared queries go with the rows: the table may change before the dataset opens again.
    void discard() override { fetchQueries_.clear(); }

private:
    QString column(int index) const;
    QString condition(const FieldCondition& c, QVariantList& params) const;
    // The query of these columns of the selected rows in order; its values go to params.
    QString selectSql(const RowSelection& selection, const QStringList& columns, QVariantList& params) const;
    // The prepared query that fetches these columns of `places` ids.
    RowReader& fetchQuery(const QList<int>& read, qsizetype places);

    struct FetchQuery {
        QList<int> columns;
        qsizetype places;
        std::unique_ptr<RowReader> rows;
    };
    std::vector<FetchQuery> fetchQueries_;

    Database& db_;
    const TableDef& table_;
    QString physicalName_;
    QString quotedTable_;
    QString rowId_;
};

} // namespace vtx::db
