// Speed cross-correlation: known shifts pin the sign of the offset.
#include <gtest/gtest.h>

#include <cmath>

#include "common/log_capture.h"
#include "telemetry/importers/time_text.h"
#include "video/embedded_gps/cross_correlation.h"

namespace corvanta::video::embedded_gps::cross_correlation {
namespace {

using telemetry::TelemetryPoint;
using telemetry::TelemetryTrack;

// A ride's speed: a few slow swings, never flat.
double ride_speed(double t) { return 8 + 3 * std::sin(t / 17.0) + 2 * std::sin(t / 5.3 + 1) + std::sin(t / 2.1); }

// A track of one point per second over [first, first + count), its speed read at `clock_shift`
// seconds earlier (a delayed copy for a positive shift).
TelemetryTrack track(double first, int count, double clock_shift = 0) {
    const auto epoch = *telemetry::time_text::parse_rfc3339("2025-07-16T10:00:00Z");
    std::vector<TelemetryPoint> points;
    for (int i = 0; i < count; ++i) {
        TelemetryPoint p;
        const double t = first + i;
        p.timestamp = epoch + std::chrono::milliseconds(static_cast<std::int64_t>(t * 1000));
        p.speed_mps = ride_speed(t - clock_shift);
        points.push_back(p);
    }
    return TelemetryTrack::from_points(std::move(points));
}

TEST(SpeedSync, DelayedBikeCurveGivesLagMinusTenAndOffsetPlusTen) {
    auto r = align_speed(track(0, 600), track(0, 600, 10), 120);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->offset, 10.0, 0.3);
    EXPECT_GT(r->confidence, 5.0);
}

TEST(SpeedSync, OffsetIsTheRideTimeAtWhichTheClipStarts) {
    // Same clock, the clip recorded from 100 s into a 600 s ride.
    auto r = align_speed(track(100, 200), track(0, 600), 120);
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->offset, 100.0, 0.3);
    // Identical curves and starts: only the sub-sample correction remains.
    auto same = align_speed(track(0, 300), track(0, 300), 120);
    ASSERT_TRUE(same);
    EXPECT_LT(std::fabs(same->offset), 0.5);
}

TEST(SpeedSync, TooLittleDataOrNoLagWindow) {
    test::LogCapture logs;
    EXPECT_FALSE(align_speed(track(0, 60), track(0, 29), 120));
    auto events = logs.starting_with("Insufficient speed data");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].message, "Insufficient speed data: video=60, bike=29");

    auto none = align_speed(track(0, 100), track(0, 100), 0);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->offset, 0.0);
    EXPECT_TRUE(std::isinf(none->confidence) && none->confidence < 0);
}

TEST(SpeedSync, ResamplingCoversTheSpanRoundedUp) {
    std::vector<SpeedPair> pairs{{0, 1}, {10.2, 2}, {20.4, 3}};
    auto s = resample_1hz(pairs);
    ASSERT_EQ(s.size(), 21u);
    EXPECT_DOUBLE_EQ(s[0], 1);
    EXPECT_NEAR(s[5], 1 + 5 / 10.2, 1e-12);
    EXPECT_DOUBLE_EQ(s[20], 2 + (20 - 10.2) / 10.2);
    EXPECT_TRUE(resample_1hz({{5, 1}}).empty());
    EXPECT_TRUE(resample_1hz({{5, 1}, {5, 2}}).empty());
}

}  // namespace
}  // namespace corvanta::video::embedded_gps::cross_correlation
