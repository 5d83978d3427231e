/*
 * Checks number conversions at the edges where a plain cast is undefined or loses the value: NaN,
 * infinities, out-of-range magnitudes and halves. Each test pins one family of helpers with
 * literal inputs and shares no state with the others.
 */
#include "core/numeric.h"

#include <gtest/gtest.h>
#include <limits>

using namespace corvanta;

TEST(Numeric, SaturatingCastTable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(saturating_cast<std::uint32_t>(nan), 0u);
    EXPECT_EQ(saturating_cast<std::uint32_t>(-1.0), 0u);
    // 1e30 is far beyond 32 bits and stops at 2^32 - 1, while the in-range 2.5 below just loses
    // its fraction.
    EXPECT_EQ(saturating_cast<std::uint32_t>(1e30), 4294967295u);
    EXPECT_EQ(saturating_cast<std::uint32_t>(2.5), 2u);
    EXPECT_EQ(saturating_cast<std::int32_t>(-inf), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(saturating_cast<std::int32_t>(-2.7), -2);
    EXPECT_EQ(saturating_cast<std::int64_t>(1e300), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(saturating_cast<std::uint16_t>(65535.9), 65535);
    EXPECT_EQ(saturating_cast<std::uint16_t>(65536.0), 65535);
    EXPECT_EQ(round_half_away_i32(2.5), 3);
    EXPECT_EQ(round_half_away_i32(-2.5), -3);
    EXPECT_EQ(round_half_away_i32(nan), 0);
}

TEST(Numeric, ClampIsDefinedEverywhere) {
    EXPECT_EQ(clamp_to(5.0, 0.0, 1.0), 1.0);
    EXPECT_EQ(clamp_to(-5.0, 0.0, 1.0), 0.0);
    // The lower bound wins when the bounds are crossed: 0.5 gives 2.0, and below 7 with bounds 10
    // and 3 gives 10.
    EXPECT_EQ(clamp_to(0.5, 2.0, 1.0), 2.0);  // empty interval
    EXPECT_TRUE(std::isnan(clamp_to(std::numeric_limits<double>::quiet_NaN(), 0.0, 1.0)));
    EXPECT_EQ(clamp_to(7, 10, 3), 10);
}

TEST(Numeric, ToF32OverflowsToInfinity) {
    EXPECT_EQ(to_f32(1e39), std::numeric_limits<float>::infinity());
    EXPECT_EQ(to_f32(-1e39), -std::numeric_limits<float>::infinity());
    // This double lies slightly above the largest float but rounds to it, so exceeding the maximum
    // alone must not produce infinity.
    EXPECT_EQ(to_f32(3.4028235e38), std::numeric_limits<float>::max());
    EXPECT_EQ(to_f32(0.1), 0.1f);
}
