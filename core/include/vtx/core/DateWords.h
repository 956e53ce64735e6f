#pragma once

#include <QDate>
#include <QString>

namespace vtx::core {

// Dates as saved filters and the filter layer write them: d.M.yyyy, never the machine's locale.
inline QString filterDate(QDate date) {
    return date.toString(QStringLiteral("d.M.yyyy"));
}

// What an empty day count ("(Today-)") does: the server's saved filters refuse it; the terminal's plan filter
// takes it as the end of the relative dates and writes every remaining "Today" as the day.
enum class EmptyDayCount { Raises, EndsWithToday };

// The relative dates of a saved filter ("(Today)", "(Today-N)", "(Today+N)", the word "today" in any letter
// case) written as dates of `today`. A day count that is not a whole number raises.
QString ReplaceDateWords(const QString& text, QDate today, EmptyDayCount empty = EmptyDayCount::Raises);

} // namespace vtx::core
