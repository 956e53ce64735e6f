/*
 * Replaces the bracketed day expressions of a filter text, such as "(Today)" or "(Today-7)", by
 * dates. The spelling of the word is unified first; then each pass resolves the first bracket left
 * and replaces its occurrences, until none remains.
 */
#include "vtx/core/DateWords.h"

#include "vtx/platform/Error.h"

#include <optional>

namespace vtx::core {

namespace {

const QString kToday = QStringLiteral("Today");
const QString kBracket = QStringLiteral("(Today");

// The text N of "(Today-N)" or "(Today+N)" starting at `from`; nullopt when the bracket is not closed.
std::optional<QString> dayCountText(const QString& text, qsizetype from) {
    // Skips the bracket and the sign: in "(Today-7)" at 0 the number starts at 7 and the closing
    // bracket is at 8.
    const qsizetype numberStart = from + kBracket.size() + 1;
    const qsizetype end = text.indexOf(QLatin1Char(')'), numberStart);
    if (end < 0)
        return std::nullopt;
    return text.mid(numberStart, end - numberStart);
}

qint64 wholeDays(const std::optional<QString>& number, const QString& text) {
    bool whole = false;
    // An unclosed bracket, an empty number and text such as "1.5" all leave whole false and raise
    // the error.
    const qint64 days = number ? number->toLongLong(&whole) : 0;
    if (!whole)
        throw Error(ErrorCode::Filter,
                    QStringLiteral("\"%1\" is not a whole number of days in the filter \"%2\"")
                        .arg(number.value_or(text), text));
    return days;
}

} // namespace

QString ReplaceDateWords(const QString& text, QDate today, EmptyDayCount empty) {
    QString result = text;
    // Rewrites "TODAY" or "today" as "Today", because the searches for the bracket below are
    // case-sensitive.
    result.replace(kToday, kToday, Qt::CaseInsensitive);
    for (qsizetype at = result.indexOf(kBracket); at >= 0; at = result.indexOf(kBracket)) {
        const qsizetype after = at + kBracket.size();
        const QChar next = after < result.size() ? result.at(after) : QChar();
        QString target = kToday;
        QDate date = today;
        if (next == QLatin1Char('-') || next == QLatin1Char('+')) {
            const std::optional<QString> number = dayCountText(result, at);
            if (!(number && number->isEmpty() && empty == EmptyDayCount::EndsWithToday)) {
                const qint64 days = wholeDays(number, result);
                // For 10 March, "(Today-7)" gives 3 March, and the target covers the whole
                // expression with its brackets.
                date = today.addDays(next == QLatin1Char('-') ? -days : days);
                target = kBracket + next + *number + QLatin1Char(')');
            }
        } else if (next == QLatin1Char(')')) {
            target = kBracket + QLatin1Char(')');
        }
        result.replace(target, filterDate(date), Qt::CaseInsensitive);
    }
    return result;
}

} // namespace vtx::core
