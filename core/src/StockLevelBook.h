#pragma once

#include "KeyedRows.h"
#include "vtx/core/StockLevels.h"

#include <QHash>
#include <deque>

namespace vtx::core {

// The rows of one stock table that a posting reads and changes, by key. Each row is read from the database
// when first needed (the fields given), which a posting does under its lock, so that no other poster changes
// it meanwhile; later reads see the posting's own changes. write() stores the changed fields and inserts the
// new rows.
class StockLevelBook {
public:
    StockLevelBook(db::Database& db, const QString& table, const QStringList& keyFields,
                   const QStringList& valueFields);

    // The row; nullptr when the table has none.
    const StockLevelRow* find(const QVariantList& key);
    // The row to change; nullptr when there is none and `create` is false. A created row starts empty.
    StockLevelRow* change(const QVariantList& key, bool create);
    // Stores the changed rows; once, at the end of the posting.
    void write();

private:
    struct Entry {
        QVariantList key;
        QVariant rowId; // null: not in the table
        bool exists = false;
        bool changed = false;
        StockLevelRow row;
        StockLevelRow loaded; // as read
    };
    Entry& entry(const QVariantList& key);

    KeyedRows rows_;
    QStringList valueFields_;
    QHash<QString, qsizetype> index_;
    std::deque<Entry> entries_; // a deque keeps the rows handed out in place
};

} // namespace vtx::core
