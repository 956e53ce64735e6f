#pragma once

#include "vtx/core/DateWords.h"
#include "vtx/db/FilterExpression.h"

#include <QDate>
#include <QString>
#include <optional>

namespace vtx::db {
class Dataset;
}

namespace vtx::appserver {

// The filter component of one table (`fffHlaseni` for "Hlaseni", `fffPlan` for "Plan"): what applying a
// saved filter of table UISFiltr leaves for the table.
struct TnxFilterDialog {
    QString Table;
    QString Filter;
    db::FilterOptions FilterOptions;
    bool Filtered = false;
};

// The relative dates of a saved filter written as dates of the day; an empty day count raises here.
using core::ReplaceDateWords;

// A saved filter goes through the date replacement only when it writes "today" in lower case.
bool usesDateWords(const QString& text);

// The filter options of the saved filter on which `UISFiltr` stands.
db::FilterOptions savedFilterOptions(const db::Dataset& UISFiltr);

// Applies the saved filter number `Cis` of the dialog's table (a row of UISFiltr whose File is the table's
// name) to the dialog: its text with the dates of `today`, its options and Filtered. False, the dialog left
// as it was, when the table has no saved filter of that number. UISFiltr is opened when closed; its cursor
// moves.
bool ApplySavedFilter(TnxFilterDialog& dialog, db::Dataset& UISFiltr, qint64 Cis, QDate today);

// What a saved filter sets on its table, and its description.
struct SavedSelection {
    QString filter;
    db::FilterOptions options;
    QString Popis;
};

// The selection of the saved filter `Cis` of `table`: its text as it stands, or through the table's filter
// component when it writes date words or combines filters. Nothing when the table has no saved filter of that
// number.
std::optional<SavedSelection> savedSelection(db::Dataset& UISFiltr, const QString& table, qint64 Cis,
                                             QDate today);

} // namespace vtx::appserver
