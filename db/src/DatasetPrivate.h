#pragma once

#include "DatasetStorage.h"
#include "vtx/db/Dataset.h"

#include <QHash>
#include <QPointer>
#include <QScopeGuard>
#include <QSet>
#include <memory>
#include <optional>
#include <unordered_map>

namespace vtx::db {

// A row as the dataset holds it: the stored values and the values of the calculated fields.
// Where each data field of a row sits among its values; -1 for a field not read yet. Rows read together share
// one.
using ColumnPlaces = std::shared_ptr<const QList<int>>;

// A row as the dataset holds it: the values of the data fields read so far (fields are read as they are first
// asked for) and the values of the calculated fields.
struct Record {
    QVariantList values;
    ColumnPlaces places;
    QVariantList calculated;

    bool has(int column) const { return (*places)[column] >= 0; }
};

struct CalculatedField {
    QString name;
    QMetaType type;
};

struct Dataset::Private {
    Private(Dataset& owner, TableDef tableDef)
        : q(owner), table(std::move(tableDef)), wanted(table.fields.size(), false),
          wholeRow(placesOf(allColumns())) {}

    Dataset& q;
    const TableDef table; // before the storage, which refers to it
    QString physicalName; // of a table dataset
    Database* database = nullptr;
    std::unique_ptr<DatasetStorage> storage;
    // Data fields that reading a chunk takes: those asked for so far. A walk over a wide table then reads
    // only the fields it shows, not every field of every row.
    QList<bool> wanted;
    ColumnPlaces wholeRow; // every data field in table order, as edit buffers hold them
    QList<CalculatedField> calculated;
    QHash<QString, int> columnByName; // lower-case name

    DatasetState state = DatasetState::Inactive;
    QString indexName;
    QList<OrderKey> order;

    QPointer<Dataset> master;
    QStringList masterFields;
    QList<int> detailColumns;
    QMetaObject::Connection masterConnection;
    // The master values the rows were selected for; none: the master has no current row.
    std::optional<QVariantList> linkValues;

    FilterExpression filter;
    bool filtered = false;
    RecordFilter recordFilter;

    Handler calcHandler;
    QHash<int, Handler> changeHandlers;
    Handler newRecordHandler;
    QList<std::pair<QPointer<QObject>, Handler>> recordUpdaters;

    QList<qint64> ids;                        // visible rows in order
    std::unordered_map<qint64, Record> cache; // nodes keep their address while others are added
    int position = -1;
    int controlsDisabled = 0;
    bool bof = true;
    bool eof = true;

    Record buffer;
    QList<bool> assigned;      // fields set in the buffer
    Record* reading = nullptr; // a row being calculated or filtered, read through value()
    QSet<int> changing;        // fields whose change handlers run

    QString label() const; // the dataset in messages
    // Fields
    int column(const QString& fieldName) const;     // raises for an unknown field
    int dataColumn(const QString& fieldName) const; // raises also for a calculated field
    void indexColumns();
    bool isEditing() const { return state == DatasetState::Edit || state == DatasetState::Insert; }
    void requireActive() const;
    const Record* current();
    bool hasCurrentRow() const;
    std::optional<qint64> currentId() const;
    QVariant read(const Record& record, int column) const;

    // Rows
    Record& record(int position);
    // Reads the uncached rows of the chunk of `list` that holds `at`.
    void loadChunk(const QList<qint64>& list, qsizetype at);
    void forgetRowsButCurrent();
    // The data fields a chunk read takes: every one where a handler may read any of them.
    QList<int> wantedColumns() const;
    QList<int> allColumns() const;
    ColumnPlaces placesOf(const QList<int>& columns) const;
    // A field of a visible row, read first when the row lacks it (with the rest of its chunk).
    QVariant rowValue(int at, int column);
    void loadColumn(int at, int column);
    // Every data field of a row, before it is copied into the edit buffer.
    void loadWholeRow(int at);
    void calculate(Record& record);
    // Runs a handler that reads `row` through value().
    template <typename Read> auto whileReading(Record& row, Read&& handler) {
        Record* previous = std::exchange(reading, &row);
        const auto restore = qScopeGuard([&] { reading = previous; });
        return handler();
    }
    QVariant calculatedValue(int calculatedColumn, const QVariant& value) const;
    RowSelection visibleSelection() const;
    QList<qint64> selectVisible();
    enum class Announce { Reset, Changes };
    // Selects the visible rows again; the cursor goes to keepId when visible, else to fallback (clamped).
    void requery(std::optional<qint64> keepId, int fallback, Announce announce);
    void announceChanges(const QList<qint64>& before, qint64 touched);
    void moveCursor(int newPosition, bool atBof, bool atEof);
    void setState(DatasetState newState);
    // Selects again after a change of order or filter, staying on the current row when it is still visible.
    void reselect();
    bool goToFirst(const QList<FieldCondition>& conditions);
    FieldCondition condition(int column, const QVariant& value, bool czech, bool prefix) const;

    // Editing
    void checkBrowseMode();
    void fieldChanged(int column);
    void checkRequired() const;

    // Master link
    std::optional<QVariantList> currentLinkValues() const;
    void masterChanged();
};

} // namespace vtx::db
