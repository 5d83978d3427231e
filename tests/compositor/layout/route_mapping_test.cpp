/*
 * Checks the functions that turn route, gauge and elevation data into drawable values, using
 * numbers that can be worked by hand. Positions become fractions of a frame, and such fractions
 * are then rotated, rescaled to a sub-path or projected onto map tiles. The remaining tests cover
 * a gauge trace, a moving average and scale labels. Many cases are edges: no span, values out of
 * range, the pole.
 */
#include "compositor/layout/route_mapping.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace corvanta::compositor {
namespace {

using overlay::RoutePoint;

TEST(RouteMapping, NormaliseFallsBackToTheMiddleWithoutSpan) {
    using namespace overlay::profiles;
    const RouteFrame frame{46.0, 0.5, 7.0, 1.0, 2000.0};
    // x is (7.25 - 7) / 1 = 0.25 and progress is 500 / 2000. y runs downwards, so the top latitude
    // 46.5 gives 1 - 0.5 / 0.5 = 0.
    EXPECT_EQ(normalize_route_point({46.5, 7.25, 500.0}, frame), (RoutePoint{0.25f, 0.0f, 0.25f}));
    EXPECT_EQ(normalize_route_point({46.0, 8.0, 2000.0}, frame), (RoutePoint{1.0f, 1.0f, 1.0f}));
    // One longitude, one latitude, no distance.
    EXPECT_EQ(normalize_route_point({46.2, 7.0, 300.0}, {46.0, 0.5, 7.0, 0.0, 0.0}), (RoutePoint{0.5f, 0.6f, 0.0f}));
    // A latitude span of 1e-11 counts as no span, so y is the middle rather than the result of
    // dividing by a tiny number.
    EXPECT_EQ(normalize_route_point({46.2, 7.5, 300.0}, {46.2, 1e-11, 7.0, 1.0, 600.0}), (RoutePoint{0.5f, 0.5f, 0.5f}));
}

TEST(RouteMapping, RotateAndRenormalise) {
    using namespace overlay::profiles;
    const RoutePoint p = rotate_route_point({1.0f, 0.5f, 0.3f}, 0.5f, 0.5f, 0.0f, 1.0f);  // a quarter turn
    EXPECT_FLOAT_EQ(p.x, 0.5f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    EXPECT_EQ(p.progress, 0.3f);

    // x is (0.4 - 0.2) / 0.4 = 0.5, the zero height puts y in the middle, and progress is (0.625 -
    // 0.5) / 0.25 = 0.5. Progress 0.9 would give 1.6 and 0.1 would give -1.6, hence the clamped 1
    // and 0 below.
    const SubPathBox box{0.2f, 0.4f, 0.5f, 0.4f, 0.0f, 0.25f};
    EXPECT_EQ(renormalize_sub_path_point({0.4f, 0.4f, 0.625f}, box), (RoutePoint{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(renormalize_sub_path_point({0.6f, 0.4f, 0.9f}, box).progress, 1.0f);
    EXPECT_EQ(renormalize_sub_path_point({0.6f, 0.4f, 0.1f}, box).progress, 0.0f);
    // Without a progress span the answer is 0, not the middle used for x and y.
    EXPECT_EQ(renormalize_sub_path_point({0.6f, 0.4f, 0.6f}, {0, 0, 0.5f, 1, 1, 0.0f}).progress, 0.0f);
}

TEST(TileProjection, RotationThresholdAndPoles) {
    using namespace drawing::tilemap;
    const RouteBounds bounds{46.0, 46.1, 7.0, 7.1};
    const double world = 512.0 * std::pow(2.0, 14);
    // Centre the view on the middle of the bounds.
    const double cx = (7.05 + 180.0) * world / 360.0;
    // This is the Mercator y of the middle latitude, 46.05. Averaging the projected y of the two
    // bounds instead would land about 0.76 px away, far outside the tolerance below.
    const double cy = (1.0 - std::log(std::tan(46.05 * M_PI / 180.0 / 2.0 + M_PI / 4.0)) / M_PI) * world / 2.0;
    TileView view{world, cx, cy, 0.0, 1.0, 800.0f, 600.0f};
    const TilePlacement identity{};
    const RoutePoint centre = project_route_point({0.5f, 0.5f, 0.7f}, bounds, view, identity);
    EXPECT_NEAR(centre.x, 400.0f, 1e-3);
    EXPECT_NEAR(centre.y, 300.0f, 1e-3);
    EXPECT_EQ(centre.progress, 0.7f);

    const RoutePoint east = project_route_point({1.0f, 0.5f, 0.0f}, bounds, view, identity);
    // Up to 0.01 degrees the view counts as unrotated, so the result is exactly equal. At 0.011
    // the point, some 1165 px from the centre, already moves by about 0.2 px in y.
    view.rotation_deg = 0.01;
    EXPECT_EQ(project_route_point({1.0f, 0.5f, 0.0f}, bounds, view, identity), east);
    view.rotation_deg = 0.011;
    EXPECT_NE(project_route_point({1.0f, 0.5f, 0.0f}, bounds, view, identity).y, east.y);
    view.rotation_deg = 90.0;
    const RoutePoint turned = project_route_point({1.0f, 0.5f, 0.0f}, bounds, view, identity);
    EXPECT_NEAR(turned.x, 400.0f, 1e-2);
    // A quarter turn carries the point from right of the centre to the same distance above it;
    // screen y grows downwards.
    EXPECT_NEAR(turned.y, 300.0f - (east.x - 400.0f), 1e-2);

    // Placement: (a + k * picture - o) / s.
    view.rotation_deg = 0.0;
    // The picture point is (400, 300), so the placed point is (55, 30).
    const RoutePoint placed =
        project_route_point({0.5f, 0.5f, 0.0f}, bounds, view, {10.0f, 20.0f, 0.5f, 100.0f, 50.0f, 2.0f, 4.0f});
    EXPECT_NEAR(placed.x, (10.0f + 200.0f - 100.0f) / 2.0f, 1e-3);
    EXPECT_NEAR(placed.y, (20.0f + 150.0f - 50.0f) / 4.0f, 1e-3);

    // A route through the north pole.
    const RouteBounds polar{80.0, 90.0, -10.0, 10.0};
    for (float y : {0.0f, 0.5f, 1.0f}) {
        const RoutePoint q = project_route_point({0.5f, y, 0.0f}, polar, view, identity);
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << y;
    }
}

TEST(GaugeTrace, ValuesAreHeldInsideTheArea) {
    using namespace drawing::angular_side_gauge;
    const TraceArea area{2.0f, 10.0f, 100.0f, 50.0f, 2.0f, 0.5f};
    // The value 0.5 sits at y 125 and 0.75 already reaches the top edge at 100, so 40 is held
    // there and -40 at the bottom edge, 150.
    const std::vector<GaugeSample> samples{{0.0f, 0.5f}, {1.0f, 0.75f}, {2.0f, 40.0f}, {3.0f, -40.0f}};
    const auto pts = points_to_screen(samples, area);
    EXPECT_EQ(pts, (std::vector<ScreenPoint>{{10.0f, 125.0f}, {12.0f, 100.0f}, {14.0f, 100.0f}, {16.0f, 150.0f}}));
}

TEST(ElevationSmoothing, MovingAverageAndHalfWindow) {
    using namespace drawing::elevation::voxel_luxe;
    const std::vector<ProfilePoint> three{{0, 0}, {1, 3}, {2, 0}};
    // The window is cut off at the ends: the first mean is (0 + 3) / 2, while the middle one is (0
    // + 3 + 0) / 3.
    EXPECT_EQ(moving_average(three, 1), (std::vector<ProfilePoint>{{0, 1.5f}, {1, 1.0f}, {2, 1.5f}}));
    EXPECT_EQ(moving_average(three, 0), three);
    EXPECT_TRUE(moving_average({}, 3).empty());
    // The cases agree with n / 20 in whole numbers, held within 1 to 6: 59 gives 2, and 8 gives 1
    // instead of 0.
    const std::pair<std::size_t, std::size_t> windows[] = {{8, 1}, {19, 1}, {20, 1}, {59, 2}, {120, 6}, {5000, 6}};
    for (auto [n, w] : windows) EXPECT_EQ(smoothing_half_window(n), w) << n;
}

TEST(ApexScale, LabelsWholeOrWithOneDecimal) {
    using drawing::elevation::apex::scale_labels;
    using L = std::vector<std::string>;
    EXPECT_EQ(scale_labels(1000, 0, 1, 0, 4), (L{"0", "250", "500", "750", "1000"}));
    // Each label is a quarter step divided by the unit: 250 / 0.3048 = 820.2.
    EXPECT_EQ(scale_labels(1000, 0, 0.3048, 0, 4), (L{"0", "820.2", "1640.4", "2460.6", "3280.8"}));
    EXPECT_EQ(scale_labels(0, 100, 1, 0, 1), (L{"--", "--"}));
    EXPECT_EQ(scale_labels(std::nan(""), 100, 1, 2, 2), (L{"--"}));
    // The last two arguments choose the first and last quarter. Quarter 1 here is -2.5 + 10 / 4 =
    // 0, while a zero or NaN range gives dashes.
    EXPECT_EQ(scale_labels(10, -2.5, 1, 1, 1), (L{"0"}));
    EXPECT_EQ(scale_labels(4.04, 0, 1, 1, 1), (L{"1.0"}));  // 1.01 is not within 0.005 of 1
}

}  // namespace
}  // namespace corvanta::compositor
