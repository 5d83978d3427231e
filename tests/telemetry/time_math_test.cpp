/*
 * Pins the edges of the time arithmetic: differences run from the first argument to the second and
 * are cut toward zero, while instants built from seconds stop at the limits of 64-bit nanoseconds.
 */
#include "telemetry/time_math.h"

#include <gtest/gtest.h>
#include <limits>

namespace corvanta::telemetry {
namespace {

constexpr std::int64_t i64_min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t i64_max = std::numeric_limits<std::int64_t>::max();

UtcTime ns(std::int64_t v) { return UtcTime{std::chrono::nanoseconds{v}}; }

TEST(TimeMath, DifferencesTruncateAndNeverOverflow) {
    EXPECT_EQ(diff_ms(ns(0), ns(1'999'999)), 1);
    EXPECT_EQ(diff_ms(ns(0), ns(-1'999'999)), -1);  // toward zero
    EXPECT_EQ(diff_us(ns(5), ns(1'004)), 0);
    // Beyond 64 bits of nanoseconds the wide path still answers in milliseconds.
    EXPECT_EQ(diff_ms(ns(i64_min), ns(0)), i64_max / 1'000'000);
    // The span is 2^64 - 1 ns, about twice what a signed 64-bit count holds, but it fits once
    // divided by 1000.
    EXPECT_EQ(diff_us(ns(i64_min), ns(i64_max)), std::numeric_limits<std::uint64_t>::max() / 1000);
}

TEST(TimeMath, SecondsToInstantsSaturate) {
    EXPECT_EQ(seconds_to_ns(1.5), 1'500'000'000);
    // The product is -2999999999.9 ns; its fraction is dropped, not rounded to -3 s.
    EXPECT_EQ(seconds_to_ns(-2.9999999999), -2'999'999'999);
    EXPECT_EQ(seconds_to_ns(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(seconds_to_ns(1e300), i64_max);
    EXPECT_EQ(add_seconds(ns(i64_max - 10), 1.0), ns(i64_max));
    EXPECT_EQ(add_seconds(ns(i64_min + 10), -1.0), ns(i64_min));
}

}  // namespace
}  // namespace corvanta::telemetry
