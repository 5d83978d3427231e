// Activity streams as a telemetry track.
#include "strava/streams_track.h"

#include <gtest/gtest.h>
#include <limits>

namespace corvanta::strava {
namespace {

using namespace std::chrono;

ActivityResponse activity(std::string sport) {
    ActivityResponse a;
    a.id = 17;
    a.name = "Évening Run ✓";
    a.sport_type = std::move(sport);
    a.start_date = json::DateTime{sys_days{year{2024} / 3 / 5} + hours(10)};
    return a;
}

// The track the admission step keeps; a refusal fails the test.
telemetry::TelemetryTrack track_of(const ActivityStreams& s, const ActivityResponse& a) {
    auto track = streams_to_telemetry_track(s, a);
    EXPECT_TRUE(track) << track.error().message;
    return track ? std::move(*track) : telemetry::TelemetryTrack{};
}

TEST(StreamsToTrack, OnePointPerTimeSample) {
    ActivityStreams s;
    s.time = std::vector<std::int32_t>{0, -5, 1};
    s.heartrate = std::vector<std::int32_t>{100, 101};
    s.latlng = std::vector<LatLng>{{41.0, 2.0}, {41.0001, 2.0}, {41.0002, 2.0}};
    auto track = track_of(s, activity("Ride"));
    ASSERT_EQ(track.points.size(), 3u);
    const auto start = sys_days{year{2024} / 3 / 5} + hours(10);
    EXPECT_EQ(track.points[0].timestamp, start - seconds(5));  // a negative offset sorts first
    EXPECT_EQ(track.start_time, start - seconds(5));
    EXPECT_EQ(track.points[0].heart_rate_bpm, 101);
    EXPECT_FALSE(track.points[2].heart_rate_bpm);  // the list is one short
    EXPECT_EQ(track.name, "Évening Run ✓");
    EXPECT_EQ(track.source_name, "Strava Activity 17");
    EXPECT_EQ(track.sport, telemetry::SportType::Cycling);
    EXPECT_EQ(track.sport_confidence, telemetry::SportConfidence::Explicit);

    ActivityStreams no_time = s;
    no_time.time.reset();
    auto empty = track_of(no_time, activity("Ride"));
    EXPECT_TRUE(empty.points.empty());
    EXPECT_FALSE(empty.name);
}

// A start in 2261 plus the longest time a sample holds: the time stops at the last a track can
// hold instead of wrapping round to 1677, and that sample, at a time no recording holds, is left
// out and counted. A start past 2261 leaves no sample a ride can have.
TEST(StreamsToTrack, TimesPastTheClockSaturate) {
    ActivityStreams s;
    s.time = std::vector<std::int32_t>{0, 1, std::numeric_limits<std::int32_t>::max()};
    s.latlng = std::vector<LatLng>{{41.0, 2.0}, {41.0001, 2.0}, {41.0002, 2.0}};
    ActivityResponse a = activity("Ride");
    a.start_date = json::DateTime{sys_days{year{2261} / 1 / 1}};
    const auto track = track_of(s, a);
    ASSERT_EQ(track.points.size(), 2u);
    EXPECT_EQ(track.points[0].timestamp, a.start_date);
    EXPECT_EQ(track.points[1].timestamp, a.start_date + seconds(1));
    EXPECT_EQ(track.start_time, a.start_date);
    EXPECT_EQ(track.import_warnings,
              std::vector<std::string>{"1 point left out: times before 1678 or after 2261, which no recording holds"});

    a.start_date = json::DateTime{sys_days{year{2262} / 1 / 1}};
    const auto refused = streams_to_telemetry_track(s, a);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "No point of \u00c9vening Run \u2713 holds a time and values a ride can have.");
}

TEST(StreamsToTrack, CadenceDoublingAndRanges) {
    struct Case {
        std::string sport;
        std::vector<std::int32_t> cadence;
        std::vector<std::optional<std::uint8_t>> expected;
    };
    const Case cases[] = {
        {"Run", {85, 170}, {170, 170}},
        {"Walk", {120, 121}, {240, 121}},
        {"Ride", {90, 300}, {90, std::nullopt}},  // out of range: absent, not 44
        {"Rowing", {30, -1}, {30, std::nullopt}},
    };
    for (const auto& c : cases) {
        ActivityStreams s;
        s.time = std::vector<std::int32_t>{0, 1};
        s.cadence = c.cadence;
        s.watts = std::vector<std::int32_t>{-1, 250};
        s.heartrate = std::vector<std::int32_t>{300, 150};
        auto track = track_of(s, activity(c.sport));
        ASSERT_EQ(track.points.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(track.points[i].cadence_rpm, c.expected[i]) << c.sport << i;
        EXPECT_FALSE(track.points[0].power_w);
        EXPECT_FALSE(track.points[0].heart_rate_bpm);
        EXPECT_EQ(track.points[1].power_w, 250);
    }
    auto none = track_of(ActivityStreams{std::vector<std::int32_t>{0}}, activity(""));
    EXPECT_FALSE(none.sport);
    EXPECT_FALSE(none.sport_confidence);
}

}  // namespace
}  // namespace corvanta::strava
