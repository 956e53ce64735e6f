#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace vtx::db {
class Dataset;
}

namespace vtx::gridkit {

// What the find dialog searches for.
struct FindOptions {
    QString text;
    bool oneColumn = false;      // only the selected field of each further record
    bool wholeWordsOnly = false; // the whole cell must equal the text
    bool matchCase = false;
    bool down = true;
};

// Whole cell: the field's string value equals the text exactly, or its display text does in upper case;
// otherwise the display text holds the text, in upper case unless the case must match.
bool CellMatches(const QString& stringValue, const QString& displayText, const FindOptions& options);

struct FindResult {
    enum class Outcome { Found, NotFound, Interrupted };
    Outcome outcome = Outcome::NotFound;
    int field = -1;          // the matching field, else the last one tested; -1 when none was
    bool reachedEnd = false; // the walk ran past the first or last record
};

// Searches the dataset from the cell after the selected field of the current record on, the fields being
// the grid's shown fields in order, moving record by record in the chosen direction; the matching record
// stays current. keepGoing runs before each record (it may process events); false interrupts the search,
// as does the dataset closing or going. Grids and navigators do not follow the walk.
FindResult FindInDataset(db::Dataset& dataset, const QStringList& fields, int selected,
                         const FindOptions& options, const std::function<bool()>& keepGoing);

} // namespace vtx::gridkit
