/*
 * Searches a dataset for text, starting after the selected cell and moving row by row until a cell
 * matches, an end is reached or the caller stops it. FindInDataset moves the cursor and leaves it
 * on the matching record, fieldMatches fetches a cell's texts and CellMatches compares them.
 */
#include "vtx/gridkit/GridSearch.h"

#include "vtx/db/Dataset.h"
#include "vtx/db/DatasetModel.h"

namespace vtx::gridkit {

namespace {

// An unknown field is compared as empty text rather than reported.
bool fieldMatches(const db::Dataset& dataset, const QString& field, const FindOptions& options) {
    const int column = dataset.fieldIndex(field);
    const QVariant value = column < 0 ? QVariant() : dataset.value(field);
    const QString display = column < 0 ? QString() : db::fieldDisplayText(dataset.fieldDef(column), value);
    const QString stringValue = value.typeId() == QMetaType::QString ? value.toString() : display;
    return CellMatches(stringValue, display, options);
}

} // namespace

bool CellMatches(const QString& stringValue, const QString& displayText, const FindOptions& options) {
    // "Whole words" means the whole cell: "Oak" does not match "Oak table". Only the comparison
    // with matching case looks at stringValue; the other three use the displayed text.
    if (options.wholeWordsOnly)
        return options.matchCase ? stringValue == options.text
                                 : displayText.toUpper() == options.text.toUpper();
    return options.matchCase ? displayText.contains(options.text)
                             : displayText.toUpper().contains(options.text.toUpper());
}

FindResult FindInDataset(db::Dataset& dataset, const QStringList& fields, int selected,
                         const FindOptions& options, const std::function<bool()>& keepGoing) {
    QPointer<db::Dataset> source(&dataset);
    if (dataset.eof())
        dataset.last();
    else if (dataset.bof())
        dataset.first();
    const db::ControlsDisabled quiet(dataset);
    const int count = int(fields.size());
    // Holds the last column already dealt with in this row. With 5 columns and column 2 selected,
    // the first row tries 3 and 4, later rows 0 to 4. A one-column search starts at count, which
    // skips the current row.
    int a = options.oneColumn ? count : selected;
    FindResult result;
    do {
        if (!keepGoing() || !source || !source->isActive()) {
            result.outcome = FindResult::Outcome::Interrupted;
            return result;
        }
        if (a < count - 1) {
            a = options.oneColumn ? count : a + 1;
            const int from = options.oneColumn ? selected : a;
            const int to = options.oneColumn ? selected : count - 1;
            // The extra bounds cover a selected column outside the list, which then matches
            // nothing.
            for (int field = from; field <= to && field >= 0 && field < count; ++field) {
                result.field = field;
                if (fieldMatches(dataset, fields[field], options)) {
                    result.outcome = FindResult::Outcome::Found;
                    return result;
                }
            }
        }
        options.down ? dataset.next() : dataset.prior();
        a = -1;
    } while (!dataset.eof() && !dataset.bof());
    result.reachedEnd = true;
    return result;
}

} // namespace vtx::gridkit
