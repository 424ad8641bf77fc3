// Doubles to integers: in range as a cast gives them, out of range held to
// the type's ends, NaN to the value asked for.
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "platform/base/CheckedCast.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(CheckedCast, IntTruncatesInRangeAndHoldsTheRest)
{
    // The lowest int is written as -2147483647 - 1 because 2147483648 alone does not fit an int.
    // Truncation comes before the limit: 2147483647.9 is still in range, and 2147483648.0 is the
    // first value held back.
    const struct {
        double in;
        int out;
    } rows[] = {
        {0.0, 0}, {-0.0, 0}, {2.9, 2}, {-2.9, -2}, {0.5, 0},
        {2147483647.0, 2147483647}, {2147483647.9, 2147483647}, {2147483648.0, 2147483647},
        {-2147483648.0, -2147483647 - 1}, {-2147483648.9, -2147483647 - 1}, {-2147483649.0, -2147483647 - 1},
        {4.2e10, 2147483647}, {1e300, 2147483647}, {kInf, 2147483647},
        {-1e300, -2147483647 - 1}, {-kInf, -2147483647 - 1}, {kNaN, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(CheckedCast<int>(r.in), r.out) << r.in;
    // The second argument is used for NaN only; left out, it is 0, as in the last row.
    EXPECT_EQ(CheckedCast<int>(kNaN, 120), 120);
}

TEST(CheckedCast, OtherWidthsAndRounding)
{
    // -0.9 truncates to 0, while -1.0 is out of range and held at 0.
    EXPECT_EQ(CheckedCast<std::uint8_t>(-0.9), 0);
    EXPECT_EQ(CheckedCast<std::uint8_t>(-1.0), 0);
    EXPECT_EQ(CheckedCast<std::uint8_t>(255.9), 255);
    EXPECT_EQ(CheckedCast<std::uint8_t>(256.0), 255);
    EXPECT_EQ(CheckedCast<std::int16_t>(-40000.0), -32768);
    EXPECT_EQ(CheckedCast<std::uint32_t>(5e9), 4294967295u);
    EXPECT_EQ(CheckedCast<long long>(1e19), std::numeric_limits<long long>::max());
    EXPECT_EQ(CheckedCast<long long>(-1e19), std::numeric_limits<long long>::min());
    // A double cannot hold 2^53 + 1; the literal is already rounded to the even neighbour before
    // the cast.
    EXPECT_EQ(CheckedCast<long long>(9007199254740993.0), 9007199254740992LL);
    static_assert(CheckedCast<int>(1e100) == std::numeric_limits<int>::max());

    // Halves round away from zero on both sides.
    EXPECT_EQ(CheckedRound<int>(2.5), 3);
    EXPECT_EQ(CheckedRound<int>(-2.5), -3);
    EXPECT_EQ(CheckedRound<int>(2.49), 2);
    EXPECT_EQ(CheckedRound<long>(1e300), std::numeric_limits<long>::max());
    EXPECT_EQ(CheckedRound<int>(kNaN, -1), -1);
}

} // namespace
