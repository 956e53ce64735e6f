/*
 * Takes a double apart into decimal digits and an exponent and rounds in 128-bit whole numbers, so
 * no binary fraction takes part in the rounding. scaledHalfEven() joins the steps: it scales by a
 * power of ten or divides by one, then narrows to 64 bits.
 */
#include "ExactDecimal.h"

#include "vtx/platform/Error.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vtx::core {

Decimal decimalOf(double value) {
    if (!std::isfinite(value))
        throw Error(ErrorCode::General, QStringLiteral("%1 is not a number with decimals").arg(value));
    char text[40];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    // "-1.2345e-01": sign, digits with one point, exponent of the first digit
    Decimal result;
    const char* at = text;
    const bool negative = *at == '-';
    if (negative)
        ++at;
    int fractionDigits = 0;
    bool inFraction = false;
    for (; *at != 'e'; ++at) {
        if (*at == '.') {
            inFraction = true;
            continue;
        }
        result.digits = result.digits * 10 + (*at - '0');
        fractionDigits += inFraction;
    }
    int exponent = 0;
    // from_chars() does not accept a plus sign, so it is skipped.
    std::from_chars(at + 1 + (at[1] == '+'), written.ptr, exponent);
    // For "-1.2345e-01" the digits are 12345 with 4 after the point, so the exponent is -1 - 4 =
    // -5.
    result.exponent = exponent - fractionDigits;
    if (negative)
        result.digits = -result.digits;
    return result;
}

// After a false return the result holds no usable value.
bool timesPowerOfTen(Int128 value, int power, Int128& result) {
    result = value;
    for (int i = 0; i < power; ++i)
        if (__builtin_mul_overflow(result, Int128(10), &result))
            return false;
    return true;
}

Int128 divideHalfEven(Int128 numerator, Int128 denominator) {
    const bool negative = (numerator < 0) != (denominator < 0);
    const Int128 a = numerator < 0 ? -numerator : numerator;
    const Int128 b = denominator < 0 ? -denominator : denominator;
    Int128 quotient = a / b;
    const Int128 remainder = a % b;
    // Comparing with b - remainder avoids doubling the remainder, which could overflow. 25 / 10
    // stays at 2, 35 / 10 goes up to 4, and -25 / 10 gives -2.
    if (remainder > b - remainder || (remainder == b - remainder && quotient % 2 != 0))
        ++quotient;
    return negative ? -quotient : quotient;
}

std::int64_t toInt64(Int128 value) {
    if (value > std::numeric_limits<std::int64_t>::max() || value < std::numeric_limits<std::int64_t>::min())
        throw Error(ErrorCode::General, QStringLiteral("a number out of the range of 64 bits"));
    return static_cast<std::int64_t>(value);
}

std::int64_t scaledHalfEven(const Decimal& value, int decimals) {
    // 1.005 with two decimals is 1005 with exponent -3, so the shift is -1: 1005 / 10 is an exact
    // half and goes to the even 100.
    const int shift = value.exponent + decimals;
    if (shift >= 0) {
        Int128 scaled = 0;
        if (!timesPowerOfTen(value.digits, shift, scaled))
            throw Error(ErrorCode::General,
                        QStringLiteral("a number with %1 decimals out of range").arg(decimals));
        return toInt64(scaled);
    }
    Int128 divisor = 0;
    if (!timesPowerOfTen(1, -shift, divisor))
        return 0; // less than half of the last place kept
    return toInt64(divideHalfEven(value.digits, divisor));
}

} // namespace vtx::core
