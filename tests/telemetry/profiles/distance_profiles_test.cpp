// Pace, splits and section statistics: the distance-based profiles.
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "telemetry/profiles/pace_profile.h"
#include "telemetry/profiles/profile_fixtures.h"
#include "telemetry/profiles/section_stats_profile.h"
#include "telemetry/profiles/splits_profile.h"

namespace corvanta::telemetry {
namespace {

using testing::one_hz_track;
using testing::timed;
using testing::track_of;

// 5 km at a steady 4 m/s, 1 Hz, with a recorded distance.
TelemetryTrack five_km_at_4mps() {
    return one_hz_track(1251, [](TelemetryPoint& p, std::size_t i) {
        p.speed_mps = 4.0;
        p.distance_m = 4.0 * static_cast<double>(i);
    });
}

TEST(SplitsProfile, FiveKilometresAtFourMetresPerSecond) {
    const auto profile = SplitsProfile::build(five_km_at_4mps());
    ASSERT_EQ(profile.metric_splits.size(), 5U);
    for (std::size_t i = 0; i < 5; ++i) {
        const auto& s = profile.metric_splits[i];
        EXPECT_DOUBLE_EQ(s.split_time_s, 250.0) << i;
        EXPECT_DOUBLE_EQ(s.delta_s, 0.0) << i;
        EXPECT_DOUBLE_EQ(s.speed_mps, 4.0) << i;
        EXPECT_EQ(s.number, i + 1);
        EXPECT_DOUBLE_EQ(s.end_distance_m, 1000.0 * static_cast<double>(i + 1));
        EXPECT_FALSE(s.partial);
    }
    EXPECT_FALSE(profile.final_metric_split);

    ASSERT_EQ(profile.imperial_splits.size(), 3U);
    for (const auto& s : profile.imperial_splits) EXPECT_NEAR(s.split_time_s, 402.336, 1e-9);
    ASSERT_TRUE(profile.final_imperial_split);
    const auto& tail = *profile.final_imperial_split;
    EXPECT_NEAR(tail.end_distance_m - profile.imperial_splits.back().end_distance_m, 171.968, 1e-9);
    EXPECT_NEAR(tail.split_time_s, 42.992, 1e-9);
    EXPECT_EQ(tail.number, 4U);
    EXPECT_TRUE(tail.partial);
    EXPECT_EQ(tail.delta_s, 0.0);
}

TEST(SplitsProfile, SplitsAtAnElapsedTime) {
    const auto profile = SplitsProfile::build(five_km_at_4mps());
    const auto at_2500m = profile.splits_at(625.0, false);
    EXPECT_EQ(at_2500m.completed.size(), 2U);
    ASSERT_TRUE(at_2500m.current);
    EXPECT_EQ(at_2500m.current->number, 3U);
    EXPECT_DOUBLE_EQ(at_2500m.current->end_distance_m, 2500.0);
    EXPECT_DOUBLE_EQ(at_2500m.current->split_time_s, 125.0);
    EXPECT_DOUBLE_EQ(at_2500m.current->speed_mps, 4.0);

    // Exactly at a boundary the split is complete and nothing is in progress yet.
    const auto at_1km = profile.splits_at(250.0, false);
    EXPECT_EQ(at_1km.completed.size(), 1U);
    EXPECT_FALSE(at_1km.current);
    // At the start nothing is done; imperial counts miles.
    EXPECT_TRUE(profile.splits_at(0.0, false).completed.empty());
    EXPECT_EQ(profile.splits_at(1000.0, true).completed.size(), 2U);
    EXPECT_EQ(profile.splits_at(1000.0, true).current->number, 3U);
    EXPECT_TRUE(SplitsProfile{}.splits_at(10.0, false).completed.empty());
}

TEST(SplitsProfile, SeriesFromSpeedGapsAndBoundaryCrossings) {
    // Two samples 2.5 km apart within 60 s: both boundaries get interpolated times.
    std::vector<SplitsSeriesSample> series = {{0, 0.0, 0.0}, {0, 10.0, 500.0}, {0, 60.0, 3000.0}};
    const auto splits = SplitsProfile::compute_splits(series, 1000.0);
    ASSERT_EQ(splits.size(), 3U);
    EXPECT_DOUBLE_EQ(splits[0].end_elapsed_s, 20.0);
    EXPECT_DOUBLE_EQ(splits[1].end_elapsed_s, 40.0);
    EXPECT_DOUBLE_EQ(splits[2].end_elapsed_s, 60.0);
    EXPECT_DOUBLE_EQ(splits[1].split_time_s, 20.0);
    EXPECT_DOUBLE_EQ(splits[1].delta_s, 0.0);
    EXPECT_TRUE(SplitsProfile::compute_splits(std::span(series).first(1), 1000.0).empty());
    EXPECT_TRUE(SplitsProfile::compute_splits(series, 0.0).empty());

    // Without recorded distance the speed is integrated; a 2-minute gap stops the clock.
    std::vector<TelemetryPoint> points;
    for (int i = 0; i <= 100; ++i) points.push_back(timed(i)), points.back().speed_mps = 10.0;
    for (int i = 0; i <= 100; ++i) points.push_back(timed(220 + i)), points.back().speed_mps = 10.0;
    const auto profile = SplitsProfile::build(track_of(points));
    ASSERT_EQ(profile.series.size(), 202U);
    EXPECT_DOUBLE_EQ(profile.series.back().elapsed_s, 200.0);
    EXPECT_DOUBLE_EQ(profile.series.back().distance_m, 2000.0);
    ASSERT_EQ(profile.metric_splits.size(), 2U);
    EXPECT_DOUBLE_EQ(profile.metric_splits[1].end_elapsed_s, 200.0);
    // The query is on the elapsed clock, which runs behind the track time after the gap.
    EXPECT_EQ(profile.splits_at(200.0, false).completed.size(), 2U);
}

TEST(SplitsProfile, CounterStartingPastTheFirstBoundaryStillSplits) {
    const auto track =
        one_hz_track(501, [](TelemetryPoint& p, std::size_t i) { p.distance_m = 5000.0 + 5.0 * static_cast<double>(i); });
    const auto profile = SplitsProfile::build(track);
    ASSERT_EQ(profile.metric_splits.size(), 2U);
    EXPECT_EQ(profile.metric_splits[0].number, 6U);
    EXPECT_DOUBLE_EQ(profile.metric_splits[0].end_distance_m, 6000.0);
    EXPECT_DOUBLE_EQ(profile.metric_splits[0].split_time_s, 200.0);
    EXPECT_EQ(profile.metric_splits[1].number, 7U);
    ASSERT_TRUE(profile.final_metric_split);
    EXPECT_EQ(profile.final_metric_split->number, 8U);
    EXPECT_DOUBLE_EQ(profile.final_metric_split->end_distance_m, 7500.0);
    const auto now = profile.splits_at(300.0, false);
    EXPECT_EQ(now.completed.size(), 1U);
    ASSERT_TRUE(now.current);
    EXPECT_EQ(now.current->number, 7U);
    EXPECT_DOUBLE_EQ(now.current->split_time_s, 100.0);
}

TEST(PaceProfile, CurrentAndAverageMovingSpeed) {
    // 30 s at 5 m/s, 20 s standing, a 2-minute gap, then 10 s at 3 m/s.
    std::vector<TelemetryPoint> points;
    for (int i = 0; i < 30; ++i) points.push_back(timed(i)), points.back().speed_mps = 5.0;
    for (int i = 30; i < 50; ++i) points.push_back(timed(i)), points.back().speed_mps = 0.2;
    for (int i = 0; i < 10; ++i) points.push_back(timed(170 + i)), points.back().speed_mps = 3.0;
    const auto profile = PaceProfile::build(track_of(points));

    const auto moving = profile.sample_at(20.0);
    ASSERT_TRUE(moving);
    EXPECT_TRUE(moving->has_current);
    EXPECT_DOUBLE_EQ(moving->current_speed_mps, 5.0);
    EXPECT_DOUBLE_EQ(moving->average_speed_mps, 5.0);

    // More than 15 s standing: no current pace, the average stays.
    const auto standing = profile.sample_at(45.0);
    EXPECT_FALSE(standing->has_current);
    EXPECT_TRUE(standing->has_average);
    EXPECT_DOUBLE_EQ(standing->average_speed_mps, 5.0);

    // The gap adds no moving time: 29 s at 5 m/s and 9 s at 3 m/s.
    const auto end = profile.sample_at(1e6);
    EXPECT_DOUBLE_EQ(end->current_speed_mps, 3.0);
    EXPECT_NEAR(end->average_speed_mps, (29 * 5.0 + 9 * 3.0) / 38.0, 1e-12);
    EXPECT_FALSE(profile.sample_at(-1.0)->has_average);  // the first sample
    EXPECT_FALSE(PaceProfile::build(track_of({})).sample_at(0.0));
}

TEST(SectionStatsProfile, SectionBoundsByUnit) {
    // 500 m at 5 m/s, 1 Hz, with 0.5 % climbing.
    const auto track = one_hz_track(101, [](TelemetryPoint& p, std::size_t i) {
        p.distance_m = 5.0 * static_cast<double>(i);
        p.speed_mps = 5.0;
        p.elevation_m = 0.005 * 5.0 * static_cast<double>(i);
    });
    const auto profile = SectionStatsProfile::build(track);
    const struct {
        std::uint8_t element;
        std::uint8_t system;
        double start;
        double end;
        std::uint8_t unit;
    } cases[] = {{0, 0, 200.0, 300.0, 1},
                 {0, 1, 160.9344, 321.8688, 2},
                 {2, 0, 160.9344, 321.8688, 2},  // the element's choice wins
                 {1, 1, 200.0, 300.0, 1}};
    for (const auto& c : cases) {
        const auto stats = profile.stats_at(50.0, c.element, c.system);  // 250 m
        ASSERT_TRUE(stats);
        EXPECT_NEAR(stats->section_start_m, c.start, 1e-9);
        EXPECT_NEAR(stats->section_end_m, c.end, 1e-9);
        EXPECT_EQ(stats->section_unit, c.unit);
        ASSERT_TRUE(stats->average_speed_mps);
        EXPECT_NEAR(*stats->average_speed_mps, 5.0, 1e-9);
        ASSERT_TRUE(stats->average_grade);
        EXPECT_NEAR(*stats->average_grade, 0.005, 1e-4);  // ends smoothed over +-25 m
    }
    // The last section ends at the last distance; a stub under 1 m has no averages.
    const auto last = profile.stats_at(99.95, 0, 0);
    EXPECT_DOUBLE_EQ(last->section_end_m, 500.0);
    const auto stub = profile.stats_at(1e6, 0, 0);
    EXPECT_DOUBLE_EQ(stub->section_start_m, 500.0);
    EXPECT_DOUBLE_EQ(stub->section_end_m, 500.0);
    EXPECT_FALSE(stub->average_speed_mps);
    EXPECT_FALSE(stub->average_grade);
}

TEST(SectionStatsProfile, PausesOffsetsResetsAndSteepSections) {
    std::vector<TelemetryPoint> points;
    auto add = [&](double s, double d, double ele) {
        points.push_back(timed(s));
        points.back().distance_m = d;
        points.back().speed_mps = 10.0;
        points.back().elevation_m = ele;
    };
    // Starts at 1234 m at 10 m/s; stops for 5 minutes at 1334 m; then the recorder's counter
    // drops back by 300 m. The elevation climbs 60 % throughout.
    for (int i = 0; i <= 10; ++i) add(i, 1234.0 + 10.0 * i, 6.0 * i);
    for (int i = 10; i <= 20; ++i) add(i + 301, 1234.0 + 10.0 * i, 6.0 * i);
    for (int i = 21; i <= 30; ++i) add(i + 301, 1234.0 + 10.0 * i - 300.0, 6.0 * i);
    const auto profile = SectionStatsProfile::build(track_of(points));
    ASSERT_EQ(profile.samples.size(), 32U);
    EXPECT_DOUBLE_EQ(profile.samples[0].distance_m, 1234.0);
    EXPECT_DOUBLE_EQ(profile.samples[11].elapsed_s, 10.0);  // the stop counts 0 s
    // The counter drop is bridged by speed: distance keeps growing 10 m per second.
    EXPECT_DOUBLE_EQ(profile.samples[31].distance_m, 1534.0);

    const auto section = profile.stats_at(8.0, 1, 0);  // 1314 m: section 1300-1400
    ASSERT_TRUE(section);
    EXPECT_DOUBLE_EQ(section->section_start_m, 1300.0);
    EXPECT_NEAR(*section->average_speed_mps, 10.0, 1e-9);  // the pause adds no time
    EXPECT_EQ(*section->average_grade, 0.45);              // 60 % is capped

    // Below 0.5 m/s a dropped counter is not bridged.
    std::vector<TelemetryPoint> slow;
    for (int i = 0; i < 5; ++i) {
        slow.push_back(timed(i));
        slow.back().distance_m = i < 3 ? 100.0 + i : 50.0;
        slow.back().speed_mps = 0.3;
    }
    const auto held = SectionStatsProfile::build(track_of(slow));
    EXPECT_DOUBLE_EQ(held.samples.back().distance_m, 102.0);
}

TEST(SectionStatsProfile, NothingWithoutTimestamps) {
    TelemetryPoint p;
    p.distance_m = 10.0;
    const auto profile = SectionStatsProfile::build(track_of({p, p}));
    EXPECT_TRUE(profile.samples.empty());
    EXPECT_FALSE(profile.stats_at(0.0, 0, 0));
    EXPECT_FALSE(profile.elevation_near(10.0));
}

TEST(SectionStatsProfile, ElevationNearFallsBackToInterpolation) {
    // Elevations only at 0 m and 200 m: nothing within 25 m of 100 m.
    std::vector<TelemetryPoint> points;
    for (int i = 0; i <= 20; ++i) {
        points.push_back(timed(i));
        points.back().distance_m = 10.0 * i;
        if (i == 0 || i == 20) points.back().elevation_m = i == 0 ? 10.0 : 30.0;
    }
    const auto profile = SectionStatsProfile::build(track_of(points));
    EXPECT_DOUBLE_EQ(*profile.elevation_near(5.0), 10.0);
    // Interpolation needs both neighbours: between a NaN and a value the later value is taken.
    EXPECT_DOUBLE_EQ(*profile.elevation_near(195.0), 30.0);
    EXPECT_FALSE(profile.elevation_near(100.0));
}

}  // namespace
}  // namespace corvanta::telemetry
