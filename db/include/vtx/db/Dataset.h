#pragma once

#include "vtx/db/Catalogue.h"
#include "vtx/db/FilterExpression.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace vtx::db {

class Database;
class RowReader;

enum class DatasetState { Inactive, Browse, Edit, Insert };

struct LocateOptions {
    bool caseInsensitive = false; // Czech rules
    bool partialKey = false;      // text fields match as a prefix
};

// Rows of a table (or of the dataset's own memory) seen through a cursor, as data modules and grids use
// them: an order by a named index, a master row that limits the rows, filters, a row buffer that is edited
// and posted, calculated fields and handlers that run when a field changes.
//
// Table rows are not all read at open: the dataset keeps the ordered ids of the visible rows and reads full
// rows in chunks as they are needed. Positions (recNo) count from 0 within the visible rows. Field names
// compare without regard to case; columns number the data fields in table order, then the calculated ones.
// Errors are raised as vtx::Error; a lost link stays LinkLost.
class Dataset : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(Dataset&)>;
    using RecordFilter = std::function<bool(const Dataset&)>;

    // Rows of a table; physicalName defaults to the table's own name.
    Dataset(Database& db, const TableDef& table, const QString& physicalName = {}, QObject* parent = nullptr);
    // Rows of a table on no database yet: it refuses to open until setDatabase gives it one.
    explicit Dataset(const TableDef& table, const QString& physicalName = {}, QObject* parent = nullptr);
    // Rows held in memory while the dataset is open.
    explicit Dataset(const QList<FieldDef>& fields, QObject* parent = nullptr);
    ~Dataset() override;

    void open();
    // Discards an unposted buffer; an in-memory dataset loses its rows.
    void close();
    bool isActive() const;
    // A table dataset moves to another database (nullptr: none, and it refuses to open): it closes, so its
    // views reset, and keeps its order, master, filters and handlers. The same database changes nothing.
    void setDatabase(Database* db);
    Database* database() const;
    // Reads the rows again and stays on the current row when it is still visible.
    void refresh();
    DatasetState state() const;

    // A catalogue index: its fields give the order and the key of findKey. Empty: the order rows were added.
    void setIndexName(const QString& name);
    QString indexName() const;
    // An order by fields without a catalogue index (all ascending).
    void setIndexFieldNames(const QStringList& fields);

    // Moving the cursor posts a buffer in edit or insert state first.
    void first();
    void last();
    void next();
    void prior();
    bool moveTo(int recNo);
    bool bof() const;
    bool eof() const;
    bool isEmpty() const;
    int recordCount() const;
    int recNo() const; // -1 without a current row

    const TableDef& table() const;
    int fieldCount() const;
    int fieldIndex(const QString& name) const; // -1 when unknown
    QString fieldName(int column) const;
    const FieldDef* fieldDef(int column) const; // nullptr for a calculated field
    QMetaType fieldType(int column) const;

    // The current row's value (the buffer in edit or insert state); null without a current row.
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const;
    // The value of any visible row, for grids.
    QVariant valueAt(int recNo, int column) const;
    // The given data fields of every visible row, in order, read in a few large batches and not kept: what a
    // tree needs of a large table to build its nodes.
    QList<QVariantList> visibleValues(const QStringList& fields) const;
    // The given data fields of every visible row in order, as one forward read of the engine, for a walk over
    // them all that keeps nothing (an export): values as value() gives them. Rows changed by another
    // connection since the dataset last read its rows show as they are now. nullptr where the rows cannot be
    // read so (the dataset's own memory, a record filter, a row being edited): read them by position then.
    std::unique_ptr<RowReader> readForward(const QList<int>& columns) const;
    // Data fields in edit or insert state, normalized to the field; calculated fields also while the
    // calculation handler runs.
    void setValue(const QString& field, const QVariant& value);

    // A new row buffer: unset fields take their defaults when posted. A detail's link fields are preset.
    void append();
    // On an empty dataset the same as append.
    void edit();
    // Stores the buffer after updateRecord; the cursor stays on the stored row, read again so that defaults
    // show.
    void post();
    void cancel();
    // Deletes the current row; the cursor moves to the next row, or to the new last one.
    void remove();

    // The current row's id as a bookmark; nullopt without a current row. A bookmark stays valid while its row
    // is visible.
    std::optional<qint64> bookmark() const;
    bool bookmarkValid(qint64 bookmark) const;
    // Moves to the bookmark's row; false when it is not valid.
    bool gotoBookmark(qint64 bookmark);

    // Exact search on the leading fields of the current index; moves the cursor when found.
    bool findKey(const QVariantList& values);
    // The first visible row in the current order whose fields match; moves the cursor when found.
    bool locate(const QStringList& fields, const QVariantList& values, LocateOptions options = {});

    // Shows only the rows whose detailFields equal the master's current masterFields; follows the master.
    void setMaster(Dataset* master, const QStringList& masterFields, const QStringList& detailFields);

    // Both the filter text and the record filter apply while the dataset is filtered.
    // The text is parsed here; a bad expression raises Error(ErrorCode::Filter).
    void setFilter(const QString& text, FilterOptions options = {});
    void setFiltered(bool filtered);
    bool isFiltered() const;
    // A row is visible when the handler returns true; it reads the row through value().
    void setRecordFilter(RecordFilter filter);

    // Only while the dataset is closed.
    void addCalculatedField(const QString& name, QMetaType::Type type);
    // Sets the calculated fields of a row when it is read and after a field of the buffer changes.
    void setCalcFieldsHandler(Handler handler);
    // Runs after setValue on the field; sets made by the handler on the same field do not run it again.
    void setFieldChangeHandler(const QString& field, Handler handler);
    // Runs in append after the link fields are preset.
    void setNewRecordHandler(Handler handler);

    // A control bound to a field writes a change it still holds into the buffer when updateRecord runs, as
    // every post does first; an error it raises stops the post with the buffer kept. The updater goes with
    // its owner, or with removeRecordUpdaters.
    void addRecordUpdater(QObject* owner, Handler updater);
    void removeRecordUpdaters(QObject* owner);
    // Lets the bound controls write their pending changes into the buffer (edit or insert state only).
    void updateRecord();

    // Grids, their models and navigators stop following the dataset until the matching enableControls; the
    // last one lets them catch up once (controlsEnabled). Calls nest.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

signals:
    // The cursor moved, or the current row changed state or values.
    void currentChanged();
    void stateChanged(vtx::db::DatasetState state);
    // The visible rows changed as a whole (open, close, refresh, master, filter, order).
    void rowsReset();
    // A post or remove that changed one row: where it appeared, went or changed.
    void rowInserted(int recNo);
    void rowRemoved(int recNo);
    void rowChanged(int recNo);
    // The last enableControls: whoever stopped following shows the dataset as it is now.
    void controlsEnabled();

private:
    struct Private;
    std::unique_ptr<Private> d_;
};

// The dataset's controls disabled for a scope, unless the dataset goes meanwhile.
class ControlsDisabled {
public:
    explicit ControlsDisabled(Dataset& dataset) : dataset_(&dataset) { dataset.disableControls(); }
    ~ControlsDisabled() {
        if (dataset_)
            dataset_->enableControls();
    }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    QPointer<Dataset> dataset_;
};

} // namespace vtx::db
