#include "vtx/appserver/SavedFilter.h"

#include "vtx/appserver/ShortDate.h"
#include "vtx/db/Dataset.h"
#include "vtx/platform/Error.h"

namespace vtx::appserver {

namespace {

const QString kToday = QStringLiteral("Today");
const QString kBracket = QStringLiteral("(Today");

// The days N of "(Today-N)" or "(Today+N)" starting at `from`, and the whole bracket.
std::pair<qint64, QString> relativeDays(const QString& text, qsizetype from) {
    const qsizetype numberStart = from + kBracket.size() + 1;
    const qsizetype end = text.indexOf(QLatin1Char(')'), numberStart);
    const QString number = end < 0 ? text.mid(numberStart) : text.mid(numberStart, end - numberStart);
    bool whole = false;
    const qint64 days = number.toLongLong(&whole);
    if (end < 0 || !whole)
        throw Error(ErrorCode::Filter,
                    QStringLiteral("\"%1\" is not a whole number of days in the saved filter \"%2\"")
                        .arg(number, text));
    return {days, text.mid(from, end + 1 - from)};
}

} // namespace

bool usesDateWords(const QString& text) {
    return text.contains(QStringLiteral("today"));
}

QString ReplaceDateWords(const QString& text, QDate today) {
    QString result = text;
    result.replace(kToday, kToday, Qt::CaseInsensitive);
    for (qsizetype at = result.indexOf(kBracket); at >= 0; at = result.indexOf(kBracket)) {
        const qsizetype after = at + kBracket.size();
        const QChar next = after < result.size() ? result.at(after) : QChar();
        QString target;
        QDate date = today;
        if (next == QLatin1Char('-') || next == QLatin1Char('+')) {
            const auto [days, bracket] = relativeDays(result, at);
            date = today.addDays(next == QLatin1Char('-') ? -days : days);
            target = bracket;
        } else if (next == QLatin1Char(')')) {
            target = kBracket + QLatin1Char(')');
        } else {
            target = kToday;
        }
        result.replace(target, shortDate(date), Qt::CaseInsensitive);
    }
    return result;
}

db::FilterOptions savedFilterOptions(const db::Dataset& UISFiltr) {
    return {UISFiltr.value(QStringLiteral("CaseInsensitive")).toBool(),
            UISFiltr.value(QStringLiteral("NoPartialCompare")).toBool()};
}

bool ApplySavedFilter(TnxFilterDialog& dialog, db::Dataset& UISFiltr, qint64 Cis, QDate today) {
    if (dialog.Table.isEmpty())
        throw Error(ErrorCode::InvalidState, QStringLiteral("Nebylo zadáno jméno tabulky"));
    if (!UISFiltr.isActive())
        UISFiltr.open();
    if (!UISFiltr.locate({QStringLiteral("File"), QStringLiteral("Cis")}, {dialog.Table, Cis}))
        return false;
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
        ApplySavedFilter(dialog, UISFiltr, Cis, today);
        selection.filter = dialog.Filter;
        selection.options = dialog.FilterOptions;
    }
    return selection;
}

} // namespace vtx::appserver
