/*
 * Builds athlete profiles from one synthetic ride and varies only the athlete's thresholds. The
 * first test checks which optional profiles exist for each combination, the second that the
 * threshold values change the computed samples.
 */
#include "app/profiles/athlete_profiles.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>

namespace corvanta::app::handlers::compare {
namespace {

// Ten minutes at 1 Hz with power, heart rate, speed and a gentle climb.
telemetry::TelemetryTrack ride() {
    std::vector<telemetry::TelemetryPoint> points;
    const auto start = telemetry::UtcTime{} + std::chrono::hours(24 * 365 * 50);
    for (int i = 0; i < 600; ++i) {
        telemetry::TelemetryPoint p;
        p.timestamp = start + std::chrono::seconds(i);
        p.latitude = 45.0 + i * 1e-5;
        p.longitude = 7.0;
        p.elevation_m = 300.0 + i * 0.1;
        p.speed_mps = 8.0;
        p.distance_m = 8.0 * i;
        // Climbs from 180 to 239 W and starts again every 60 seconds, so the power stays above 150
        // W and below 400 W throughout; ThresholdsReachTheBuilders relies on that.
        p.power_w = static_cast<std::uint16_t>(180 + i % 60);
        p.heart_rate_bpm = 140;
        points.push_back(p);
    }
    return telemetry::TelemetryTrack::from_points(std::move(points));
}

// Zones and training stress need an FTP above 0. The W' balance needs both CP and W' above 0 and
// doesn't depend on FTP. An absent profile is a null pointer.
TEST(AthleteProfiles, OptionalProfilesFollowTheThresholds) {
    struct Row {
        const char* name;
        std::optional<std::uint16_t> ftp, cp;
        std::optional<std::uint32_t> w_prime;
        bool zones, wbal, stress;
    } rows[] = {
        {"nothing", std::nullopt, std::nullopt, std::nullopt, false, false, false},
        {"FTP", 250, std::nullopt, std::nullopt, true, false, true},
        {"FTP 0 counts as absent", 0, std::nullopt, std::nullopt, false, false, false},
        {"CP without W'", 250, 240, std::nullopt, true, false, true},
        {"W' of 0", 250, 240, 0, true, false, true},
        {"CP and W'", std::nullopt, 240, 20000, false, true, false},
        {"CP 0", 250, 0, 20000, true, false, true},
        {"everything", 250, 240, 20000, true, true, true},
    };
    const auto track = ride();
    for (const auto& r : rows) {
        // The order here is W', FTP, CP, unlike the columns of Row. FTP and CP have the same type,
        // so swapping them would still compile.
        const AthleteProfiles p = build_athlete_profiles(track, {r.w_prime, r.ftp, r.cp, {}});
        EXPECT_EQ(p.zones != nullptr, r.zones) << r.name;
        EXPECT_EQ(p.wbal != nullptr, r.wbal) << r.name;
        EXPECT_EQ(p.training_stress != nullptr, r.stress) << r.name;
        // The five base profiles are always built from the track.
        EXPECT_FALSE(p.pace->samples.empty()) << r.name;
        EXPECT_FALSE(p.grade->samples.empty()) << r.name;
    }
}

TEST(AthleteProfiles, ThresholdsReachTheBuilders) {
    const auto track = ride();
    const AthleteProfiles low = build_athlete_profiles(track, {20000, 150, 150, {}});
    const AthleteProfiles high = build_athlete_profiles(track, {20000, 400, 400, {}});
    ASSERT_TRUE(low.wbal && high.wbal);
    // Riding above a 150 W CP drains W'; below a 400 W CP it does not.
    EXPECT_LT(low.wbal->samples.back().wbal_j, high.wbal->samples.back().wbal_j);
    ASSERT_TRUE(low.zones && high.zones);
    // The ride's 180 to 239 W is 1.2 to 1.59 times an FTP of 150 W but only 0.45 to 0.6 times one
    // of 400 W, so the two must end in different zones.
    EXPECT_NE(low.zones->samples.back().current_zone, high.zones->samples.back().current_zone);
}

}  // namespace
}  // namespace corvanta::app::handlers::compare
