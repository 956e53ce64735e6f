#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/Database.h"
#include "vtx/db/RowInserter.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <memory>
#include <optional>

namespace vtx::core {

// One row of a table found by a key: its identity and the values of the fields asked for, as the program
// holds them.
struct KeyedRow {
    QVariant rowId;
    QVariantList values;
};

// Reads and writes rows of one table by a key of its fields, through statements prepared once (one per set
// of fields written), so that a posting of many rows costs one round trip per row and statement. Values cross
// through the engine's storage form of their catalogue fields.
class KeyedRows {
public:
    KeyedRows(db::Database& db, const db::TableDef& table, const QStringList& keyFields,
              const QStringList& valueFields);
    ~KeyedRows();
    KeyedRows(const KeyedRows&) = delete;
    KeyedRows& operator=(const KeyedRows&) = delete;

    // The first row with the key (the oldest); nothing when there is none.
    std::optional<KeyedRow> find(const QVariantList& key);
    // Whether a row with the key exists.
    bool exists(const QVariantList& key);
    // Writes fields of the row found before.
    void update(const QVariant& rowId, const QStringList& fields, const QVariantList& values);
    // A new row of the key and the fields' values; the other fields keep their defaults.
    void insert(const QVariantList& key, const QStringList& fields, const QVariantList& values);
    // Deletes every row with the key.
    void remove(const QVariantList& key);
    // Ends the numbering of inserted rows; call it before the transaction ends.
    void finish();

private:
    QSqlQuery& prepared(std::optional<QSqlQuery>& query, const QString& sql);
    void bindKey(QSqlQuery& query, const QVariantList& key, int from);

    db::Database& db_;
    const db::TableDef& table_;
    QStringList keyFields_;
    QStringList valueFields_;
    QString where_;
    std::optional<QSqlQuery> find_, exists_, remove_;
    std::map<QStringList, QSqlQuery> updates_;
    std::map<QStringList, std::unique_ptr<db::RowInserter>> inserters_;
};

} // namespace vtx::core
