/*
 * Builds route profiles from recorded positions and checks their normalised points, bounds and
 * breaks, then the queries that run on them. Building splits the track into runs at gaps and at
 * points without a fix, smooths short tracks and thins long ones to a cap. The queries go from
 * progress to place, from place to progress, and to a rotated or partial route. For place to
 * progress, a plain search over the whole route serves as the reference and must agree exactly.
 */
#include "compositor/layout/route_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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
    // Longitude swings as a sine while latitude and distance rise steadily, so progress must never
    // fall, whatever points a build keeps.
    std::vector<TelemetryPoint> pts;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i);
        pts.push_back(fix(45.0 + t * 1e-5, 7.0 + std::sin(t * 0.01) * 1e-3, t * 10.0));
    }
    return pts;
}

TEST(RouteProfile, FewerThanTwoPositionsGiveNothing) {
    // The second point has no position, so two points still count as one position.
    std::vector<TelemetryPoint> pts{fix(45, 7), TelemetryPoint{}};
    EXPECT_FALSE(RouteProfile::build(pts, {}));
    EXPECT_FALSE(RouteProfile::build({}, {}));
}

TEST(RouteProfile, TwoPositionsAreNormalisedNotSmoothed) {
    std::vector<TelemetryPoint> pts{fix(45.0, 7.0, 0.0), fix(45.1, 7.2, 100.0)};
    const auto r = RouteProfile::build(pts, {});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->points.size(), 2u);
    // Bounds get a margin of 5 % of the span on each side. Longitudes 7.0 to 7.2 become 6.99 to
    // 7.21, which puts the first point at 0.01 / 0.22 = 0.05 / 1.1.
    EXPECT_NEAR(r->points[0].x, 0.05 / 1.1, 1e-6);
    EXPECT_NEAR(r->points[0].y, 1.0 - 0.05 / 1.1, 1e-6);
    EXPECT_NEAR(r->points[1].x, 1.05 / 1.1, 1e-6);
    EXPECT_EQ(r->points[1].progress, 1.0f);
    EXPECT_EQ(r->total_distance_m, 100.0);
    EXPECT_NEAR(r->min_lat, 44.995, 1e-9);
    // Aspect is ground width over height: a degree of longitude shrinks by the cosine of the
    // middle latitude, here 45.05.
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
    // Even a place far away gets the first point's progress when the route has no extent.
    EXPECT_EQ(r->locate(10.0, 20.0), r->points.front().progress);

    std::vector<TelemetryPoint> no_distance{fix(45, 7), fix(45.1, 7.1), fix(45.2, 7.0)};
    const auto nd = RouteProfile::build(no_distance, {});
    ASSERT_TRUE(nd);
    // Without distances the total is 0, and progress stays 0 instead of becoming 0 / 0.
    EXPECT_EQ(nd->total_distance_m, 0.0);
    for (const auto& p : nd->points) EXPECT_EQ(p.progress, 0.0f);
}

TEST(RouteProfile, ShortRouteIsSmoothedThroughEveryInputPoint) {
    std::vector<TelemetryPoint> pts{fix(45.0, 7.0, 0), fix(45.1, 7.1, 50), fix(45.0, 7.2, 100)};
    const auto r = RouteProfile::build(pts, {});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->points.size(), 33u);  // factor 16 per segment
    EXPECT_TRUE(r->breaks.empty());
    // Two segments of 16 steps put the middle input at index 16. It is the northernmost point, so
    // its y is just the top margin.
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
    // The first longitude is 7.0, but the sine also goes below it, so x is measured from the
    // profile's own bounds.
    EXPECT_NEAR(r->points.front().x, (7.0 - r->min_lon) / (r->max_lon - r->min_lon), 1e-5);
    for (std::size_t i = 1; i < r->points.size(); ++i) EXPECT_GE(r->points[i].progress, r->points[i - 1].progress);
}

TEST(RouteProfile, GapsSplitTheSplineAndThinningKeepsRunEnds) {
    // 6000 points with a recorded gap at 3000 and a point without a fix at 4500.
    auto pts = route(6000);
    // The missing fix drops this point and ends its run. With the gap at 3000 that leaves inputs 0
    // to 2999, 3000 to 4499 and 4501 to 5999: three runs and two breaks.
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
    // A gap index names the first point after the gap, so 3 separates the points up to 20 m from
    // those starting at 200 m.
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
    // The runs end at 0.091 and begin at 0.909. Progress 0.3 is 0.21 from the first and 0.61 from
    // the second, so the earlier end is returned unchanged.
    EXPECT_EQ(*p, (std::pair{r->points[32].x, r->points[32].y}));
}

TEST(RouteProfile, ManyBreaksLeaveNoBudgetForSmoothing) {
    std::vector<TelemetryPoint> pts;
    std::vector<std::size_t> gaps;
    // Gaps at 1 to 1000 leave 1000 runs of a single point and one run of 201. The count staying at
    // 1201 shows that no points were added or removed.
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
    // Input 100 of 200 lies at 1000 m of 1990 m, and its longitude offset uses sin(100 * 0.01) =
    // sin(1).
    EXPECT_NEAR(*r->locate(45.0 + 100e-5, 7.0 + std::sin(1.0) * 1e-3), 100.0f / 199.0f, 2e-3f);
    EXPECT_EQ(*r->locate(80.0, 7.0), 1.0f);  // far north of the end
}

// The progress of the nearest place on the route, found by projecting the place on every segment.
float nearest_of_every_segment(const RouteProfile& r, double latitude, double longitude) {
    // x and y are fractions of different spans. Scaling x by the aspect puts both on one scale,
    // without which the nearest segment could be the wrong one. The floor keeps the scale above
    // zero.
    const double a = std::fmax(static_cast<double>(r.aspect), 1e-6);
    const double qx = (longitude - r.min_lon) / (r.max_lon - r.min_lon) * a;
    const double qy = 1.0 - (latitude - r.min_lat) / (r.max_lat - r.min_lat);
    const auto dist2 = [&](double x, double y) { return (x - qx) * (x - qx) + (y - qy) * (y - qy); };
    double best = dist2(r.points[0].x * a, r.points[0].y);
    double best_progress = r.points[0].progress;
    for (std::size_t i = 1; i < r.points.size(); ++i) {
        const RoutePoint& pa = r.points[i - 1];
        const RoutePoint& pb = r.points[i];
        double d = 0.0, pr = 0.0;
        // No segment joins the points on either side of a break, so only point i itself is
        // measured; point i - 1 was covered earlier. The binary search needs the breaks in
        // ascending order.
        if (std::binary_search(r.breaks.begin(), r.breaks.end(), i)) {
            d = dist2(pb.x * a, pb.y);
            pr = pb.progress;
        } else {
            const double ax = pa.x * a, ay = pa.y, bx = pb.x * a, by = pb.y;
            const double len2 = (bx - ax) * (bx - ax) + (by - ay) * (by - ay);
            // u is the place's foot on the segment, held within its ends. A segment of almost no
            // length uses its start, which avoids dividing by zero.
            const double u = std::clamp(len2 <= 1e-12 ? 0.0 : ((qx - ax) * (bx - ax) + (qy - ay) * (by - ay)) / len2, 0.0, 1.0);
            d = dist2(ax + (bx - ax) * u, ay + (by - ay) * u);
            pr = pa.progress + (pb.progress - pa.progress) * u;
        }
        // With <= the second lap over the same line would win, and the answer would be half a
        // route too far.
        if (d < best) best = d, best_progress = pr;
    }
    // The result is narrowed to float only here. The caller compares with EXPECT_EQ, so
    // rearranging the arithmetic above can change the last bit and fail the test.
    return std::clamp(static_cast<float>(best_progress), 0.0f, 1.0f);
}

// Segments far from the place are passed by unprojected: the answer stays, to the bit, the nearest
// of every segment's, on a lap ridden twice over the same line (ties go to the first), out and back,
// with gaps, for places on the line, at its vertices, beside it and far off.
TEST(RouteProfile, LocateGivesTheNearestOfEverySegment) {
    std::vector<TelemetryPoint> lap;
    for (int i = 0; i <= 600; ++i) {
        // The remainder makes both laps use identical coordinates while distance keeps growing:
        // point 75 has progress 0.125 and point 375, at the same place, 0.625.
        const double t = (i % 300) / 300.0 * 6.283185307179586;
        lap.push_back(fix(45.0 + 0.004 * std::sin(t) + 0.001 * std::sin(3 * t), 7.0 + 0.006 * std::cos(t), i * 5.0));
    }
    std::vector<TelemetryPoint> out_and_back;
    for (int i = 0; i <= 400; ++i) {
        // The way back repeats the outward places in reverse: points 150 and 250 coincide, at 600
        // m and 1000 m.
        const double t = i <= 200 ? i : 400 - i;
        out_and_back.push_back(fix(45.0 + t * 2e-5, 7.0 + std::sin(t * 0.05) * 4e-4, i * 4.0));
    }
    // The neighbouring gaps 50 and 51 make point 50 a run of its own, which has no segment to
    // project on.
    const std::vector<std::size_t> gaps{50, 51, 220, 399};
    struct Case {
        const char* name;
        const std::vector<TelemetryPoint>* points;
        std::vector<std::size_t> gaps;
    };
    const Case cases[] = {{"lap twice", &lap, {}}, {"out and back", &out_and_back, {}}, {"with gaps", &lap, gaps}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = RouteProfile::build(*c.points, c.gaps);
        ASSERT_TRUE(r);
        std::vector<std::pair<double, double>> places;
        for (std::size_t i = 0; i < c.points->size(); i += 7) {
            const auto& p = (*c.points)[i];
            places.emplace_back(*p.latitude, *p.longitude);
            places.emplace_back(*p.latitude + 3e-6, *p.longitude - 2e-6);
        }
        // Half way along the stretches a gap leaves out, and along some others.
        std::vector<std::size_t> halves = c.gaps;
        for (std::size_t i = 5; i < c.points->size(); i += 11) halves.push_back(i);
        for (const std::size_t i : halves) {
            const auto &p = (*c.points)[i - 1], &q = (*c.points)[i];
            places.emplace_back(0.5 * (*p.latitude + *q.latitude), 0.5 * (*p.longitude + *q.longitude));
        }
        // The fixed seed makes a failure repeatable. It must not be zero, because xorshift never
        // leaves zero.
        std::uint64_t seed = 88172645463325252ull;
        for (int i = 0; i < 300; ++i) {
            const auto unit = [&] {
                seed ^= seed << 13, seed ^= seed >> 7, seed ^= seed << 17;
                // The shift keeps 53 bits and the divisor is 2^53, so the result is at least 0 and
                // below 1 with no rounding.
                return static_cast<double>(seed >> 11) / 9007199254740992.0;
            };
            places.emplace_back(44.99 + 0.03 * unit(), 6.99 + 0.03 * unit());
        }
        places.emplace_back(80.0, 7.0);
        places.emplace_back(-30.0, 150.0);
        for (const auto& [lat, lon] : places)
            EXPECT_EQ(*r->locate(lat, lon), nearest_of_every_segment(*r, lat, lon)) << lat << ", " << lon;
    }
}

TEST(RouteProfile, RotatedAndSubPath) {
    std::vector<TelemetryPoint> pts{fix(45.0, 7.0, 0), fix(45.05, 7.1, 50), fix(45.1, 7.3, 100)};
    const auto r = *RouteProfile::build(pts, {});
    // A turn this small returns an equal profile instead of recomputing the points.
    EXPECT_EQ(r.rotated(0.0005f), r);
    const auto turned = r.rotated(90.0f);
    // A quarter turn swaps width and height, so the aspect becomes its reciprocal; the geographic
    // bounds stay as they were.
    EXPECT_NEAR(turned.aspect, 1.0f / r.aspect, 1e-3f);
    EXPECT_EQ(turned.min_lat, r.min_lat);
    EXPECT_EQ(turned.points.size(), r.points.size());

    EXPECT_FALSE(r.sub_path(0.3f, 0.3f));
    EXPECT_FALSE(r.sub_path(0.8f, 0.2f));
    // The limits are clamped to 0 and 1 first, so this asks for the whole route.
    const auto whole = r.sub_path(-1.0f, 2.0f);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->points.front().progress, 0.0f);
    EXPECT_EQ(whole->points.back().progress, 1.0f);
    EXPECT_EQ(whole->points.size(), r.points.size());
    EXPECT_NEAR(whole->total_distance_m, 100.0, 1e-9);
    const auto half = r.sub_path(0.5f, 1.0f);
    ASSERT_TRUE(half);
    EXPECT_NEAR(half->total_distance_m, 50.0, 1e-6);
    // The full profile has a margin and would reach 45.105 here.
    EXPECT_NEAR(half->max_lat, 45.1, 1e-6);  // the sub-path box, no margin
    // Progress is rescaled to the cut, so the old 0.5 becomes 0.
    EXPECT_NEAR(half->points.front().progress, 0.0f, 1e-6f);
}

}  // namespace
}  // namespace corvanta::compositor::overlay::profiles
