#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/FilterExpression.h"
#include "vtx/db/RowReader.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QVariantList>

namespace vtx::db {

struct OrderKey {
    int column = 0; // data field of the table
    bool descending = false;
};

// A field that must equal a value. Text compares Czech without case or exactly, whole or as a prefix;
// a null value matches null only.
struct FieldCondition {
    int column = 0;
    QVariant value; // normalized for the field
    bool czech = true;
    bool prefix = false;
};

// Which rows, in which order: text orders Czech, nulls lowest, ties by row identity.
struct RowSelection {
    QList<OrderKey> order;
    QList<FieldCondition> conditions;
    const FilterExpression* filter = nullptr;
    QDate today; // for "(Today-N)" in the filter
};

// Where the rows of a dataset live: an engine table or the dataset's own memory. Rows are data field
// values in the table's field order, normalized; a row id stays the same for the row's lifetime.
class DatasetStorage {
public:
    virtual ~DatasetStorage() = default;

    virtual QList<qint64> selectIds(const RowSelection& selection) = 0;
    // Rows of the ids that still exist: the values of `columns`, in that order.
    virtual QHash<qint64, QVariantList> fetch(const QList<qint64>& ids, const QList<int>& columns) = 0;
    // Whether fetch gives whole rows whatever it is asked for (rows it holds anyway).
    virtual bool fetchesWholeRows() const { return false; }
    // Fields not assigned take their defaults. Returns the new row's id.
    virtual qint64 insert(const QVariantList& values, const QList<bool>& assigned) = 0;
    virtual void update(qint64 id, const QVariantList& values, const QList<bool>& changed) = 0;
    virtual void remove(qint64 id) = 0;
    // The values of `columns` of the selected rows in order, read forward once, normalized; nullptr where no
    // engine holds the rows.
    virtual std::unique_ptr<RowReader> readForward(const RowSelection&, const QList<int>&) { return nullptr; }
    // The dataset closes: rows that live only with the open dataset go.
    virtual void discard() = 0;
};

} // namespace vtx::db
