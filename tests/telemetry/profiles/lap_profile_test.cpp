#include "telemetry/profiles/lap_profile.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

#include "telemetry/profiles/profile_fixtures.h"

namespace corvanta::telemetry {
namespace {

using testing::timed;
using testing::track_of;

TelemetryPoint lap_sample(double s, std::uint16_t lap) {
    TelemetryPoint p = timed(s);
    p.motorsport = MotorsportTelemetry{};
    p.motorsport->lap_number = lap;
    return p;
}

LapRecord record(std::optional<std::uint16_t> number, double lap_time, std::vector<double> sectors, bool complete = true) {
    return LapRecord{.sector_times = std::move(sectors), .lap_time = lap_time, .lap_number = number, .complete = complete};
}

// Samples of laps 1, 1, 2, 2, 3 at 0, 10, 60, 70, 120 s, lasting 150 s.
TelemetryTrack three_lap_track(std::vector<LapRecord> records) {
    auto track = track_of({lap_sample(0, 1), lap_sample(10, 1), lap_sample(60, 2), lap_sample(70, 2), lap_sample(120, 3)});
    track.end_time = testing::at_s(150);
    track.lap_timing = LapTiming{};
    track.lap_timing->laps = std::move(records);
    return track;
}

LapProfileLap lap(std::uint16_t number, std::vector<double> sectors, bool complete = true) {
    LapProfileLap l;
    l.lap_number = number;
    l.sector_times = std::move(sectors);
    l.complete = complete;
    return l;
}

TEST(LapProfile, LapWindowsFromSampleLapNumbers) {
    const auto profile = LapProfile::build(three_lap_track({record(1, 60.0, {}), record(2, 58.0, {}), record(3, 61.0, {})}));
    ASSERT_EQ(profile.laps().size(), 3U);
    const double windows[3][2] = {{0, 60}, {60, 120}, {120, 150}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(profile.laps()[i].start, windows[i][0]) << i;
        EXPECT_EQ(profile.laps()[i].end, windows[i][1]) << i;
        EXPECT_EQ(profile.laps()[i].lap_number, i + 1);
    }
    EXPECT_EQ(profile.best_lap_index(), 1U);
    // Half-open windows: at exactly 60 s lap 2 runs.
    EXPECT_EQ(profile.state_at(59.999)->lap_number, 1);
    EXPECT_EQ(profile.state_at(60.0)->lap_number, 2);
    EXPECT_EQ(profile.state_at(149.9)->lap_number, 3);
    EXPECT_FALSE(profile.state_at(150.0));
    EXPECT_FALSE(profile.state_at(-1.0));
    EXPECT_FALSE(profile.state_at(std::nan("")));
}

TEST(LapProfile, MatchingRecordsToWindows) {
    // Lap 1 appears twice in the samples; two records numbered 1 take both windows in order.
    // A record without a number only matches a window of lap number 0; records left without a
    // window are dropped.
    auto track = track_of({lap_sample(0, 1), lap_sample(50, 0), lap_sample(60, 1), lap_sample(100, 1)});
    track.lap_timing = LapTiming{};
    track.lap_timing->laps = {record(1, 50.0, {}), record(std::nullopt, 10.0, {}), record(1, 40.0, {}), record(7, 30.0, {})};
    const auto profile = LapProfile::build(track);
    ASSERT_EQ(profile.laps().size(), 3U);
    EXPECT_EQ(profile.laps()[0].lap_time, 50.0);
    EXPECT_EQ(profile.laps()[1].lap_number, 0);
    EXPECT_EQ(profile.laps()[1].start, 50.0);
    EXPECT_EQ(profile.laps()[2].lap_time, 40.0);
    // The unnumbered lap is fastest but never valid: never the best, never completed.
    EXPECT_EQ(profile.best_lap_index(), 2U);
    const auto state = profile.state_at(55.0);
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->lap_number);
    EXPECT_EQ(state->completed_laps, (std::vector<CompletedLap>{{1, 50.0}}));
    EXPECT_EQ(state->valid_lap_count, 2);
}

TEST(LapProfile, EmptyWithoutLapsOrLapNumbers) {
    auto no_numbers = track_of({timed(0), timed(10)});
    no_numbers.lap_timing = LapTiming{};
    no_numbers.lap_timing->laps = {record(1, 10.0, {})};
    auto no_timing = three_lap_track({});
    no_timing.lap_timing.reset();
    auto no_start = three_lap_track({record(1, 60.0, {})});
    no_start.start_time.reset();
    for (const auto* track : {&no_numbers, &no_timing, &no_start}) {
        const auto profile = LapProfile::build(*track);
        EXPECT_TRUE(profile.empty());
        EXPECT_EQ(profile.max_sectors(), 0U);
        EXPECT_FALSE(profile.start_time());
        EXPECT_FALSE(profile.state_at(5.0));
    }
}

TEST(LapProfile, BestSectorTimesIgnoreInvalidLapsAndNonPositiveTimes) {
    const std::vector<LapProfileLap> laps = {
        lap(1, {30.1, 25.0}),
        lap(2, {29.8, 0.0}),
        lap(3, {31.0, 24.5, 12.0}),
        lap(0, {10.0, 10.0, 10.0}),         // no number
        lap(4, {10.0, 10.0, 10.0}, false),  // not complete
        lap(5, {std::nan(""), -1.0}),
    };
    const auto bests = LapProfile::compute_best_sector_times(laps, 0, 3);
    ASSERT_EQ(bests.size(), 3U);
    EXPECT_EQ(bests[0], 29.8);
    EXPECT_EQ(bests[1], 24.5);
    EXPECT_EQ(bests[2], 12.0);
    // Appends to the caller's list; a range past every lap's sectors gives absent entries.
    std::vector<std::optional<double>> out = {1.0};
    LapProfile::best_sector_times_into(laps, 3, 5, out);
    EXPECT_EQ(out, (std::vector<std::optional<double>>{1.0, std::nullopt, std::nullopt}));
    EXPECT_EQ(LapProfile::compute_best_sector_times({}, 0, 2), (std::vector<std::optional<double>>{std::nullopt, std::nullopt}));
}

TEST(LapProfile, SectorProgressDeltasAndOptimalLap) {
    // Lap 1 (sectors 21, 26, 31 = 78 s) then lap 2 (20, 25, 30 = 75 s).
    auto track = track_of({lap_sample(0, 1), lap_sample(78, 2), lap_sample(150, 2)});
    track.end_time = testing::at_s(200);
    track.lap_timing = LapTiming{};
    track.lap_timing->laps = {record(1, 78.0, {21, 26, 31}), record(2, 75.0, {20, 25, 30})};
    const auto profile = LapProfile::build(track);

    const auto s = profile.state_at(78.0 + 44.9);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->lap_number, 2);
    EXPECT_NEAR(s->elapsed_in_lap, 44.9, 1e-9);
    EXPECT_EQ(s->current_sector, 1U);
    EXPECT_TRUE(s->sectors[0].completed);
    EXPECT_FALSE(s->sectors[1].completed);
    EXPECT_DOUBLE_EQ(s->sectors[0].delta_or_elapsed, 0.0);   // lap 2 holds the best of sector 0
    EXPECT_DOUBLE_EQ(s->sectors[1].delta_or_elapsed, 45.0);  // cumulative time to its end
    EXPECT_DOUBLE_EQ(s->sectors[2].delta_or_elapsed, 75.0);
    EXPECT_DOUBLE_EQ(*s->sector_delta, 0.0);
    EXPECT_EQ(s->previous_lap_time, 78.0);
    EXPECT_EQ(s->previous_lap_sector_times, (std::vector<std::optional<double>>{21.0, 26.0, 31.0}));
    // Optimal: the completed sector 0 (20) plus the bests of the others (25, 30).
    EXPECT_DOUBLE_EQ(*s->optimal_lap_time, 75.0);
    EXPECT_EQ(s->completed_laps, (std::vector<CompletedLap>{{1, 78.0}}));
    EXPECT_EQ(s->best_lap_number, 1);
    EXPECT_EQ(s->best_lap_time, 78.0);

    // At 45.0 s sector 1 is completed while the current sector is already 2.
    const auto at45 = profile.state_at(78.0 + 45.0);
    EXPECT_TRUE(at45->sectors[1].completed);
    EXPECT_EQ(at45->current_sector, 2U);

    // Once its recorded time has elapsed the lap counts as completed, before the window ends.
    const auto done = profile.state_at(78.0 + 75.0);
    EXPECT_EQ(done->completed_laps, (std::vector<CompletedLap>{{1, 78.0}, {2, 75.0}}));
    EXPECT_EQ(done->best_lap_number, 2);
    EXPECT_EQ(done->best_lap_time, 75.0);
    // Past the summed sectors the last sector stays current.
    EXPECT_EQ(profile.state_at(190.0)->current_sector, 2U);
}

TEST(LapProfile, ZeroLengthLapIsCurrentOnlyAtItsStart) {
    auto profile = LapProfile::from_laps(
        [] {
            std::vector<LapProfileLap> laps = {lap(1, {}), lap(2, {}), lap(3, {})};
            laps[0].start = 0, laps[0].end = 60;
            laps[1].start = 60, laps[1].end = 60;
            laps[2].start = 60, laps[2].end = 120;
            return laps;
        }(),
        testing::base_time());
    EXPECT_EQ(profile.state_at(60.0)->lap_number, 2);
    EXPECT_EQ(profile.state_at(60.0 + 1e-9)->lap_number, 3);
    EXPECT_EQ(profile.state_at(59.0)->lap_number, 1);
}

TEST(LapProfile, StateReusesTheCallersLists) {
    const auto profile =
        LapProfile::build(three_lap_track({record(1, 60.0, {30, 30}), record(2, 58.0, {29, 29}), record(3, 61.0, {30, 31})}));
    LapState state;
    ASSERT_TRUE(profile.state_into(130.0, state));
    const auto* sectors = state.sectors.data();
    const auto* completed = state.completed_laps.data();
    ASSERT_TRUE(profile.state_into(125.0, state));
    EXPECT_EQ(state.sectors.data(), sectors);
    EXPECT_EQ(state.completed_laps.data(), completed);
    EXPECT_EQ(state.completed_laps.size(), 2U);
    EXPECT_FALSE(profile.state_into(500.0, state));
}

TEST(LapProfile, ValidLapCountSaturates) {
    std::vector<LapProfileLap> laps;
    laps.reserve(70000);
    for (std::size_t i = 0; i < 70000; ++i) {
        auto l = lap(static_cast<std::uint16_t>(i % 65535 + 1), {});
        l.start = static_cast<double>(i);
        l.end = static_cast<double>(i + 1);
        l.lap_time = 0.5;
        laps.push_back(std::move(l));
    }
    const auto profile = LapProfile::from_laps(std::move(laps), testing::base_time());
    const auto s = profile.state_at(69999.5);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->valid_lap_count, 65535);
    EXPECT_EQ(s->completed_laps.size(), 70000U);
}

}  // namespace
}  // namespace corvanta::telemetry
