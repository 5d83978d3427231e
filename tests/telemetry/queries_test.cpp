/*
 * Checks what a finished track answers about itself: the heading around a moment, the elevation,
 * power, heart rate and speed sparklines, and the fix nearest to a position. Small helpers lay out
 * points with chosen channels, TelemetryTrack::from_points turns them into a track, and the
 * answers are compared with values worked out by hand. Some tests overwrite gaps or
 * total_distance_m after from_points, so the sparklines must read those fields at the time of the
 * call.
 */
#include <cmath>
#include <gtest/gtest.h>

#include "telemetry/fixtures.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {
namespace {

using testing::fix;
using testing::timed;

// Fixes one second apart moving by the given (dlat, dlon) steps from (0, 0), at `speed`.
TelemetryTrack path(const std::vector<std::pair<double, double>>& steps, std::optional<double> speed) {
    // n steps give n + 1 fixes, at seconds 0 to n. The speed goes on every fix, and an empty
    // optional leaves them without one.
    std::vector<TelemetryPoint> pts;
    double lat = 0;
    double lon = 0;
    pts.push_back(fix(0, lat, lon));
    for (std::size_t i = 0; i < steps.size(); ++i) {
        lat += steps[i].first;
        lon += steps[i].second;
        pts.push_back(fix(static_cast<double>(i + 1), lat, lon));
    }
    for (auto& p : pts) p.speed_mps = speed;
    return TelemetryTrack::from_points(pts);
}

TEST(TrackHeadingAt, CircularMeanOfMovingPairs) {
    const double d = 0.0001;
    struct Case {
        const char* name;
        std::vector<std::pair<double, double>> steps;
        std::optional<double> speed;
        double window;
        std::optional<double> expected;
    };
    // Degrees of longitude and latitude are about equally long at the equator, so 0.0000176 of
    // longitude beside 0.0001 of latitude bears 10 degrees off north.
    const double tilt = d * std::tan(10 * M_PI / 180);  // a step bearing about 10 degrees off north
    // All cases ask at second 1. A plain average of 350 and 10 would give 180, the opposite
    // direction. Steps that cancel leave no direction, so no heading is returned. A window of 0.5
    // reaches just the fix at second 1, and one fix makes no pair.
    const Case cases[] = {
        {"north", {{d, 0}, {d, 0}, {d, 0}}, 5.0, 10, 0.0},
        {"350 and 10 average to north", {{d, -tilt}, {d, tilt}}, 5.0, 10, 0.0},
        {"north and south cancel", {{d, 0}, {-d, 0}}, 5.0, 10, std::nullopt},
        {"too slow", {{d, 0}, {d, 0}}, 0.4, 10, std::nullopt},
        {"no speed", {{d, 0}, {d, 0}}, std::nullopt, 10, std::nullopt},
        {"zero window", {{d, 0}, {d, 0}}, 5.0, 0, std::nullopt},
        {"negative window", {{d, 0}, {d, 0}}, 5.0, -2, std::nullopt},
        {"one point in window", {{d, 0}, {d, 0}}, 5.0, 0.5, std::nullopt},
        {"east", {{0, d}, {0, d}}, 5.0, 10, 90.0},
    };
    for (const Case& c : cases) {
        const auto h = path(c.steps, c.speed).heading_at(1.0, c.window);
        ASSERT_EQ(h.has_value(), c.expected.has_value()) << c.name;
        if (c.expected) {
            // A result such as 359.9999999 is as good as 0 here, because the remainder brings the
            // difference into -180 to 180. The last check still demands a heading below 360.
            const double diff = std::fabs(std::remainder(*h - *c.expected, 360.0));  // on the circle
            EXPECT_LT(diff, 1e-6) << c.name << " " << *h;
            EXPECT_LT(*h, 360.0) << c.name;
        }
    }
}

TEST(TrackHeadingAt, OnlyPointsInsideTheWindowCount) {
    const double d = 0.0001;
    // North for the first two seconds, then east: a 1 s window around t=0.5 sees only north.
    const auto t = path({{d, 0}, {d, 0}, {0, d}, {0, d}}, 5.0);
    EXPECT_NEAR(*t.heading_at(0.5, 1.0), 0.0, 1e-6);
    EXPECT_NEAR(*t.heading_at(3.5, 1.0), 90.0, 1e-6);
}

TelemetryTrack long_track(std::size_t n) {
    std::vector<TelemetryPoint> pts(n);
    // Distance equals the index, so 1000 points span 999 m; elevation cycles through 0 to 6.
    for (std::size_t i = 0; i < n; ++i) {
        pts[i].timestamp = testing::at_s(static_cast<double>(i));
        pts[i].distance_m = static_cast<double>(i);
        pts[i].elevation_m = static_cast<double>(i % 7);
    }
    return TelemetryTrack::from_points(pts);
}

TEST(TrackSparklines, ElevationCandidatesAndBreaks) {
    auto t = long_track(1000);
    t.gaps = {500};
    const auto g = t.elevation_sparkline();
    ASSERT_TRUE(g.has_value());
    // A stride of 5 yields 200 candidates, and the last point is added so that the line reaches x
    // = 1. Point 500 is candidate 100, which is where the gap shows up as a break.
    ASSERT_EQ(g->points.size(), 201U);  // 0, 5, ... 995 and 999
    EXPECT_EQ(g->breaks, std::vector<std::size_t>{100});
    EXPECT_FLOAT_EQ(g->points[100].x, 500.0F / 999.0F);
    EXPECT_FLOAT_EQ(g->points.back().x, 1.0F);
    EXPECT_EQ(g->min_value, 0.0);
    EXPECT_EQ(g->max_value, 6.0);
    EXPECT_EQ(g->distance_scale, 999.0);

    // Flat elevation: the divisor is 1, every y is 0.
    std::vector<TelemetryPoint> flat(3);
    for (std::size_t i = 0; i < 3; ++i) {
        flat[i].elevation_m = 250;
        flat[i].distance_m = static_cast<double>(i) * 10;
    }
    const auto flat_graph = TelemetryTrack::from_points(flat).elevation_sparkline();
    ASSERT_TRUE(flat_graph.has_value());
    for (const auto& p : flat_graph->points) EXPECT_EQ(p.y, 0.0F);
}

TEST(TrackSparklines, ElevationSkipsPointsWithoutDistanceAndBreaksOnlyAfterAnEmittedPoint) {
    std::vector<TelemetryPoint> pts(4);
    for (std::size_t i = 0; i < 4; ++i) pts[i].elevation_m = static_cast<double>(i);
    pts[1].distance_m = 1;
    pts[3].distance_m = 3;
    auto t = TelemetryTrack::from_points(pts);
    t.gaps = {1};  // pending before the first emitted point: no break
    const auto g = t.elevation_sparkline();
    ASSERT_EQ(g->points.size(), 2U);
    EXPECT_TRUE(g->breaks.empty());
}

TEST(TrackSparklines, PowerIsClampedAndSmoothed) {
    std::vector<TelemetryPoint> pts(10);
    for (std::size_t i = 0; i < 10; ++i) {
        pts[i].distance_m = static_cast<double>(i);
        pts[i].power_w = 3000;
    }
    pts[0].power_w = 100;
    const auto g = TelemetryTrack::from_points(pts).power_sparkline(std::uint16_t{250});
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->max_value, 2500.0);
    EXPECT_EQ(g->min_value, 100.0);
    EXPECT_EQ(g->reference, 250);
    ASSERT_EQ(g->points.size(), 10U);
    // The window is cut off at the start of the track, and readings of 3000 count as 2500, so the
    // mean is 7600 / 4 = 1900 W.
    EXPECT_EQ(g->points[0].watts, (100 + 3 * 2500) / 4);  // points 0..3
    EXPECT_EQ(g->points[9].watts, 2500);
    EXPECT_FLOAT_EQ(g->points[9].y, 1.0F);

    for (auto& p : pts) p.power_w = 0;
    const auto zero_graph = TelemetryTrack::from_points(pts).power_sparkline(std::nullopt);
    ASSERT_TRUE(zero_graph.has_value());
    for (const auto& p : zero_graph->points) EXPECT_EQ(p.y, 0.0F);
}

TEST(TrackSparklines, HeartRateIgnoresZerosAndUsesIntegerMeans) {
    std::vector<TelemetryPoint> pts(3);
    for (std::size_t i = 0; i < 3; ++i) pts[i].distance_m = static_cast<double>(i);
    pts[0].heart_rate_bpm = 0;
    EXPECT_FALSE(TelemetryTrack::from_points(pts).heart_rate_sparkline(std::nullopt).has_value());

    pts[1].heart_rate_bpm = 100;
    pts[2].heart_rate_bpm = 103;
    const auto g = TelemetryTrack::from_points(pts).heart_rate_sparkline(std::nullopt);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->min_value, 100);
    EXPECT_EQ(g->max_value, 103);
    EXPECT_EQ(g->points[0].bpm, 101);  // (100 + 103) / 2 truncated
    // The mean lies 1 bpm above the minimum of 100. The range is 3 bpm but the divisor is 5, which
    // keeps small variations from filling the full height.
    EXPECT_FLOAT_EQ(g->points[0].y, 1.0F / 5.0F);
}

TEST(TrackSparklines, SpeedNeedsANonNegativeValue) {
    std::vector<TelemetryPoint> pts(100);
    for (std::size_t i = 0; i < 100; ++i) {
        pts[i].distance_m = static_cast<double>(i);
        pts[i].speed_mps = -1;
    }
    EXPECT_FALSE(TelemetryTrack::from_points(pts).speed_sparkline().has_value());

    pts[50].speed_mps = 4;
    const auto g = TelemetryTrack::from_points(pts).speed_sparkline();
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->max_value, 4.0);
    // Half-window 1: point 49 averages -1, 4, -1 and point 48 does not see 50.
    EXPECT_FLOAT_EQ(g->points[49].y, (2.0F / 3.0F) / 4.0F);
    // Negative speeds enter the mean and the scaling unclamped: -1 / 4 = -0.25. They are
    // disregarded when deciding whether a graph exists.
    EXPECT_FLOAT_EQ(g->points[48].y, -0.25F);
}

TEST(TrackSparklines, LengthDecidesTheScale) {
    auto t = long_track(10);
    t.total_distance_m = 0;
    EXPECT_FALSE(t.elevation_sparkline().has_value());
    EXPECT_FALSE(t.speed_sparkline().has_value());

    std::vector<TelemetryPoint> pts(3);
    for (auto& p : pts) {
        p.elevation_m = 1;
        p.speed_mps = 1;
    }
    // Missing distances differ from a total of zero: both graphs exist, but elevation has no
    // points, while speed keeps its points at x = 0 with a scale of 1.
    const auto no_distance = TelemetryTrack::from_points(pts);
    const auto elevation = no_distance.elevation_sparkline();
    ASSERT_TRUE(elevation.has_value());
    EXPECT_TRUE(elevation->points.empty());
    const auto speed = no_distance.speed_sparkline();
    EXPECT_EQ(speed->distance_scale, 1.0);
    for (const auto& p : speed->points) EXPECT_EQ(p.x, 0.0F);
}

TEST(TrackNearestPoint, EarliestOfEquallyNearFixes) {
    // The first two fixes are equally far from (0, 0). The third point has no position and is
    // passed over but keeps its index, so the last fix is number 3, at 9 seconds.
    std::vector<TelemetryPoint> pts{fix(0, 0, 0.001), fix(5, 0, -0.001), timed(7), fix(9, 0.01, 0)};
    const auto t = TelemetryTrack::from_points(pts);
    EXPECT_EQ(t.nearest_point_index(0, 0), (NearestPoint{0, 0.0}));
    EXPECT_EQ(t.nearest_point_index(0, -0.0009), (NearestPoint{1, 5.0}));
    EXPECT_EQ(t.nearest_point_index(0.02, 0), (NearestPoint{3, 9.0}));

    TelemetryPoint untimed;
    untimed.latitude = 1;
    untimed.longitude = 1;
    // The untimed fix is the nearest to (1, 1). With no time to report, the answer is empty
    // instead of falling back to the timed fix at (0, 0).
    const auto t2 = TelemetryTrack::from_points({fix(0, 0, 0), untimed});
    EXPECT_FALSE(t2.nearest_point_index(1, 1).has_value());
    EXPECT_FALSE(TelemetryTrack::from_points({untimed}).nearest_point_index(1, 1).has_value());
}

}  // namespace
}  // namespace corvanta::telemetry
