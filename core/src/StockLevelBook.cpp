/*
 * Keeps the rows one posting touches in memory and writes their differences back. Reading and
 * changing both go through entry(), which asks the database for a key once and remembers the
 * answer, a missing row included. Changing marks the entry, and write() compares it with the
 * values as loaded to choose between insert, update and nothing.
 */
#include "StockLevelBook.h"

namespace vtx::core {

namespace {

// Key values joined by a character that no code holds.
QString keyText(const QVariantList& key) {
    QStringList parts;
    for (const QVariant& value : key)
        parts << value.toString();
    return parts.join(QChar(0x1f));
}

} // namespace

StockLevelBook::StockLevelBook(db::Database& db, const QString& table, const QStringList& keyFields,
                               const QStringList& valueFields)
    : rows_(db, db::Catalogue::central().require(table), keyFields, valueFields), valueFields_(valueFields) {
}

StockLevelBook::Entry& StockLevelBook::entry(const QVariantList& key) {
    const QString text = keyText(key);
    if (const auto found = index_.constFind(text); found != index_.constEnd())
        return entries_[*found];
    Entry e;
    e.key = key;
    if (const std::optional<KeyedRow> row = rows_.find(key)) {
        e.exists = true;
        e.rowId = row->rowId;
        for (int i = 0; i < valueFields_.size(); ++i)
            e.row.insert(valueFields_[i], row->values[i]);
        e.loaded = e.row;
    }
    // The current size is the position the entry takes in the push_back below, so the index has to
    // be filled first.
    index_.insert(text, qsizetype(entries_.size()));
    entries_.push_back(std::move(e));
    return entries_.back();
}

const StockLevelRow* StockLevelBook::find(const QVariantList& key) {
    const Entry& e = entry(key);
    return e.exists ? &e.row : nullptr;
}

StockLevelRow* StockLevelBook::change(const QVariantList& key, bool create) {
    Entry& e = entry(key);
    if (!e.exists && !create)
        return nullptr;
    // A created row is visible to find() from here on, while its null rowId still tells write() to
    // insert it.
    e.exists = true;
    e.changed = true;
    return &e.row;
}

void StockLevelBook::write() {
    for (Entry& e : entries_) {
        if (!e.changed)
            continue;
        // Only what the posting changed, so that the fields it never reads keep what others wrote.
        QStringList fields;
        QVariantList values;
        // A field that was not read at the start is missing from `loaded`, so it counts as changed
        // as soon as it is set.
        for (auto field = e.row.constBegin(); field != e.row.constEnd(); ++field)
            if (!e.loaded.contains(field.key()) || e.loaded.value(field.key()) != field.value()) {
                fields << field.key();
                values << field.value();
            }
        if (e.rowId.isNull())
            rows_.insert(e.key, fields, values);
        else if (!fields.isEmpty())
            rows_.update(e.rowId, fields, values);
        e.changed = false;
    }
    rows_.finish();
}

} // namespace vtx::core
