#pragma once

#include "DatasetStorage.h"

#include <map>

namespace vtx::db {

// Rows held by the dataset itself while it is open; ids count up in the order rows were added.
class MemoryStorage final : public DatasetStorage {
public:
    explicit MemoryStorage(const TableDef& table) : table_(table) {}

    QList<qint64> selectIds(const RowSelection& selection) override;
    QHash<qint64, QVariantList> fetch(const QList<qint64>& ids, const QList<int>& columns) override;
    bool fetchesWholeRows() const override { return true; }
    qint64 insert(const QVariantList& values, const QList<bool>& assigned) override;
    void update(qint64 id, const QVariantList& values, const QList<bool>& changed) override;
    void remove(qint64 id) override { rows_.erase(id); }
    void discard() override { rows_.clear(); }

private:
    bool matches(const QVariantList& row, const RowSelection& selection) const;

    const TableDef& table_;
    std::map<qint64, QVariantList> rows_;
    qint64 nextId_ = 1;
};

} // namespace vtx::db
