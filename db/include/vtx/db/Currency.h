#pragma once

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace vtx::db {

// Money as the engine kept it: a 64-bit count of ten-thousandths, so sums stay exact.
class Currency {
public:
    constexpr Currency() = default;
    static constexpr Currency fromScaled(std::int64_t scaled) {
        Currency c;
        c.scaled_ = scaled;
        return c;
    }
    static Currency fromDouble(double value); // rounded to four decimals, halves away from zero
    // "12.5", "-0,3" (comma accepted), "7"; nullopt when the text is not a number with at most four decimals
    static std::optional<Currency> fromString(const QString& text);

    constexpr std::int64_t scaled() const { return scaled_; }
    double toDouble() const { return static_cast<double>(scaled_) / 10000.0; }
    QString toString() const; // "12.5000"

    constexpr Currency operator+(Currency o) const { return fromScaled(scaled_ + o.scaled_); }
    constexpr Currency operator-(Currency o) const { return fromScaled(scaled_ - o.scaled_); }
    constexpr auto operator<=>(const Currency&) const = default;

private:
    std::int64_t scaled_ = 0;
};

} // namespace vtx::db

Q_DECLARE_METATYPE(vtx::db::Currency)
