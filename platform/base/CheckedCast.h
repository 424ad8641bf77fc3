#pragma once
// Doubles computed from what a file, the device or the user supplied become
// integer pixel coordinates and codes only through these. A bare cast of a
// value outside the target type is undefined (in practice a garbage number);
// here such a value is held to the type's range and NaN gives nanValue.
#include <cmath>
#include <limits>
#include <type_traits>

// Integer part toward zero, as static_cast<T> gives it for values in range.
template <class T>
constexpr T CheckedCast(double v, T nanValue = T{})
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    using Limits = std::numeric_limits<T>;
    // Both bounds are exact in a double: the minimum is zero or a power of
    // two, and one past the maximum is a power of two.
    constexpr double lowest = static_cast<double>(Limits::min());
    constexpr double pastHighest = static_cast<double>(Limits::max() / 2 + 1) * 2.0;
    if (v != v)
        return nanValue;
    if (v <= lowest)
        return Limits::min();
    if (v >= pastHighest)
        return Limits::max();
    return static_cast<T>(v);
}

// Nearest integer, halves away from zero (std::round), held the same way.
template <class T>
T CheckedRound(double v, T nanValue = T{})
{
    return CheckedCast<T>(std::round(v), nanValue);
}
