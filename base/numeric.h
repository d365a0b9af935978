#pragma once
#include <cmath>
#include <cstdint>
#include <limits>

namespace lumio {

// Float to integer by truncation toward zero ("ftol"). Out-of-range and NaN
// inputs saturate instead of being undefined behaviour; the old x87 conversion
// produced 0x80000000 there, which is what INT32_MIN gives for both ends.
inline int32_t ftol(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// C++ division and remainder already truncate toward zero with the dividend's
// sign; these guard the cases that would be undefined (zero divisor, INT_MIN/-1).
inline int32_t idiv(int32_t a, int32_t b) {
    if (b == 0) return 0;
    if (b == -1) return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
    return a / b;
}
inline int32_t imod(int32_t a, int32_t b) {
    if (b == 0 || b == -1) return 0;
    return a % b;
}

// Windows' MulDiv: a * b / c in 64 bits, rounded half away from zero; -1 on c == 0.
inline int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    int64_t half = (c < 0 ? -static_cast<int64_t>(c) : c) / 2;
    int64_t q = ((p < 0) != (c < 0)) ? (p - half) / c : (p + half) / c;
    if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min()) return -1;
    return static_cast<int32_t>(q);
}

// floor, ceil and lround (half away from zero) to int, with the library's
// answers and without its calls, which the Windows runtime makes slow; for
// values whose result fits an int (rounding falls back to the library beyond).
inline int floorToInt(double v) {
    const int t = static_cast<int>(v);
    return t - (v < t);
}
inline int ceilToInt(double v) {
    const int t = static_cast<int>(v);
    return t + (v > t);
}
inline int roundToInt(double v) {
    if (!(v > -2147483647.0 && v < 2147483647.0)) return static_cast<int>(std::lround(v));
    const int t = static_cast<int>(v);
    const double fraction = v - t; // exact
    return t + (fraction >= 0.5) - (fraction <= -0.5);
}

// Single-precision rounding where the stored formats and the evaluator want it.
inline double toSingle(double v) { return static_cast<double>(static_cast<float>(v)); }

} // namespace lumio
