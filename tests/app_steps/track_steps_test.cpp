#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "app/steps/track_steps.h"
#include "telemetry/track.h"

namespace corvanta::app {
namespace {

using telemetry::TelemetryPoint;
using telemetry::UtcTime;

const UtcTime kStart{std::chrono::seconds(1'714'557'600)};

TelemetryPoint at_ms(std::int64_t ms) {
    TelemetryPoint p;
    p.timestamp = kStart + std::chrono::milliseconds(ms);
    return p;
}

json::Value index_of(const TelemetryPoint& p) {
    json::Value v = json::Value::object();
    v.set("hr", p.heart_rate_bpm ? json::Value(std::uint64_t{*p.heart_rate_bpm}) : json::Value(nullptr));
    return v;
}

TEST(GapEntries, ListBothSidesAndTheTimeBetween) {
    std::vector<TelemetryPoint> points{at_ms(0), at_ms(1000), at_ms(3500), at_ms(4000), TelemetryPoint{}, at_ms(5000),
                                       at_ms(6000)};
    points[6].timestamp = kStart + std::chrono::microseconds(6'000'400);  // 1.0004 s after point 5
    for (std::size_t i = 0; i < points.size(); ++i) points[i].heart_rate_bpm = static_cast<std::uint8_t>(100 + i);
    const std::vector<std::size_t> gaps{0, 2, 4, 6, 7, 99};
    const auto entries = handlers::telemetry::tracks::gap_entries(gaps, points, index_of);
    ASSERT_EQ(entries.size(), 3U);

    std::vector<std::string> keys;
    for (const auto& m : entries[0].as_object()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"segment_start_index", "before", "after", "timestamp_gap_seconds"}));
    EXPECT_EQ(entries[0].find("segment_start_index")->as_uint(), 2U);
    EXPECT_EQ(entries[0].find("before")->find("hr")->as_uint(), 101U);
    EXPECT_EQ(entries[0].find("after")->find("hr")->as_uint(), 102U);
    EXPECT_EQ(entries[0].find("timestamp_gap_seconds")->as_double(), 2.5);
    // A side without a time: null, both points still listed.
    EXPECT_TRUE(entries[1].find("timestamp_gap_seconds")->is_null());
    EXPECT_EQ(entries[1].find("after")->find("hr")->as_uint(), 104U);
    EXPECT_EQ(entries[2].find("timestamp_gap_seconds")->as_double(), 1.0);
}

TEST(LapWindow, BothEndsIncludedInWholeMilliseconds) {
    const handlers::LapWindow lap{60.0, 120.0};
    struct Case {
        std::int64_t ms;
        bool inside;
    };
    for (const Case c : {Case{59'999, false}, {60'000, true}, {90'000, true}, {120'000, true}, {120'001, false}})
        EXPECT_EQ(handlers::in_lap_window(kStart, lap, at_ms(c.ms)), c.inside) << c.ms;
    // 120.0009 s truncates to 120.000 s.
    TelemetryPoint just_after = at_ms(0);
    just_after.timestamp = kStart + std::chrono::microseconds(120'000'900);
    EXPECT_TRUE(handlers::in_lap_window(kStart, lap, just_after));

    EXPECT_FALSE(handlers::in_lap_window(kStart, lap, TelemetryPoint{}));
    EXPECT_FALSE(handlers::in_lap_window(std::nullopt, lap, at_ms(90'000)));
    // Before the start counts as 0 s.
    EXPECT_TRUE(handlers::in_lap_window(kStart, {0.0, 10.0}, at_ms(-5'000)));
    EXPECT_FALSE(handlers::in_lap_window(kStart, {std::nan(""), 10.0}, at_ms(5'000)));
    EXPECT_FALSE(handlers::in_lap_window(kStart, {0.0, std::nan("")}, at_ms(5'000)));
}

TEST(ClipDiagnostics, KeysInOrderAndNullForNonFiniteNumbers) {
    timeline::Clip clip;
    clip.id = 7;
    clip.filename = "ride.mp4";
    clip.path = std::string("/videos/r\xFF" "de.mp4");
    clip.timeline_start = 12.5;
    clip.duration = std::numeric_limits<double>::infinity();
    const json::Value entry = handlers::telemetry::tracks::clip_diagnostics_entry(clip);
    std::vector<std::string> keys;
    for (const auto& m : entry.as_object()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "filename", "path", "timeline_start", "duration"}));
    EXPECT_EQ(entry.find("id")->as_uint(), 7U);
    EXPECT_EQ(entry.find("path")->as_string(), "/videos/r\xEF\xBF\xBD" "de.mp4");
    EXPECT_EQ(entry.find("timeline_start")->as_double(), 12.5);
    EXPECT_TRUE(entry.find("duration")->is_null());
    clip.timeline_start = std::nan("");
    EXPECT_TRUE(handlers::telemetry::tracks::clip_diagnostics_entry(clip).find("timeline_start")->is_null());
}

telemetry::TelemetryTrackEntry entry_with(std::vector<TelemetryPoint> points) {
    telemetry::ProjectTelemetryTrackSource source{telemetry::ProjectTelemetryTrackSource::File{"a.gpx", "gpx"}};
    return telemetry::TelemetryTrackEntry::create(telemetry::TelemetryTrack::from_points(std::move(points)), source);
}

TEST(AthleteRows, ColoursDurationsAndHighlights) {
    std::vector<telemetry::TelemetryTrackEntry> entries;
    for (int i = 0; i < 7; ++i) {
        auto a = at_ms(0), b = at_ms(60'000);
        a.power_w = 200;
        entries.push_back(entry_with({a, b}));
    }
    entries[2].color = telemetry::TrackColor{0.1F, 0.2F, 0.3F, 0.5F};
    entries[4] = entry_with({at_ms(0)});
    entries[4].enabled = false;

    const auto rows = athlete_rows_from_tracks(entries, 0, std::nullopt, std::nullopt);
    ASSERT_EQ(rows.size(), 7U);
    for (std::size_t i : {0U, 1U, 3U, 5U}) EXPECT_EQ(rows[i].color, default_athlete_color(i)) << i;
    EXPECT_EQ(rows[6].color, default_athlete_color(0));
    EXPECT_EQ(rows[0].color, (telemetry::TrackColor{0.95F, 0.55F, 0.25F, 1.0F}));
    EXPECT_EQ(rows[2].color, (telemetry::TrackColor{0.1F, 0.2F, 0.3F, 1.0F}));
    EXPECT_EQ(rows[0].duration_seconds, 60.0);
    EXPECT_EQ(rows[0].shown_range, (AthleteRange{0.0, 60.0}));
    EXPECT_TRUE(rows[0].has_power);
    EXPECT_FALSE(rows[0].has_heart_rate);
    EXPECT_EQ(rows[4].duration_seconds, 0.0);
    EXPECT_EQ(rows[4].shown_range, (AthleteRange{0.0, 0.0}));
    EXPECT_FALSE(rows[4].enabled);
    EXPECT_EQ(rows[3].id, entries[3].id);
    for (const auto& r : rows) EXPECT_FALSE(r.highlighted);

    const auto both = athlete_rows_from_tracks(entries, 0, entries[1].id, entries[5].id);
    for (std::size_t i = 0; i < both.size(); ++i) EXPECT_EQ(both[i].highlighted, i == 1 || i == 5) << i;
    // Positions continue from the first one given.
    EXPECT_EQ(athlete_rows_from_tracks(std::span(entries).subspan(1, 1), 1, {}, {})[0].color, default_athlete_color(1));
}

}  // namespace
}  // namespace corvanta::app
