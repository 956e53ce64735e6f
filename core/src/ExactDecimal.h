#pragma once

#include <cstdint>

namespace vtx::core {

__extension__ typedef __int128 Int128;

// A finite decimal number: digits × 10^exponent.
struct Decimal {
    Int128 digits = 0;
    int exponent = 0;
};

// The decimal a double stands for: its shortest text that reads back as the same double. 0.1 + 0.2 gives
// 0.30000000000000004, 0.3 gives 0.3; a binary remainder never turns a half into more than a half.
Decimal decimalOf(double value);

// value × 10^decimals as a whole number, a half going to the even neighbour. Raises when it leaves 64 bits.
std::int64_t scaledHalfEven(const Decimal& value, int decimals);

// numerator / denominator to a whole number, a half going to the even neighbour; the denominator is not 0.
Int128 divideHalfEven(Int128 numerator, Int128 denominator);

// The value as 64 bits; raises when it does not fit.
std::int64_t toInt64(Int128 value);

// value × 10^power, or false when that leaves 128 bits.
bool timesPowerOfTen(Int128 value, int power, Int128& result);

} // namespace vtx::core
