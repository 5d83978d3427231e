/*
 * Checks the steps behind telemetry diagnostics and lap selection: listing gaps between points,
 * describing a clip as JSON and testing whether a point lies in a lap. Points are placed in
 * milliseconds after one fixed start, so expected times can be read straight from the numbers.
 * Missing times and non-finite numbers run through the tests, since they must end as null or
 * false.
 */
#include "app/steps/track_steps.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "telemetry/track.h"

namespace corvanta::app {
namespace {

using telemetry::TelemetryPoint;
using telemetry::UtcTime;

const UtcTime kStart{std::chrono::seconds(1'714'557'600)};

TelemetryPoint at_ms(std::int64_t ms) {
    // Other fields keep their defaults, and TelemetryPoint{} serves below as a point without a
    // time.
    TelemetryPoint p;
    p.timestamp = kStart + std::chrono::milliseconds(ms);
    return p;
}

// Stands in for the caller's point formatter; gap_entries passes it the point and its index, and
// the result becomes the before or after value.
json::Value index_of(const TelemetryPoint& p, std::size_t index) {
    json::Value v = json::Value::object();
    v.set("index", static_cast<std::uint64_t>(index));
    v.set("hr", p.heart_rate_bpm ? json::Value(std::uint64_t{*p.heart_rate_bpm}) : json::Value(nullptr));
    return v;
}

TEST(GapEntries, ListBothSidesAndTheTimeBetween) {
    std::vector<TelemetryPoint> points{at_ms(0),         at_ms(1000), at_ms(3500), at_ms(4000),
                                       TelemetryPoint{}, at_ms(5000), at_ms(6000)};
    points[6].timestamp = kStart + std::chrono::microseconds(6'000'400);  // 1.0004 s after point 5
    // Heart rate 100 + i identifies each point, so hr 101 proves that point 1 was passed along
    // with index 1.
    for (std::size_t i = 0; i < points.size(); ++i) points[i].heart_rate_bpm = static_cast<std::uint8_t>(100 + i);
    // A gap index names the first point after the gap. Index 0 has no point before it, and 7 and
    // 99 lie past the seven points, so only 2, 4 and 6 give entries.
    const std::vector<std::size_t> gaps{0, 2, 4, 6, 7, 99};
    const auto entries = handlers::telemetry::tracks::gap_entries(gaps, points, index_of);
    ASSERT_EQ(entries.size(), 3U);

    std::vector<std::string> keys;
    for (const auto& m : entries[0].as_object()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"segment_start_index", "before", "after", "timestamp_gap_seconds"}));
    EXPECT_EQ(entries[0].find("segment_start_index")->as_uint(), 2U);
    EXPECT_EQ(entries[0].find("before")->find("hr")->as_uint(), 101U);
    EXPECT_EQ(entries[0].find("before")->find("index")->as_uint(), 1U);
    EXPECT_EQ(entries[0].find("after")->find("index")->as_uint(), 2U);
    EXPECT_EQ(entries[0].find("after")->find("hr")->as_uint(), 102U);
    // Point 2 at 3500 ms minus point 1 at 1000 ms.
    EXPECT_EQ(entries[0].find("timestamp_gap_seconds")->as_double(), 2.5);
    // A side without a time: null, both points still listed.
    EXPECT_TRUE(entries[1].find("timestamp_gap_seconds")->is_null());
    EXPECT_EQ(entries[1].find("after")->find("hr")->as_uint(), 104U);
    // The 1.0004 s between the points is cut to whole milliseconds, giving exactly 1.0.
    EXPECT_EQ(entries[2].find("timestamp_gap_seconds")->as_double(), 1.0);
}

TEST(ClipDiagnostics, KeysInOrderAndNullForNonFiniteNumbers) {
    timeline::Clip clip;
    clip.id = 7;
    clip.filename = "ride.mp4";
    // The literal is split because d and e are hex digits and would otherwise be read as part of
    // the \xFF escape. The invalid byte comes out as the replacement character.
    clip.path = std::string(
        "/videos/r\xFF"
        "de.mp4");
    clip.timeline_start = 12.5;
    clip.duration = std::numeric_limits<double>::infinity();
    const json::Value entry = handlers::telemetry::tracks::clip_diagnostics_entry(clip);
    std::vector<std::string> keys;
    for (const auto& m : entry.as_object()) keys.push_back(m.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "filename", "path", "timeline_start", "duration"}));
    EXPECT_EQ(entry.find("id")->as_uint(), 7U);
    EXPECT_EQ(entry.find("path")->as_string(),
              "/videos/r\xEF\xBF\xBD"
              "de.mp4");
    EXPECT_EQ(entry.find("timeline_start")->as_double(), 12.5);
    // JSON has no infinity or NaN, so the key stays and its value is null.
    EXPECT_TRUE(entry.find("duration")->is_null());
    clip.timeline_start = std::nan("");
    EXPECT_TRUE(handlers::telemetry::tracks::clip_diagnostics_entry(clip).find("timeline_start")->is_null());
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

    // Without a time on the point, or without a start to measure from, no lap contains the point.
    EXPECT_FALSE(handlers::in_lap_window(kStart, lap, TelemetryPoint{}));
    EXPECT_FALSE(handlers::in_lap_window(std::nullopt, lap, at_ms(90'000)));
    // Before the start counts as 0 s.
    EXPECT_TRUE(handlers::in_lap_window(kStart, {0.0, 10.0}, at_ms(-5'000)));
    // A NaN bound on either side makes the window contain nothing, even for a point at 5 s that
    // the other bound would admit.
    EXPECT_FALSE(handlers::in_lap_window(kStart, {std::nan(""), 10.0}, at_ms(5'000)));
    EXPECT_FALSE(handlers::in_lap_window(kStart, {0.0, std::nan("")}, at_ms(5'000)));
}

}  // namespace
}  // namespace corvanta::app
