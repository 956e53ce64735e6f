/*
 * Looks up a saved filter by table name and number and hands it over, either as settings of a
 * filter dialog or as a selection with its description. savedSelection takes the stored text as it
 * is unless it holds a date word or is marked JeCombi; then it borrows ApplySavedFilter, which
 * evens out line ends and puts in the dates. Both open UISFiltr when needed and leave it on the
 * row found.
 */
#include "vtx/appserver/SavedFilter.h"

#include "vtx/db/Dataset.h"
#include "vtx/platform/Error.h"

namespace vtx::appserver {

// A plain, case-sensitive search: "today" inside a longer word counts, "Today" does not.
bool usesDateWords(const QString& text) {
    return text.contains(QStringLiteral("today"));
}

// Reads the current row, so the filter must have been located first; an empty field counts as
// false.
db::FilterOptions savedFilterOptions(const db::Dataset& UISFiltr) {
    return {UISFiltr.value(QStringLiteral("CaseInsensitive")).toBool(),
            UISFiltr.value(QStringLiteral("NoPartialCompare")).toBool()};
}

// The dialog must name its table beforehand. When no such filter exists the result is false and
// the dialog stays unchanged.
bool ApplySavedFilter(TnxFilterDialog& dialog, db::Dataset& UISFiltr, qint64 Cis, QDate today) {
    if (dialog.Table.isEmpty())
        throw Error(ErrorCode::InvalidState, QStringLiteral("Nebylo zadáno jméno tabulky"));
    if (!UISFiltr.isActive())
        UISFiltr.open();
    if (!UISFiltr.locate({QStringLiteral("File"), QStringLiteral("Cis")}, {dialog.Table, Cis}))
        return false;
    // CR LF is first reduced to LF and then each LF widened, so a pair already right is not
    // doubled: "a\r\nb\nc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    QString text = UISFiltr.value(QStringLiteral("Filter")).toString();
    // Lines of the memo may end in LF alone; the stored form joins them by CR LF.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    dialog.Filter = ReplaceDateWords(text, today);
    dialog.FilterOptions = savedFilterOptions(UISFiltr);
    dialog.Filtered = true;
    return true;
}

std::optional<SavedSelection> savedSelection(db::Dataset& UISFiltr, const QString& table, qint64 Cis,
                                             QDate today) {
    if (!UISFiltr.isActive())
        UISFiltr.open();
    if (!UISFiltr.locate({QStringLiteral("File"), QStringLiteral("Cis")}, {table, Cis}))
        return std::nullopt;
    SavedSelection selection{UISFiltr.value(QStringLiteral("Filter")).toString(),
                             savedFilterOptions(UISFiltr),
                             UISFiltr.value(QStringLiteral("Popis")).toString()};
    if (usesDateWords(selection.filter) || UISFiltr.value(QStringLiteral("JeCombi")).toBool()) {
        TnxFilterDialog dialog;
        dialog.Table = table;
        // The result needs no check, since the same table and number were located just above. The
        // description already read from the row is kept.
        ApplySavedFilter(dialog, UISFiltr, Cis, today);
        selection.filter = dialog.Filter;
        selection.options = dialog.FilterOptions;
    }
    return selection;
}

} // namespace vtx::appserver
