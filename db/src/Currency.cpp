/*
 * Converts money amounts between double, text and a 64-bit count of ten-thousandths.
 */
#include "vtx/db/Currency.h"

#include <QRegularExpression>
#include <cmath>

namespace vtx::db {

Currency Currency::fromDouble(double value) {
    // 1.23456 becomes 12346, as llround goes to the nearest unit, halves away from zero.
    return fromScaled(static_cast<std::int64_t>(std::llround(value * 10000.0)));
}

std::optional<Currency> Currency::fromString(const QString& text) {
    // Takes a point or a comma, and past four decimals only zeros.
    static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d*)(?:[.,](\\d{0,4})0*)?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    bool ok = true;
    const std::int64_t whole = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong(&ok);
    if (!ok || whole > 922337203685477LL)
        return std::nullopt;
    // Padding on the right gives the digits their place: "1,5" yields "5000", so 15000.
    const QString frac = m.captured(3).leftJustified(4, QLatin1Char('0'));
    const std::int64_t scaled = whole * 10000 + frac.toLongLong();
    return fromScaled(m.captured(1) == QLatin1String("-") ? -scaled : scaled);
}

QString Currency::toString() const {
    // The sign is written separately, since -5000 / 10000 is 0 and would lose its minus.
    const std::int64_t magnitude = scaled_ < 0 ? -scaled_ : scaled_;
    return QStringLiteral("%1%2.%3")
        .arg(scaled_ < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 10000)
        .arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

} // namespace vtx::db
