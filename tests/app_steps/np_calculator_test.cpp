#include "app/steps/np_calculator.h"

#include <gtest/gtest.h>

namespace corvanta::app {
namespace {

void feed(NpCalculator& np, double from, double to, double step, std::uint16_t watts) {
    for (double t = from; t <= to + 1e-9; t += step) np.push_sample(t, watts);
}

TEST(NpCalculator, ConstantPowerGivesThatPower) {
    NpCalculator np;
    EXPECT_FALSE(np.normalized_power());
    EXPECT_FALSE(np.average_power());
    feed(np, 0.0, 119.0, 1.0, 200);
    ASSERT_TRUE(np.normalized_power());
    EXPECT_DOUBLE_EQ(*np.normalized_power(), 200.0);
    EXPECT_DOUBLE_EQ(*np.average_power(), 200.0);
    EXPECT_EQ(np.count(), 120U);
}

TEST(NpCalculator, FillsUntilTheWindowSpansNearlyThirtySeconds) {
    NpCalculator np;
    feed(np, 0.0, 28.0, 1.0, 100);
    EXPECT_FALSE(np.normalized_power());
    EXPECT_DOUBLE_EQ(*np.average_power(), 100.0);
    np.push_sample(29.0, 100);
    EXPECT_DOUBLE_EQ(*np.normalized_power(), 100.0);
    EXPECT_EQ(np.rolling_size(), 1U);
}

TEST(NpCalculator, TicksCloserThanNineTenthsOfASecondAreSkipped) {
    NpCalculator np;
    feed(np, 0.0, 9.5, 0.5, 150);
    EXPECT_EQ(np.count(), 10U);
    // A tick without power neither counts nor moves the last time.
    np.push_sample(10.0, std::nullopt);
    np.push_sample(10.4, 150);
    EXPECT_EQ(np.count(), 11U);
    EXPECT_DOUBLE_EQ(np.last_time(), 10.4);
    // Zero watts is a sample like any other.
    np.push_sample(11.4, 0);
    EXPECT_EQ(np.count(), 12U);
    EXPECT_LT(*np.average_power(), 150.0);
}

TEST(NpCalculator, SeekingBackAndForward) {
    NpCalculator np;
    feed(np, 0.0, 59.0, 1.0, 200);
    const double np_before = *np.normalized_power();

    // Back by 1.5 s: ignored until the playhead passes the last sample again, nothing reset.
    np.push_sample(57.5, 300);
    np.push_sample(58.5, 300);
    np.push_sample(59.5, 300);
    EXPECT_EQ(np.count(), 60U);
    np.push_sample(60.0, 300);
    EXPECT_EQ(np.count(), 61U);

    // Forward by 60 s: the window empties to the new sample and NP keeps its earlier windows.
    const std::size_t rolled = np.rolling_size();
    np.push_sample(120.0, 100);
    EXPECT_EQ(np.window_size(), 1U);
    EXPECT_EQ(np.rolling_size(), rolled);
    feed(np, 121.0, 148.0, 1.0, 100);
    EXPECT_EQ(np.rolling_size(), rolled);
    EXPECT_NEAR(*np.normalized_power(), np_before, 5.0);
    np.push_sample(149.0, 100);
    EXPECT_EQ(np.rolling_size(), rolled + 1);

    // Back by 3 s: restart with the sample at the new position alone.
    np.push_sample(146.0, 250);
    EXPECT_EQ(np.count(), 1U);
    EXPECT_FALSE(np.normalized_power());
    EXPECT_DOUBLE_EQ(*np.average_power(), 250.0);
    EXPECT_EQ(np.window_size(), 1U);
}

TEST(NpCalculator, NormalizedPowerWeighsSurgesAboveTheAverage) {
    NpCalculator np;
    // One minute alternating 100 W and 300 W blocks of 30 s, then steady 200 W.
    feed(np, 0.0, 29.0, 1.0, 100);
    feed(np, 30.0, 59.0, 1.0, 300);
    feed(np, 60.0, 179.0, 1.0, 200);
    EXPECT_GT(*np.normalized_power(), *np.average_power());
    EXPECT_DOUBLE_EQ(*np.average_power(), 200.0);
}

TEST(NpCalculator, ATimeThatIsNotANumberIsIgnored) {
    NpCalculator np;
    np.push_sample(std::nan(""), 200);
    np.push_sample(0.0, 200);
    EXPECT_EQ(np.count(), 1U);
    EXPECT_DOUBLE_EQ(np.last_time(), 0.0);
}

TEST(NpCalculator, DenseTicksOutgrowTheWindowCapacity) {
    NpCalculator np;
    // 0.91 s spacing puts 33 samples in a window: the ring grows and keeps its order.
    for (int i = 0; i < 200; ++i) np.push_sample(i * 0.91, static_cast<std::uint16_t>(i % 2 ? 100 : 300));
    EXPECT_GT(np.window_size(), 32U);
    EXPECT_NEAR(*np.average_power(), 200.0, 1e-9);
    EXPECT_NEAR(*np.normalized_power(), 200.0, 5.0);
}

}  // namespace
}  // namespace corvanta::app
