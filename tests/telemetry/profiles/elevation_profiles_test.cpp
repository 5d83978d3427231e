// Elevation summary and grade profiles, and the distance-window means behind them.
#include <cmath>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "telemetry/profiles/distance_series.h"
#include "telemetry/profiles/elevation_summary_profile.h"
#include "telemetry/profiles/grade_profile.h"
#include "telemetry/profiles/profile_fixtures.h"

namespace corvanta::telemetry {
namespace {

using testing::one_hz_track;
using testing::timed;
using testing::track_of;

// The plain walk the window index replaces.
std::optional<double> walk_mean(const std::vector<DistanceEntry>& entries, double a, double b) {
    double sum = 0.0;
    int count = 0;
    for (const auto& e : entries) {
        if (e.distance_m < a) continue;
        if (e.distance_m > b) break;
        if (std::isfinite(e.elevation_m)) {
            sum += e.elevation_m;
            ++count;
        }
    }
    if (count == 0) return std::nullopt;
    return sum / count;
}

// Windows of several widths across the whole series give the walk's means.
void expect_walk_means(const DistanceSeries& series) {
    const auto& entries = series.entries();
    for (double centre = -60.0; centre < 1500.0; centre += 3.7) {
        for (double half : {25.0, 50.0, 400.0}) {
            const auto want = walk_mean(entries, centre - half, centre + half);
            const auto got = series.smoothed_elevation(centre - half, centre + half);
            ASSERT_EQ(got.has_value(), want.has_value()) << centre << " " << half;
            if (want) {
                EXPECT_NEAR(*got, *want, 1e-9) << centre << " " << half;
            }
        }
    }
}

TEST(DistanceSeries, WindowMeansMatchAWalkFromTheStart) {
    // Speed-only samples first (the total grows from speed), then a first recorded distance that
    // sets the total back, a long stop, sparse elevations and a counter drop.
    std::vector<TelemetryPoint> points;
    for (int i = 0; i < 40; ++i) {
        TelemetryPoint p = timed(i);
        p.speed_mps = 5.0;
        if (i % 3 != 0) p.elevation_m = 100.0 + 0.37 * i;
        points.push_back(p);
    }
    double d = 30.0;
    for (int i = 40; i < 400; ++i) {
        TelemetryPoint p = timed(i);
        if (i < 150 || i > 260) d += 4.3;                      // a long stop in between
        p.distance_m = (i >= 300 && i < 310) ? d - 500.0 : d;  // recorder drop, ignored
        p.elevation_m = 120.0 + 10.0 * std::sin(i / 17.0);
        if (i % 7 == 0) p.elevation_m = std::nan("");
        points.push_back(p);
    }
    const auto series = DistanceSeries::build(track_of(points));
    const auto& entries = series.entries();
    ASSERT_EQ(entries.size(), 400U);
    EXPECT_DOUBLE_EQ(entries[39].distance_m, 195.0);
    EXPECT_DOUBLE_EQ(entries[40].distance_m, 34.3);  // the first recorded distance resets the total
    expect_walk_means(series);

    // One run that never goes back, with the long stop and sparse elevations: the index then
    // searches the distances themselves.
    std::vector<TelemetryPoint> steady(points.begin() + 40, points.begin() + 300);
    expect_walk_means(DistanceSeries::build(track_of(steady)));

    // Every elevation present, in several runs and in one.
    for (auto* list : {&points, &steady})
        for (auto& p : *list)
            if (!p.elevation_m || !std::isfinite(*p.elevation_m)) p.elevation_m = 125.0;
    expect_walk_means(DistanceSeries::build(track_of(points)));
    expect_walk_means(DistanceSeries::build(track_of(steady)));
}

// Samples every 10 m at 1 Hz with elevation from a function of distance.
TelemetryTrack distance_track(int n, double (*elevation)(double)) {
    return one_hz_track(n, [elevation](TelemetryPoint& p, std::size_t i) {
        p.distance_m = 10.0 * static_cast<double>(i);
        p.speed_mps = 10.0;
        if (elevation) p.elevation_m = elevation(10.0 * static_cast<double>(i));
    });
}

TEST(ElevationSummaryProfile, CountsEveryChangeOfTheSmoothedElevation) {
    // Flat, then a 100 m climb over 1 km, then flat.
    const auto climb = distance_track(301, [](double d) { return d < 1000 ? 0.0 : d < 2000 ? (d - 1000) / 10 : 100.0; });
    const auto profile = ElevationSummaryProfile::build(climb);
    const auto end = profile.sample_at(1e6);
    ASSERT_TRUE(end);
    EXPECT_NEAR(end->gain_m, 100.0, 1e-9);
    EXPECT_EQ(end->loss_m, 0.0);
    EXPECT_EQ(profile.sample_at(50.0)->gain_m, 0.0);

    // 1 m of noise on the flat adds up too: there is no threshold.
    const auto noisy = distance_track(101, [](double d) { return static_cast<int>(d / 10) % 10 == 0 ? 1.0 : 0.0; });
    const auto noise = ElevationSummaryProfile::build(noisy).sample_at(1e6);
    EXPECT_GT(noise->gain_m, 0.5);
    EXPECT_GT(noise->loss_m, 0.5);

    // Without elevations nothing is climbed; before the first sample the first is read.
    const auto flat = ElevationSummaryProfile::build(distance_track(50, nullptr));
    EXPECT_EQ(flat.sample_at(1e6)->gain_m, 0.0);
    EXPECT_EQ(flat.sample_at(-100.0)->loss_m, 0.0);
    EXPECT_FALSE(ElevationSummaryProfile::build(track_of({})).sample_at(0.0));
}

TEST(GradeProfile, GradeFromTheFiftyMetresAroundThePosition) {
    const auto ramp = GradeProfile::build(distance_track(101, [](double d) { return 0.05 * d; }));
    EXPECT_NEAR(ramp.sample_at(50.0)->grade, 0.05, 1e-12);
    const auto wall = GradeProfile::build(distance_track(101, [](double d) { return 0.6 * d; }));
    EXPECT_EQ(wall.sample_at(50.0)->grade, 0.45);
    const auto down = GradeProfile::build(distance_track(101, [](double d) { return -0.6 * d; }));
    EXPECT_EQ(down.sample_at(50.0)->grade, -0.45);
    const auto flat = GradeProfile::build(distance_track(101, nullptr));
    EXPECT_EQ(flat.sample_at(50.0)->grade, 0.0);
}

TEST(GradeProfile, CostFactorOfRunningGrades) {
    const struct {
        double grade;
        double factor;
    } cases[] = {{0.0, 1.0}, {0.10, 1.6578372}, {-0.10, 0.7}, {-0.2, 0.7}};
    for (const auto& c : cases) EXPECT_NEAR(grade_cost_factor(c.grade), c.factor, 1e-6) << c.grade;
    // Unclamped, downhill at 10 % costs about 0.598.
    EXPECT_NEAR(((((155.4 * -0.1 - 30.4) * -0.1 - 43.3) * -0.1 + 46.3) * -0.1 + 19.5) * -0.1 / 3.6 + 1.0, 0.5977, 1e-4);
}

TEST(GradeProfile, GradeAdjustedSpeedUsesTheFifteenSecondMean) {
    // Running at 3 m/s up 10 %, then standing still. Samples 10 m apart keep the means of the
    // two 50 m windows exactly 50 m apart.
    const auto track = one_hz_track(60, [](TelemetryPoint& p, std::size_t i) {
        const double d = 10.0 * static_cast<double>(std::min<std::size_t>(i, 40));
        p.distance_m = d;
        p.elevation_m = 0.1 * d;
        p.speed_mps = i < 40 ? 3.0 : 0.0;
    });
    const auto profile = GradeProfile::build(track);
    const auto running = profile.sample_at(20.0);
    ASSERT_TRUE(running->has_speed);
    EXPECT_NEAR(running->grade, 0.1, 1e-9);
    EXPECT_NEAR(running->grade_adjusted_speed_mps, 4.97, 0.01);
    // Still within 15 s of the last moving sample, then no speed.
    EXPECT_TRUE(profile.sample_at(54.0)->has_speed);
    EXPECT_FALSE(profile.sample_at(55.0)->has_speed);
}

}  // namespace
}  // namespace corvanta::telemetry
