/*
 * Runs derive_missing_metrics over small synthetic tracks and checks what it fills in: distance,
 * speed, heading, vertical speed, grade, lateral g and drone speed components. The function works
 * in place on a vector of points and keeps values that are already there. Positions lie near the
 * equator, where distances are easy to work out by hand. Dense tracks get their own tests, since
 * neighbouring points there are too close together to be measured pairwise.
 */
#include "telemetry/derive_metrics.h"

#include <gtest/gtest.h>

#include "telemetry/fixtures.h"

namespace corvanta::telemetry::track {
namespace {

using testing::fix;
using testing::timed;

TEST(DeriveMetrics, TwoFixesGiveDistanceSpeedHeadingAndHome) {
    std::vector<TelemetryPoint> pts{fix(0, 0, 0), fix(10, 0, 0.001)};
    derive_missing_metrics(pts);
    // The first point has nothing before it: its distances are 0, but speed and heading stay
    // empty.
    EXPECT_EQ(pts[0].distance_m, 0.0);
    EXPECT_EQ(pts[0].distance_home_m, 0.0);
    EXPECT_FALSE(pts[0].speed_mps.has_value());
    EXPECT_FALSE(pts[0].heading_deg.has_value());
    // 0.001 degrees of longitude on the equator is 111.19 m; over 10 s that gives 11.119 m/s, due
    // east.
    EXPECT_NEAR(*pts[1].distance_m, 111.19, 0.005);
    EXPECT_NEAR(*pts[1].distance_home_m, 111.19, 0.005);
    EXPECT_NEAR(*pts[1].speed_mps, 11.119, 0.0005);
    EXPECT_NEAR(*pts[1].heading_deg, 90.0, 1e-9);
    // Without elevations there is neither a climb nor a grade.
    EXPECT_FALSE(pts[1].vertical_speed_mps.has_value());
    EXPECT_FALSE(pts[1].gradient_pct.has_value());
}

TEST(DeriveMetrics, SmallStepsGiveZeroSpeedAndNoHeading) {
    // 1 m of latitude is 1 / 111194.93 degrees on this sphere.
    const double metre = 1.0 / 111194.92664455873;
    struct Case {
        double step_m;
        double speed;
        bool heading;
    };
    // A step of 0.3 m counts as standing still: speed 0 and no heading. At 0.5 m the step counts,
    // giving 0.5 m/s over one second.
    for (const Case c : {Case{0.3, 0.0, false}, Case{0.5, 0.5, true}}) {
        std::vector<TelemetryPoint> pts{fix(0, 0, 0), fix(1, c.step_m * metre, 0)};
        derive_missing_metrics(pts);
        EXPECT_NEAR(*pts[1].speed_mps, c.speed, 1e-9) << c.step_m;
        EXPECT_EQ(pts[1].heading_deg.has_value(), c.heading) << c.step_m;
    }
}

TEST(DeriveMetrics, RecordedDistanceRulesTheRunningSum) {
    std::vector<TelemetryPoint> pts{fix(0, 0, 0), fix(10, 0, 0.001), fix(20, 0, 0.002)};
    pts[0].distance_m = 1000;
    pts[2].distance_m = 5000;  // jump: the step to it is not added
    pts.push_back(fix(30, 0, 0.003));
    pts[1].speed_mps = 7;  // present values are never replaced
    derive_missing_metrics(pts);
    // The sum starts from the recorded 1000 and adds the derived step of 111.19.
    EXPECT_NEAR(*pts[1].distance_m, 1111.19, 0.005);
    EXPECT_EQ(pts[1].speed_mps, 7.0);
    EXPECT_EQ(pts[2].distance_m, 5000.0);
    // After the jump the sum goes on from the recorded 5000, so 5000 + 111.19.
    EXPECT_NEAR(*pts[3].distance_m, 5111.19, 0.005);
}

// Distance and heading need positions alone. Without timestamps there is no speed, and no vertical
// speed either despite the rise of 50 m.
TEST(DeriveMetrics, UntimedFixesGetDistanceAndHeadingOnly) {
    std::vector<TelemetryPoint> pts(2);
    pts[0].latitude = 0;
    pts[0].longitude = 0;
    pts[0].elevation_m = 0;
    pts[1].latitude = 0.001;
    pts[1].longitude = 0;
    pts[1].elevation_m = 50;
    derive_missing_metrics(pts);
    EXPECT_TRUE(pts[1].distance_m.has_value());
    EXPECT_NEAR(*pts[1].heading_deg, 0.0, 1e-9);
    EXPECT_FALSE(pts[1].speed_mps.has_value());
    EXPECT_FALSE(pts[1].vertical_speed_mps.has_value());
}

TEST(DeriveMetrics, VerticalSpeedWithDeadBand) {
    struct Case {
        double rise;
        double seconds;
        double expected;
    };
    // 0.04 m in one second falls in the dead band and reads 0; 1 m in two seconds gives 0.5 m/s; a
    // descent is negative.
    for (const Case c : {Case{0.04, 1, 0.0}, Case{1, 2, 0.5}, Case{-3, 1, -3.0}}) {
        std::vector<TelemetryPoint> pts{timed(0), timed(c.seconds)};
        pts[0].elevation_m = 100;
        pts[1].elevation_m = 100 + c.rise;
        derive_missing_metrics(pts);
        EXPECT_FALSE(pts[0].vertical_speed_mps.has_value());
        EXPECT_NEAR(*pts[1].vertical_speed_mps, c.expected, 1e-9) << c.rise;
    }
}

// Many fixes a second, each less than the least step from the last: the speed, heading and
// vertical speed are those of the motion over the last second, not zeros; a hover whose fixes
// wander a few decimetres still reads 0.
TEST(DeriveMetrics, DenseFixesAreMeasuredOverASecond) {
    const double metre = 1.0 / 111194.92664455873;
    struct Case {
        const char* name;
        int per_second;
        double speed, climb, wander_m;
        double expected_speed, expected_climb;
    };
    // At 5 m/s and 30 fixes a second a step is 0.17 m, below the 0.5 m that counts as movement, so
    // comparing neighbours would give 0. The one-a-second case shows that sparse tracks read the
    // same.
    for (const Case c :
         {Case{"drone, 30 a second", 30, 5.0, 1.0, 0.0, 5.0, 1.0}, Case{"logger, 10 a second", 10, 3.0, -0.5, 0.0, 3.0, -0.5},
          Case{"hover with noise", 30, 0.0, 0.0, 0.3, 0.0, 0.0}, Case{"one a second", 1, 5.0, 1.0, 0.0, 5.0, 1.0}}) {
        SCOPED_TRACE(c.name);
        std::vector<TelemetryPoint> pts;
        for (int i = 0; i <= 5 * c.per_second; ++i) {
            const double t = double(i) / c.per_second;
            // Every second fix is shifted north by the wander, so the hover jumps 0.3 m to and
            // fro; the elevation wobbles by a tenth of that.
            const double wander = (i % 2 ? c.wander_m : 0.0) * metre;
            pts.push_back(fix(t, (c.speed * t) * metre + wander, 0));
            pts.back().elevation_m = 100 + c.climb * t + (i % 2 ? c.wander_m / 10 : 0.0);
        }
        derive_missing_metrics(pts);
        // Starts after the first full second; points before it have less than a second of track
        // behind them.
        for (std::size_t i = std::size_t(c.per_second) + 1; i < pts.size(); ++i) {
            ASSERT_TRUE(pts[i].speed_mps && pts[i].vertical_speed_mps) << i;
            EXPECT_NEAR(*pts[i].speed_mps, c.expected_speed, 0.02) << i;
            EXPECT_NEAR(*pts[i].vertical_speed_mps, c.expected_climb, 0.02) << i;
            EXPECT_EQ(pts[i].heading_deg.has_value(), c.expected_speed > 0) << i;
        }
        // The distance is still the sum of every step.
        EXPECT_NEAR(*pts.back().distance_m, c.speed * 5 + c.wander_m * 5 * c.per_second, 0.05);
    }
}

TEST(DeriveMetrics, GradeNeedsMoreThanOneMetreAndIsClamped) {
    struct Case {
        double step;
        double rise;
        std::optional<double> expected;
    };
    // Exactly 1 m gives no grade; 0.15 m over 1.5 m is 10 %. A rise of 10 m over 10 m would be 100
    // % and is held at 50, and likewise at -50 downhill.
    for (const Case c : {Case{1.0, 0.1, std::nullopt}, Case{1.5, 0.15, 10.0}, Case{10, 10, 50.0}, Case{10, -10, -50.0}}) {
        std::vector<TelemetryPoint> pts(2);
        pts[0].distance_m = 0;
        pts[0].elevation_m = 0;
        pts[1].distance_m = c.step;
        pts[1].elevation_m = c.rise;
        derive_missing_metrics(pts);
        ASSERT_EQ(pts[1].gradient_pct.has_value(), c.expected.has_value()) << c.step;
        if (c.expected) {
            EXPECT_NEAR(*pts[1].gradient_pct, *c.expected, 1e-9);
        }
    }
}

// A dense track's points lie a fraction of a metre apart, yet it shows the grade a one-a-second
// track of the same ride shows; a stop shows none at any rate.
TEST(DeriveMetrics, GradeAtEveryRate) {
    const double metre = 1.0 / 111194.92664455873;
    struct Case {
        const char* name;
        int per_second;
        double speed, grade_pct;
        std::optional<double> expected;
    };
    // At 5 m/s and 18 points a second neighbours are 0.28 m apart, too close for the grade's
    // minimum of 1 m, so the grade has to be taken over a longer stretch. A stop covers no
    // distance at all and must stay empty, not read 0.
    for (const Case c :
         {Case{"one a second", 1, 5.0, 4.0, 4.0}, Case{"ten a second", 10, 5.0, 4.0, 4.0},
          Case{"camera GPS, 18 a second", 18, 5.0, 6.0, 6.0}, Case{"a cue a frame, 30 a second", 30, 4.0, -3.0, -3.0},
          Case{"steep climb, 18 a second", 18, 2.0, 12.0, 12.0}, Case{"stop, 18 a second", 18, 0.0, 0.0, std::nullopt},
          Case{"stop, one a second", 1, 0.0, 0.0, std::nullopt}}) {
        SCOPED_TRACE(c.name);
        std::vector<TelemetryPoint> pts;
        for (int i = 0; i <= 10 * c.per_second; ++i) {
            const double t = double(i) / c.per_second;
            pts.push_back(fix(t, c.speed * t * metre, 0));
            // The elevation follows the distance covered: at 5 m/s and 4 % it rises 0.2 m a
            // second.
            pts.back().elevation_m = 100 + c.speed * t * c.grade_pct / 100;
        }
        derive_missing_metrics(pts);
        for (std::size_t i = std::size_t(c.per_second) + 1; i < pts.size(); ++i) {
            ASSERT_EQ(pts[i].gradient_pct.has_value(), c.expected.has_value()) << i;
            if (c.expected) {
                EXPECT_NEAR(*pts[i].gradient_pct, *c.expected, 0.01) << i;
            }
        }
    }
}

// Dense points reach back no more than a second and never over a segment start; a point without
// elevation in a one-a-second track still breaks the grade as before.
TEST(DeriveMetrics, DenseGradeLooksBackNoFurtherThanASecond) {
    // Sets the distance directly and leaves the position empty, so the spacing is exactly what the
    // test states.
    const auto point = [](double t, double d, double z) {
        TelemetryPoint p = timed(t);
        p.distance_m = d;
        p.elevation_m = z;
        return p;
    };
    // 0.5 m/s at 18 a second: 1 m lies two seconds back, beyond reach.
    std::vector<TelemetryPoint> slow;
    // The true grade is 10 %, so a look back beyond one second would fill in a value and fail the
    // check below.
    for (int i = 0; i <= 90; ++i) slow.push_back(point(i / 18.0, 0.5 * i / 18.0, 100 + 0.05 * i / 18.0));
    derive_missing_metrics(slow);
    for (const TelemetryPoint& p : slow) EXPECT_FALSE(p.gradient_pct.has_value());

    std::vector<TelemetryPoint> split{point(0, 0, 100), point(0.1, 0.3, 100.1), point(0.2, 0.6, 100.2), point(0.3, 2.0, 100.3),
                                      point(0.4, 2.3, 100.4)};
    // The second segment starts at index 2, where the distance is 0.6 m.
    const std::size_t starts[] = {0, 2};
    derive_missing_metrics(split, starts);
    ASSERT_TRUE(split[3].gradient_pct.has_value());
    // From index 2 to 3: a rise of 0.1 m over 2.0 - 0.6 = 1.4 m, about 7.1 %.
    EXPECT_NEAR(*split[3].gradient_pct, 0.1 / 1.4 * 100, 1e-9);
    ASSERT_TRUE(split[4].gradient_pct.has_value());
    // Index 3 is just 0.3 m back, so the look back goes on to the segment start: 0.2 m over 1.7 m,
    // about 11.8 %. Crossing to index 0 would give 0.4 m over 2.3 m, about 17.4 %.
    EXPECT_NEAR(*split[4].gradient_pct, 0.2 / 1.7 * 100, 1e-9);

    std::vector<TelemetryPoint> gap{point(0, 0, 100), point(1, 5, 101), point(2, 10, 102)};
    gap[1].elevation_m.reset();
    derive_missing_metrics(gap);
    // The first point has an elevation but lies two seconds back, so it may not stand in for the
    // neighbour that has none.
    EXPECT_FALSE(gap[2].gradient_pct.has_value());
}

TEST(DeriveMetrics, LateralGFromYawRate) {
    struct Case {
        double h0;
        double h1;
        double speed;
        std::optional<double> g;
    };
    // Lateral g is speed times yaw rate over gravity. From 350 to 10 degrees is a turn of 20
    // degrees through north, not 340 back: 0.349 rad/s * 10 m/s / 9.81 = 0.356. Turning the other
    // way gives the negative value. At 0.9 m/s the vehicle is too slow for a value.
    for (const Case c :
         {Case{350, 10, 10, 0.356}, Case{0, 90, 10, 1.6018}, Case{10, 350, 10, -0.356}, Case{0, 90, 0.9, std::nullopt}}) {
        std::vector<TelemetryPoint> pts{timed(0), timed(1)};
        for (auto& p : pts) {
            // An empty record is needed on the points, since the derivation fills one in but does
            // not create it.
            p.motorsport = MotorsportTelemetry{};
            p.speed_mps = c.speed;
        }
        pts[0].heading_deg = c.h0;
        pts[1].heading_deg = c.h1;
        derive_missing_metrics(pts);
        EXPECT_FALSE(pts[0].motorsport->g_force_lateral.has_value());
        ASSERT_EQ(pts[1].motorsport->g_force_lateral.has_value(), c.g.has_value()) << c.h1;
        if (c.g) {
            EXPECT_NEAR(*pts[1].motorsport->g_force_lateral, *c.g, 5e-4) << c.h1;
        }
    }
    // Without a motorsport record nothing is created.
    std::vector<TelemetryPoint> plain{timed(0), timed(1)};
    plain[0].heading_deg = 0;
    plain[1].heading_deg = 90;
    plain[1].speed_mps = 10;
    derive_missing_metrics(plain);
    EXPECT_FALSE(plain[1].motorsport.has_value());
}

// The motion is 5 m/s towards 90 degrees. The aircraft faces the same way, so all of it is forward
// and none lateral. The gimbal yaw of 0 is a compass direction, not relative to the aircraft: the
// camera looks north, at a right angle to the motion, so its forward part is 0.
TEST(DeriveMetrics, DroneSpeedComponents) {
    TelemetryPoint p = timed(0);
    p.heading_deg = 90;
    p.speed_mps = 3;  // horizontal_speed wins over it
    p.drone = DroneTelemetry{};
    p.drone->horizontal_speed = 5;
    p.drone->aircraft_yaw = 90;
    p.drone->gimbal_yaw = 0;
    p.drone->camera_lateral_speed = 1;  // kept
    std::vector<TelemetryPoint> pts{p};
    derive_missing_metrics(pts);
    const DroneTelemetry& d = *pts[0].drone;
    EXPECT_NEAR(*d.aircraft_forward_speed, 5, 1e-12);
    EXPECT_NEAR(*d.aircraft_lateral_speed, 0, 1e-12);
    EXPECT_NEAR(*d.camera_forward_speed, 0, 1e-12);
    EXPECT_EQ(d.camera_lateral_speed, 1.0);
}

TEST(DeriveMetrics, RunningTwiceAddsNothing) {
    // The track turns, climbs and descends, so heading, vertical speed and grade are filled in as
    // well. On the second run these derived values count as present and must come out unchanged.
    std::vector<TelemetryPoint> pts{fix(0, 0, 0), fix(10, 0, 0.001), fix(20, 0.001, 0.001)};
    pts[0].elevation_m = 10;
    pts[1].elevation_m = 12;
    pts[2].elevation_m = 11;
    derive_missing_metrics(pts);
    const auto once = pts;
    derive_missing_metrics(pts);
    EXPECT_EQ(pts, once);
}

}  // namespace
}  // namespace corvanta::telemetry::track
