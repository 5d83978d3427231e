#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "video/embedded_gps/cross_correlation.h"

namespace corvanta::video::embedded_gps::cross_correlation {
namespace {

std::vector<double> wavy(std::size_t n) {
    std::vector<double> v(n);
    for (std::size_t k = 0; k < n; ++k) v[k] = 8.0 + 3.0 * std::sin(0.07 * double(k)) + std::cos(0.31 * double(k));
    return v;
}

TEST(LagScan, YieldsDefinedLagsInOrderAroundTheBase) {
    // The video runs 2 s (20 samples) behind the telemetry.
    const std::vector<double> telemetry = wavy(605);
    std::vector<double> video(622, 0.0);
    for (std::size_t k = 0; k + 20 < video.size(); ++k) video[k + 20] = k < telemetry.size() ? telemetry[k] : 0.0;

    const auto pairs = lag_candidates(2.0, -3, 3, telemetry, video);
    // Lag +0.3 s leaves 599 pairs, under 60 s: missing.
    ASSERT_EQ(pairs.size(), 6U);
    for (std::size_t i = 0; i < pairs.size(); ++i) EXPECT_NEAR(pairs[i].first, 1.7 + 0.1 * double(i), 1e-9);
    EXPECT_NEAR(pairs[3].second, 1.0, 1e-12);
    for (const auto& [t, r] : pairs) EXPECT_LE(r, pairs[3].second) << t;
}

TEST(LagScan, CorrelationNeedsSixtySecondsAndVariance) {
    const std::vector<double> a = wavy(700);
    EXPECT_NEAR(*correlation_at_lag(a, a, 0.0, 1), 1.0, 1e-12);
    std::vector<double> negated(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) negated[k] = -a[k];
    EXPECT_NEAR(*correlation_at_lag(a, negated, 0.0, 1), -1.0, 1e-12);
    // Every tenth sample: 70 pairs x 1 s covers 70 s.
    EXPECT_TRUE(correlation_at_lag(a, a, 0.0, 10));
    EXPECT_FALSE(correlation_at_lag(wavy(599), wavy(599), 0.0, 1));
    EXPECT_FALSE(correlation_at_lag(a, std::vector<double>(700, 5.0), 0.0, 1));
    // NaN samples are skipped rather than poisoning the sums.
    std::vector<double> holed = a;
    holed[10] = std::nan("");
    EXPECT_NEAR(*correlation_at_lag(a, holed, 0.0, 1), 1.0, 1e-12);
    // Lags beyond either series pair nothing.
    EXPECT_FALSE(correlation_at_lag(a, a, 1e300, 1));
    EXPECT_FALSE(correlation_at_lag(a, a, std::nan(""), 1));
    EXPECT_FALSE(correlation_at_lag(a, a, -100.0, 1));
}

}  // namespace
}  // namespace corvanta::video::embedded_gps::cross_correlation
