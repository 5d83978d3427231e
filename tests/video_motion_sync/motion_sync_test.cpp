// Placing a 360 recording within a ride by its turns.
#include "video/motion_sync/motion_sync.h"

#include <cmath>
#include <gtest/gtest.h>

#include "common/log_capture.h"

namespace corvanta::video::motion_sync {
namespace {

constexpr double kPi = 3.141592653589793;
constexpr char kEvent[] = "360 recording matched to the ride by its turns";

// Turn rate of the synthetic ride, degrees/s: a new random-looking knot every 4 s, linear between,
// so that no two stretches of a minute look alike.
double knot(long k) {
    const double x = std::sin(double(k) * 12.9898) * 43758.5453;
    return (x - std::floor(x)) * 60 - 30;
}
double turn_rate(double t) {
    const double k = std::floor(t / 4);
    const double f = t / 4 - k;
    return knot(long(k)) * (1 - f) + knot(long(k) + 1) * f;
}

// A ride at 10 m/s, one fix every `spacing` seconds, heading following turn_rate.
telemetry::TelemetryTrack ride(std::size_t fixes, int spacing = 1) {
    telemetry::TelemetryTrack track;
    const auto start = telemetry::UtcTime{} + std::chrono::seconds(1'700'000'000);
    track.start_time = start;
    double lat = 0.8, lon = 0.1, heading = 0;
    for (std::size_t i = 0; i < fixes; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i * spacing);
        p.latitude = lat * 180 / kPi;
        p.longitude = lon * 180 / kPi;
        track.points.mut().push_back(p);
        heading += turn_rate((double(i) + 0.5) * spacing) * spacing * kPi / 180;
        lat += 10 * spacing * std::cos(heading) / 6371000.0;
        lon += 10 * spacing * std::sin(heading) / (6371000.0 * std::cos(lat));
    }
    return track;
}

std::vector<double> slice(const std::vector<double>& grid, std::size_t from, std::size_t count) {
    return {grid.begin() + static_cast<std::ptrdiff_t>(from), grid.begin() + static_cast<std::ptrdiff_t>(from + count)};
}

TEST(MotionSync, FindsTheRecordingWithinTheRide) {
    const auto track = ride(1800);
    const auto turns = ride_turn_grid(track);
    ASSERT_EQ(turns.grid.size(), 17991u);
    const auto motion = slice(turns.grid, 6000, 3000);
    auto match = match_turns(motion, track, std::nullopt, 0);
    ASSERT_TRUE(match);
    EXPECT_NEAR(match->offset, 600, 0.05);
    EXPECT_GT(match->correlation, 0.99);

    // With the right hint, the same; with a hint 400 s off, the true place is outside the window.
    auto hinted = match_turns(motion, track, 610.0, 60);
    ASSERT_TRUE(hinted);
    EXPECT_NEAR(hinted->offset, 600, 0.05);
    test::LogCapture log;
    auto wrong = match_turns(motion, track, 1000.0, 60);
    EXPECT_FALSE(wrong && std::fabs(wrong->offset - 600) < 30);
    for (const auto& e : log.with_message(kEvent)) {
        const double offset = std::stod(e.field("offset"));
        EXPECT_GE(offset, 940 - 1.6);
        EXPECT_LE(offset, 1060 + 1.6);
    }
}

TEST(MotionSync, TooFewTurnsOrTooShortARecording) {
    // 61 fixes give 59 turn-rate samples: no search at all. 62 give 60: the search runs.
    for (std::size_t fixes : {61u, 62u}) {
        const auto track = ride(fixes, 2);
        ASSERT_EQ(ride_turn_grid(track).samples, fixes - 2);
        const auto turns = ride_turn_grid(track);
        test::LogCapture log;
        // The known cells (every 0.1 s from 2 s to 120 s), placed at 2 s.
        const auto match = match_turns(slice(turns.grid, 20, 1181), track, std::nullopt, 0);
        EXPECT_EQ(log.with_message(kEvent).size(), fixes == 61 ? 0u : 1u) << fixes;
        EXPECT_EQ(match.has_value(), fixes == 62);
        if (match) {
            EXPECT_NEAR(match->offset, 2, 0.05);
        }
    }
    // 50 s can never overlap 60 s.
    const auto track = ride(600);
    const auto turns = ride_turn_grid(track);
    test::LogCapture log;
    EXPECT_FALSE(match_turns(slice(turns.grid, 1000, 500), track, std::nullopt, 0));
    EXPECT_TRUE(log.with_message(kEvent).empty());
    // No start time: nothing.
    auto undated = track;
    undated.start_time.reset();
    EXPECT_FALSE(match_turns(turns.grid, undated, std::nullopt, 0));
}

TEST(MotionSync, EqualPlacementsPreferTheLaterAndAreAmbiguous) {
    // A ride grid that repeats every 200 s exactly: every whole period matches equally well.
    RideTurns turns;
    turns.samples = 1000;
    for (std::size_t j = 0; j <= 10000; ++j) turns.grid.push_back(turn_rate(double(j % 2000) * 0.1));
    const auto motion = slice(turns.grid, 0, 1000);
    test::LogCapture log;
    EXPECT_FALSE(match_turns(motion, turns, std::nullopt, 0));
    const auto events = log.with_message(kEvent);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NEAR(std::stod(events[0].field("offset")), 800, 0.1);
}

TEST(MotionSync, AcceptanceNeedsLevelAndMargin) {
    struct Case {
        double correlation, runner_up;
        bool ok;
    } cases[] = {
        {0.32, 0.25, false}, {0.3, 0.19, true},  {0.29, -INFINITY, false},
        {0.9, 0.79, true},   {0.9, 0.81, false}, {0.5, -INFINITY, true},
    };
    for (const auto& c : cases) EXPECT_EQ(accepted(c.correlation, c.runner_up), c.ok) << c.correlation << " " << c.runner_up;
}

TEST(MotionSync, CorrelationNeedsOverlapAndVariance) {
    std::vector<double> grid(2000), flat(2000, 5.0);
    for (std::size_t j = 0; j < grid.size(); ++j) grid[j] = turn_rate(double(j) * 0.1);
    const auto motion = smooth_motion(grid);
    EXPECT_TRUE(turn_correlation(motion, grid, 0, 10));
    EXPECT_TRUE(turn_correlation(motion, grid, 140, 1));     // 60 s of overlap left
    EXPECT_FALSE(turn_correlation(motion, grid, 140.1, 1));  // 59.9 s
    EXPECT_FALSE(turn_correlation(flat, grid, 0, 1));
    auto gappy = grid;
    for (std::size_t j = 0; j < 1500; ++j) gappy[j] = NAN;
    EXPECT_FALSE(turn_correlation(motion, gappy, 0, 1));  // 50 s of known cells
}

TEST(MotionSync, SmoothingIsACentredMeanOverOneSecondEachSide) {
    std::vector<double> m(30, 0.0);
    m[15] = 21;
    const auto s = smooth_motion(m);
    EXPECT_DOUBLE_EQ(s[15], 1.0);        // 21 samples
    EXPECT_DOUBLE_EQ(s[5], 21.0 / 16);   // cut at the start
    EXPECT_DOUBLE_EQ(s[25], 21.0 / 15);  // cut at the end
    EXPECT_EQ(s[4], 0.0);
    EXPECT_EQ(s[26], 0.0);
}

}  // namespace
}  // namespace corvanta::video::motion_sync
