/*
 * Checks a nearest-fix lookup by comparison: no expected indices are written down, and every
 * answer must equal what the track's own nearest_point_index gives for the same position. A finder
 * is built once from a finished track and then queried repeatedly. One test uses a long generated
 * ride with random, near-fix and extreme positions; the other uses tiny tracks with missing or odd
 * data. Because indices are compared, not distances, both sides must also agree on which of
 * several equally near fixes to report.
 */
#include "telemetry/nearest_fix.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>

#include "telemetry/fixtures.h"

namespace corvanta::telemetry {
namespace {
using testing::fix;
using testing::timed;

// A winding ride of `n` fixes a few metres apart, with dropouts and a stretch ridden twice.
TelemetryTrack winding_ride(int n) {
    std::vector<TelemetryPoint> pts;
    for (int i = 0; i < n; ++i) {
        if (i % 97 == 13) {
            pts.push_back(timed(i));  // no fix
            continue;
        }
        // With n = 5000, samples 2501 to 2799 reuse j = 1 to 299, so sample 2600 gets exactly the
        // coordinates of sample 100. That makes true ties rather than near ones.
        const int j = i > n / 2 && i < n / 2 + 300 ? i - n / 2 : i;  // back over the start
        const double t = j * 0.01;
        pts.push_back(fix(i, 46.0 + 0.0004 * t + 0.0003 * std::sin(t * 3), 7.0 + 0.0005 * t * std::cos(t / 4)));
    }
    return TelemetryTrack::from_points(std::move(pts));
}

TEST(NearestFixFinder, AnswersAsTheFullScanDoes) {
    const TelemetryTrack ride = winding_ride(5000);
    const NearestFixFinder finder(ride);
    std::mt19937 rng(7);
    // The fixed seed repeats the same queries on each run. The jitter is at most 2e-6 degrees,
    // about 0.2 m of latitude, far less than the spacing of the fixes.
    std::uniform_real_distribution<double> lat(45.99, 46.03), lon(6.99, 7.04), jitter(-2e-6, 2e-6);
    for (int i = 0; i < 400; ++i) {
        const double a = lat(rng), b = lon(rng);
        EXPECT_EQ(finder.nearest(a, b), ride.nearest_point_index(a, b)) << a << ", " << b;
    }
    // On and a hair beside fixes, including those of the stretch ridden twice (equal distances).
    for (std::size_t i = 0; i < ride.points.size(); i += 37) {
        const auto& p = ride.points[i];
        // The step of 37 also lands on dropouts, whose coordinates must not be dereferenced.
        if (!p.is_fix()) continue;
        for (const double d : {0.0, jitter(rng)}) {
            EXPECT_EQ(finder.nearest(*p.latitude + d, *p.longitude - d),
                      ride.nearest_point_index(*p.latitude + d, *p.longitude - d))
                << i;
        }
    }
    // Far away, the other side of the Earth, and positions that are no positions.
    for (const auto& [a, b] : std::vector<std::pair<double, double>>{{-46.0, -173.0},
                                                                     {-46.01, -172.99},
                                                                     {90.0, 0.0},
                                                                     {0.0, 180.0},
                                                                     {51.5, -0.1},
                                                                     {std::numeric_limits<double>::quiet_NaN(), 7.0},
                                                                     {46.0, std::numeric_limits<double>::infinity()}})
        EXPECT_EQ(finder.nearest(a, b), ride.nearest_point_index(a, b)) << a << ", " << b;
}

TEST(NearestFixFinder, EdgeTracksAnswerAsTheScan) {
    TelemetryPoint untimed;
    untimed.latitude = 1;
    untimed.longitude = 1;
    TelemetryPoint off_sphere = fix(3, 0, 0);
    // The longitude is present but not a number, unlike a sample that has none.
    off_sphere.longitude = std::numeric_limits<double>::quiet_NaN();
    const std::vector<TelemetryTrack> tracks{
        TelemetryTrack::from_points({fix(0, 0, 0.001), fix(5, 0, -0.001), timed(7), fix(9, 0.01, 0)}),
        TelemetryTrack::from_points({fix(0, 0, 0), untimed}),
        TelemetryTrack::from_points({untimed}),
        TelemetryTrack::from_points({timed(1), timed(2)}),
        TelemetryTrack::from_points({off_sphere, fix(4, 0.5, 0.5)}),
        TelemetryTrack{},
    };
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        const NearestFixFinder finder(tracks[t]);
        // Position (0, 0) lies midway between the first track's fixes at longitudes 0.001 and
        // -0.001, a tie, while (1, 1) falls exactly on the sample without a time.
        for (const auto& [a, b] : std::vector<std::pair<double, double>>{{0, 0}, {0, -0.0009}, {0.02, 0}, {1, 1}, {0.5, 0.5}})
            EXPECT_EQ(finder.nearest(a, b), tracks[t].nearest_point_index(a, b)) << "track " << t << " at " << a << ", " << b;
    }
}

}  // namespace
}  // namespace corvanta::telemetry
