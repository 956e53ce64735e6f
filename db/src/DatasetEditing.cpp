/*
 * Edits one row at a time in a buffer and writes it to the storage on post. append() or edit()
 * fills the buffer and changes the state, setValue() changes it and marks the column as assigned,
 * and post() or cancel() ends the edit. Each change to a stored field runs that field's handler
 * and then recalculates the calculated fields. Posting first lets registered updaters put their
 * last values into the buffer, then checks required fields, writes, and queries the rows again.
 */
#include "DatasetPrivate.h"
#include "vtx/db/SqlDialect.h"
#include "vtx/platform/Error.h"

namespace vtx::db {

// A handler may set other fields, which comes back here. The columns in progress are kept in
// changing, so handlers that set each other's fields do not loop. If the handler of column 1 sets
// column 2, both handlers run but calculate() runs once, when the outer call finishes.
void Dataset::Private::fieldChanged(int column) {
    if (changing.contains(column))
        return; // the field's own handler set it
    const bool outermost = changing.isEmpty();
    changing.insert(column);
    {
        const auto done = qScopeGuard([&] { changing.remove(column); });
        // The handler is held as a copy, so it can replace or remove its own entry while it runs.
        if (const Handler handler = changeHandlers.value(column))
            handler(q);
    }
    if (outermost)
        calculate(buffer);
}

void Dataset::Private::checkRequired() const {
    for (int i = 0; i < table.fields.size(); ++i) {
        const FieldDef& field = table.fields[i];
        if (!field.required || field.type == FieldType::AutoInc || !buffer.values[i].isNull())
            continue;
        // An untouched field with a default may stay null on insert, as the engine fills it in. A
        // null that was assigned explicitly is still refused, and so is any null in a required
        // field during an edit, except for auto numbers.
        if (state == DatasetState::Insert && !assigned[i] && field.defaultValue)
            continue;
        throw Error(ErrorCode::General,
                    QStringLiteral("field %1 of %2 must have a value").arg(field.name, label()));
    }
}

void Dataset::setValue(const QString& field, const QVariant& value) {
    const int column = d_->column(field);
    const int dataCount = int(d_->table.fields.size());
    if (column >= dataCount) {
        // A calculated value goes to the record being calculated if there is one, otherwise to the
        // edit buffer. It is not marked as assigned and runs no change handler.
        Record* target = d_->reading ? d_->reading : d_->isEditing() ? &d_->buffer : nullptr;
        if (!target)
            throw Error(ErrorCode::InvalidState,
                        QStringLiteral("%1: the calculated field %2 is set only while calculating or editing")
                            .arg(d_->label(), field));
        target->calculated[column - dataCount] = d_->calculatedValue(column - dataCount, value);
        return;
    }
    if (d_->reading || !d_->isEditing())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("%1 is not in edit or insert mode to set %2").arg(d_->label(), field));
    d_->buffer.values[column] = normalizeValue(d_->table.fields[column], value);
    // The storage receives these marks along with the values, and checkRequired uses them to tell
    // an untouched null from a deliberate one.
    d_->assigned[column] = true;
    d_->fieldChanged(column);
}

// The cursor position is left alone, so cancelling returns to the row that was current before.
void Dataset::append() {
    d_->requireActive();
    d_->checkBrowseMode();
    d_->buffer =
        Record{QVariantList(d_->table.fields.size()), d_->wholeRow, QVariantList(d_->calculated.size())};
    d_->assigned = QList<bool>(d_->table.fields.size(), false);
    d_->setState(DatasetState::Insert);
    try {
        // Link values go in through setValue, so they count as assigned and run their change
        // handlers. They come before the new-record handler, which can then read them.
        if (d_->master && d_->linkValues)
            for (int i = 0; i < d_->detailColumns.size(); ++i)
                setValue(fieldName(d_->detailColumns[i]), (*d_->linkValues)[i]);
        if (d_->newRecordHandler)
            d_->newRecordHandler(*this);
        d_->calculate(d_->buffer);
    } catch (...) {
        cancel();
        throw;
    }
    emit currentChanged();
}

void Dataset::edit() {
    d_->requireActive();
    if (d_->isEditing())
        return;
    // With no row to edit, this starts a new one instead.
    if (d_->position < 0) {
        append();
        return;
    }
    // The cached record may lack columns, while the buffer is indexed directly by table column, so
    // the whole row is loaded before it is copied.
    d_->loadWholeRow(d_->position);
    d_->buffer = d_->record(d_->position);
    d_->assigned = QList<bool>(d_->table.fields.size(), false);
    d_->setState(DatasetState::Edit);
    emit currentChanged();
}

void Dataset::addRecordUpdater(QObject* owner, Handler updater) {
    d_->recordUpdaters.append({owner, std::move(updater)});
}

void Dataset::removeRecordUpdaters(QObject* owner) {
    d_->recordUpdaters.removeIf([owner](const auto& updater) { return updater.first == owner; });
}

void Dataset::updateRecord() {
    if (!d_->isEditing())
        return;
    d_->recordUpdaters.removeIf([](const auto& updater) { return updater.first.isNull(); });
    // A copy: an updater may add or remove updaters while it runs.
    const auto updaters = d_->recordUpdaters;
    // The owner is tested again because an earlier updater may have destroyed it during this loop.
    for (const auto& [owner, updater] : updaters)
        if (owner)
            updater(*this);
}

// An exception from an updater, the required check or the storage leaves the dataset in its edit
// state with the buffer kept, so the values can be corrected and posted again, or cancelled.
void Dataset::post() {
    if (!d_->isEditing())
        throw Error(ErrorCode::InvalidState,
                    QStringLiteral("%1 is not in edit or insert mode").arg(d_->label()));
    updateRecord();
    d_->checkRequired();
    qint64 id = 0;
    if (d_->state == DatasetState::Insert) {
        id = d_->storage->insert(d_->buffer.values, d_->assigned);
    } else {
        id = d_->ids[d_->position];
        d_->storage->update(id, d_->buffer.values, d_->assigned);
    }
    d_->cache.erase(id); // read again: the engine filled defaults and auto numbers
    d_->buffer = {};
    d_->setState(DatasetState::Browse);
    d_->requery(id, d_->position, Private::Announce::Changes);
}

void Dataset::cancel() {
    if (!d_->isEditing())
        return;
    d_->buffer = {};
    d_->setState(DatasetState::Browse);
    emit currentChanged();
}

// On a row still being inserted this only cancels, as nothing is stored yet. In edit mode the
// buffered changes are discarded and the stored row is deleted.
void Dataset::remove() {
    d_->requireActive();
    if (d_->state == DatasetState::Insert) {
        cancel();
        return;
    }
    if (d_->position < 0)
        throw Error(ErrorCode::InvalidState, QStringLiteral("%1 has no row to delete").arg(d_->label()));
    const qint64 id = d_->ids[d_->position];
    d_->storage->remove(id);
    d_->cache.erase(id);
    d_->buffer = {};
    d_->setState(DatasetState::Browse);
    // The id no longer has a row, so the old position is passed along to say where the cursor was.
    d_->requery(id, d_->position, Private::Announce::Changes);
}

} // namespace vtx::db
