#include "compositor/layout/route_profile.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace corvanta::compositor::overlay::profiles {
namespace {

using telemetry::TelemetryPoint;

TelemetryPoint fix(double lat, double lon, std::optional<double> dist = std::nullopt) {
    TelemetryPoint p;
    p.latitude = lat;
    p.longitude = lon;
    p.distance_m = dist;
    return p;
}

// A gently curving route northwards-east with distances 10 m apart.
std::vector<TelemetryPoint> route(std::size_t n) {
    std::vector<TelemetryPoint> pts;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        pts.push_back(fix(45.0 + t * 1e-5, 7.0 + std::sin(t * 0.01) * 1e-3, t * 10.0));
    }
    return pts;
}

TEST(RouteProfile, FewerThanTwoPositionsGiveNothing) {
    std::vector<TelemetryPoint> pts{fix(45, 7), TelemetryPoint{}};
    EXPECT_FALSE(RouteProfile::build(pts, {}));
    EXPECT_FALSE(RouteProfile::build({}, {}));
}

TEST(RouteProfile, TwoPositionsAreNormalisedNotSmoothed) {
    std::vector<TelemetryPoint> pts{fix(45.0, 7.0, 0.0), fix(45.1, 7.2, 100.0)};
    const auto r = RouteProfile::build(pts, {});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->points.size(), 2u);
    EXPECT_NEAR(r->points[0].x, 0.05 / 1.1, 1e-6);
    EXPECT_NEAR(r->points[0].y, 1.0 - 0.05 / 1.1, 1e-6);
    EXPECT_NEAR(r->points[1].x, 1.05 / 1.1, 1e-6);
    EXPECT_EQ(r->points[1].progress, 1.0f);
    EXPECT_EQ(r->total_distance_m, 100.0);
    EXPECT_NEAR(r->min_lat, 44.995, 1e-9);
    EXPECT_NEAR(r->aspect, std::cos(45.05 * M_PI / 180.0) * 0.22 / 0.11, 1e-5);
}

TEST(RouteProfile, DegenerateRoutes) {
    std::vector<TelemetryPoint> same{fix(45, 7, 0), fix(45, 7, 5), fix(45, 7, 10)};
    const auto r = RouteProfile::build(same, {});
    ASSERT_TRUE(r);
    for (const auto& p : r->points) {
        EXPECT_EQ(p.x, 0.5f);
        EXPECT_EQ(p.y, 0.5f);
    }
    EXPECT_EQ(r->aspect, 1.0f);
    EXPECT_EQ(r->locate(10.0, 20.0), r->points.front().progress);

    std::vector<TelemetryPoint> no_distance{fix(45, 7), fix(45.1, 7.1), fix(45.2, 7.0)};
    const auto nd = RouteProfile::build(no_distance, {});
    ASSERT_TRUE(nd);
    EXPECT_EQ(nd->total_distance_m, 0.0);
    for (const auto& p : nd->points) EXPECT_EQ(p.progress, 0.0f);
}

TEST(RouteProfile, ShortRouteIsSmoothedThroughEveryInputPoint) {
    std::vector<TelemetryPoint> pts{fix(45.0, 7.0, 0), fix(45.1, 7.1, 50), fix(45.0, 7.2, 100)};
    const auto r = RouteProfile::build(pts, {});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->points.size(), 33u);  // factor 16 per segment
    EXPECT_TRUE(r->breaks.empty());
    EXPECT_NEAR(r->points[16].x, 0.5f, 1e-5f);
    EXPECT_NEAR(r->points[16].y, 0.05f / 1.1f, 1e-5f);
    EXPECT_NEAR(r->points[16].progress, 0.5f, 1e-6f);
    EXPECT_NEAR(r->points[8].progress, 0.25f, 1e-6f);
    // The curve bulges above the middle input between the first two points.
    EXPECT_LT(r->points[8].y, 1.0f - 0.05f / 1.1f);
}

TEST(RouteProfile, LongTrackKeepsExactly2000PointsWithItsEnds) {
    const auto pts = route(10000);
    const auto r = RouteProfile::build(pts, {});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->points.size(), kMaxRoutePoints);
    EXPECT_EQ(r->points.front().progress, 0.0f);
    EXPECT_EQ(r->points.back().progress, 1.0f);
    EXPECT_NEAR(r->points.front().x, (7.0 - r->min_lon) / (r->max_lon - r->min_lon), 1e-5);
    for (std::size_t i = 1; i < r->points.size(); ++i) EXPECT_GE(r->points[i].progress, r->points[i - 1].progress);
}

TEST(RouteProfile, GapsSplitTheSplineAndThinningKeepsRunEnds) {
    // 6000 points with a recorded gap at 3000 and a point without a fix at 4500.
    auto pts = route(6000);
    pts[4500].latitude.reset();
    const std::vector<std::size_t> gaps{3000};
    const auto r = RouteProfile::build(pts, gaps);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->points.size(), kMaxRoutePoints);
    ASSERT_EQ(r->breaks.size(), 2u);
    // Each run keeps its first and last point: the points on both sides of a break are the
    // original neighbours, far apart in progress.
    for (std::size_t b : r->breaks) {
        const float before = r->points[b - 1].progress;
        const float after = r->points[b].progress;
        const float mid = (before + after) / 2.0f;
        const auto p = r->point_at_fraction(mid);
        ASSERT_TRUE(p);
        const bool at_before = p->first == r->points[b - 1].x && p->second == r->points[b - 1].y;
        const bool at_after = p->first == r->points[b].x && p->second == r->points[b].y;
        EXPECT_TRUE(at_before || at_after) << "interpolated across the break at " << b;
    }
}

TEST(RouteProfile, SmallRunsAroundAGapAreResampledSeparately) {
    std::vector<TelemetryPoint> pts{fix(45.0, 7.0, 0),   fix(45.1, 7.1, 10),  fix(45.2, 7.0, 20),
                                    fix(45.3, 7.3, 200), fix(45.4, 7.2, 210), fix(45.5, 7.4, 220)};
    const auto r = RouteProfile::build(pts, std::vector<std::size_t>{3});
    ASSERT_TRUE(r);
    // Budget 1998, 5 segments -> factor 16: two runs of 2 x 16 + 1 points each.
    ASSERT_EQ(r->points.size(), 66u);
    ASSERT_EQ(r->breaks, (std::vector<std::size_t>{33}));
    EXPECT_NEAR(r->points[32].progress, 20.0f / 220.0f, 1e-6f);
    EXPECT_NEAR(r->points[33].progress, 200.0f / 220.0f, 1e-6f);
    // Half way between the runs' progress: the nearer end, never a blend.
    const auto p = r->point_at_fraction(0.3f);
    EXPECT_EQ(*p, (std::pair{r->points[32].x, r->points[32].y}));
}

TEST(RouteProfile, ManyBreaksLeaveNoBudgetForSmoothing) {
    std::vector<TelemetryPoint> pts;
    std::vector<std::size_t> gaps;
    for (std::size_t i = 0; i < 1201; ++i) {
        pts.push_back(fix(45.0 + 1e-4 * static_cast<double>(i % 7), 7.0 + 1e-4 * static_cast<double>(i), 1.0 * i));
        if (i > 0 && i <= 1000) gaps.push_back(i);
    }
    const auto r = RouteProfile::build(pts, gaps);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->points.size(), 1201u);
    EXPECT_EQ(r->breaks.size(), 1000u);
}

TEST(RouteProfile, PointAtFractionClampsAndInterpolates) {
    std::vector<TelemetryPoint> pts{fix(45.0, 7.0, 0), fix(45.0, 7.2, 100)};
    const auto r = RouteProfile::build(pts, {});
    EXPECT_EQ(r->point_at_fraction(-0.5f), r->point_at_fraction(0.0f));
    EXPECT_EQ(r->point_at_fraction(2.0f), r->point_at_fraction(1.0f));
    const auto mid = r->point_at_fraction(0.5f);
    EXPECT_NEAR(mid->first, 0.5f, 1e-6f);
    EXPECT_FALSE(RouteProfile{}.point_at_fraction(0.5f));
}

TEST(RouteProfile, Locate) {
    const auto r = RouteProfile::build(route(200), {});
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->locate(NAN, 7.0));
    EXPECT_FALSE(r->locate(45.0, INFINITY));
    EXPECT_NEAR(*r->locate(45.0, 7.0), 0.0f, 1e-3f);
    EXPECT_NEAR(*r->locate(45.0 + 100e-5, 7.0 + std::sin(1.0) * 1e-3), 100.0f / 199.0f, 2e-3f);
    EXPECT_EQ(*r->locate(80.0, 7.0), 1.0f);  // far north of the end
}

TEST(RouteProfile, RotatedAndSubPath) {
    std::vector<TelemetryPoint> pts{fix(45.0, 7.0, 0), fix(45.05, 7.1, 50), fix(45.1, 7.3, 100)};
    const auto r = *RouteProfile::build(pts, {});
    EXPECT_EQ(r.rotated(0.0005f), r);
    const auto turned = r.rotated(90.0f);
    EXPECT_NEAR(turned.aspect, 1.0f / r.aspect, 1e-3f);
    EXPECT_EQ(turned.min_lat, r.min_lat);
    EXPECT_EQ(turned.points.size(), r.points.size());

    EXPECT_FALSE(r.sub_path(0.3f, 0.3f));
    EXPECT_FALSE(r.sub_path(0.8f, 0.2f));
    const auto whole = r.sub_path(-1.0f, 2.0f);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->points.front().progress, 0.0f);
    EXPECT_EQ(whole->points.back().progress, 1.0f);
    EXPECT_EQ(whole->points.size(), r.points.size());
    EXPECT_NEAR(whole->total_distance_m, 100.0, 1e-9);
    const auto half = r.sub_path(0.5f, 1.0f);
    ASSERT_TRUE(half);
    EXPECT_NEAR(half->total_distance_m, 50.0, 1e-6);
    EXPECT_NEAR(half->max_lat, 45.1, 1e-6);  // the sub-path box, no margin
    EXPECT_NEAR(half->points.front().progress, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace corvanta::compositor::overlay::profiles
