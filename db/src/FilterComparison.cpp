/*
 * Checks each comparison of a parsed filter against the table and turns its written literal into a
 * value of the field's type. bindComparisons() walks the tree and bindComparison() resolves the
 * field, treats null and prefix literals, and leaves the rest to valueForField(). Dates and times
 * go through readMoment(), which accepts several notations. Whatever does not fit ends in a filter
 * error that carries the position in the filter text.
 */
#include "FilterTree.h"
#include "vtx/platform/Error.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace vtx::db {

namespace {

// A date, a time of day or both, as a filter writes them.
struct Moment {
    // At least one of the two is set in what readMoment() returns; which ones decides the field
    // types the value suits.
    std::optional<QDate> date;
    std::optional<QTime> time;
};

// Holds four groups: hour, minute, second and fraction. Callers count on this number, and a
// fraction is accepted only after seconds.
const QString kTimePattern = QStringLiteral("(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3}))?)?");

// Takes four groups from first on. Missing seconds count as 0, and the fraction is padded on the
// right: ".5" becomes "500" milliseconds, not 5. An absent time and an impossible one such as
// 25:00 both give nullopt, so callers that must tell them apart look at the captured text.
std::optional<QTime> timeFrom(const QRegularExpressionMatch& m, int first) {
    if (m.captured(first).isEmpty())
        return std::nullopt;
    const QTime t(m.captured(first).toInt(), m.captured(first + 1).toInt(), m.captured(first + 2).toInt(),
                  m.captured(first + 3).leftJustified(3, QLatin1Char('0')).toInt());
    return t.isValid() ? std::optional(t) : std::nullopt;
}

// Dates travel to both engines as "yyyy-MM-dd" text, which holds the years 1 to 9999.
const QDate kFirstDate(1, 1, 1);
const QDate kLastDate(9999, 12, 31);

bool isStorable(QDate date) {
    return date >= kFirstDate && date <= kLastDate;
}

// Day numbers as the old desktop clients wrote them: days since 30.12.1899, the fraction being the time.
std::optional<Moment> dayNumber(const QString& written) {
    static const QRegularExpression form(QStringLiteral("^-?\\d+([.,]\\d+)?$"));
    if (!form.match(written).hasMatch())
        return std::nullopt;
    const double days = QString(written).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    static const QDate dayZero(1899, 12, 30);
    // Must precede the conversion to an integer, as the pattern admits any number of digits. The
    // added 1 lets the last day carry a time.
    if (!(days >= dayZero.daysTo(kFirstDate) && days < dayZero.daysTo(kLastDate) + 1))
        return std::nullopt;
    // "2.25" is 1.1.1900 at 6:00, as 0.25 of 86400000 ms is 21600000 ms. A whole number sets no
    // time and so still suits a date field.
    const double whole = std::floor(days);
    Moment m{dayZero.addDays(static_cast<qint64>(whole)), std::nullopt};
    if (whole != days)
        m.time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(std::llround((days - whole) * 86400000.0)) %
                                                 86400000);
    return m;
}

// Tries relative days first, then the Czech and ISO dates, a time alone and finally a day number.
// "1.5" has no year, so it is read as a day number and not as the first of May.
std::optional<Moment> readMoment(const QString& written, QDate today) {
    if (const auto days = relativeDays(written)) {
        const QDate date = today.addDays(*days);
        return isStorable(date) ? std::optional(Moment{date, std::nullopt}) : std::nullopt;
    }
    // The three date groups come first in both forms, so the time groups start at 4.
    static const QString withTime = QStringLiteral("(?:(?:\\s+|T)%1)?$").arg(kTimePattern);
    static const QRegularExpression czech(QStringLiteral("^(\\d{1,2})\\.\\s*(\\d{1,2})\\.\\s*(\\d{4})") +
                                          withTime);
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})") + withTime);
    static const QRegularExpression timeOnly(QLatin1Char('^') + kTimePattern + QLatin1Char('$'));
    const QString text = written.trimmed();
    for (const auto* form : {&czech, &iso}) {
        const QRegularExpressionMatch m = form->match(text);
        if (!m.hasMatch())
            continue;
        // Day and year swap places between the two forms; the month is group 2 in both.
        const bool dayFirst = form == &czech;
        const QDate date(m.captured(dayFirst ? 3 : 1).toInt(), m.captured(2).toInt(),
                         m.captured(dayFirst ? 1 : 3).toInt());
        const std::optional<QTime> time = timeFrom(m, 4);
        // An impossible time refuses the whole value; otherwise "1.2.2024 25:00" would pass as the
        // bare date.
        if (!date.isValid() || (!m.captured(4).isEmpty() && !time))
            return std::nullopt;
        return Moment{date, time};
    }
    if (const QRegularExpressionMatch m = timeOnly.match(text); m.hasMatch()) {
        const std::optional<QTime> time = timeFrom(m, 1);
        return time ? std::optional(Moment{std::nullopt, time}) : std::nullopt;
    }
    return dayNumber(text);
}

// The written value in the type a field of this type holds; nullopt when it does not fit.
std::optional<QVariant> valueForField(const FieldDef& field, const QString& written, QDate today) {
    switch (field.type) {
    case FieldType::Date: {
        // A written time is refused even at midnight: "1.2.2024 0:00" does not fit a date field.
        const auto m = readMoment(written, today);
        if (m && m->date && !m->time)
            return QVariant(*m->date);
        return std::nullopt;
    }
    case FieldType::DateTime: {
        const auto m = readMoment(written, today);
        // Wall-clock time without a zone: a time that daylight saving skips stays as written.
        if (m && m->date)
            return QVariant(QDateTime(*m->date, m->time.value_or(QTime(0, 0)), Qt::UTC));
        return std::nullopt;
    }
    case FieldType::Time: {
        const auto m = readMoment(written, today);
        if (m && m->time && !m->date)
            return QVariant(*m->time);
        return std::nullopt;
    }
    default:
        // A conversion error and a null result both become nullopt, so that bindComparison() can
        // raise an error pointing at the literal.
        try {
            const QVariant v = normalizeValue(field, written);
            return v.isNull() ? std::nullopt : std::optional(v);
        } catch (const Error&) {
            return std::nullopt;
        }
    }
}

BoundComparison bindComparison(const FilterNode& comparison, const FilterScope& scope) {
    const FieldDef* field = scope.table.field(comparison.field);
    if (!field)
        raiseFilterError(
            scope.text, comparison.fieldPosition,
            QStringLiteral("field \"%1\" is not in table %2").arg(comparison.field, scope.table.name));
    if (field->type == FieldType::Graphic || field->type == FieldType::Blob)
        raiseFilterError(
            scope.text, comparison.fieldPosition,
            QStringLiteral("field \"%1\" holds binary data and cannot be compared").arg(field->name));

    BoundComparison bound;
    // This is the pointer the table's lookup gave, not a copy, so the result depends on the table
    // definition staying alive.
    bound.field = field;
    bound.op = comparison.op;
    bound.isTextual = isText(field->type) || field->type == FieldType::Memo;
    const FilterLiteral& value = comparison.value;
    // A null literal leaves the value unset and needs no conversion, whatever the field's type.
    if (value.isNull)
        return bound;
    // "Nov*" with = or <> becomes the prefix "Nov". With other operators, or when noPartialCompare
    // is set, the star remains an ordinary character.
    const bool isEquality = comparison.op == CompareOp::Equal || comparison.op == CompareOp::NotEqual;
    if (bound.isTextual && isEquality && !scope.options.noPartialCompare &&
        value.text.endsWith(QLatin1Char('*'))) {
        bound.prefix = true;
        bound.value = value.text.chopped(1);
        return bound;
    }
    // Text stays whole: cut to the field's size it could equal a longer stored value's beginning.
    const std::optional<QVariant> typed = bound.isTextual ? std::optional(QVariant(value.text))
                                                          : valueForField(*field, value.text, scope.today);
    if (!typed)
        raiseFilterError(scope.text, value.position,
                         QStringLiteral("value \"%1\" does not fit field %2 (%3)")
                             .arg(value.text, field->name, field->typeCode()));
    bound.value = *typed;
    return bound;
}

} // namespace

// Results stand in the order in which forEachComparison() visits the tree. The first comparison
// that does not bind raises, so no partial list is returned.
std::vector<BoundComparison> bindComparisons(const FilterNode& root, const FilterScope& scope) {
    std::vector<BoundComparison> bound;
    forEachComparison(
        root, [&](const FilterNode& comparison) { bound.push_back(bindComparison(comparison, scope)); });
    return bound;
}

// Counts a surrogate pair once by skipping its low half: a letter and an emoji outside the basic
// plane take three QChars and count as 2.
int codePointCount(QStringView text) {
    int count = 0;
    for (const QChar c : text)
        count += c.isLowSurrogate() ? 0 : 1;
    return count;
}

} // namespace vtx::db
