#pragma once

#include "DatasetStorage.h"
#include "vtx/db/Database.h"

namespace vtx::db {

// Rows of an engine table, addressed by the engine's row identity.
class TableStorage final : public DatasetStorage {
public:
    TableStorage(Database& db, const TableDef& table, const QString& physicalName);

    QList<qint64> selectIds(const RowSelection& selection) override;
    QHash<qint64, QVariantList> fetch(const QList<qint64>& ids, const QList<int>& columns) override;
    qint64 insert(const QVariantList& values, const QList<bool>& assigned) override;
    void update(qint64 id, const QVariantList& values, const QList<bool>& changed) override;
    void remove(qint64 id) override;
    void discard() override {}

private:
    QString column(int index) const;
    QString condition(const FieldCondition& c, QVariantList& params) const;

    Database& db_;
    const TableDef& table_;
    QString physicalName_;
    QString quotedTable_;
    QString rowId_;
};

} // namespace vtx::db
