// Times no single ride has, through every reader as the editor imports a file: a cue field past
// its range is no cue, a recording spanning more than 30 days is cut to its fullest 30 days or
// refused with its span, and a drone file's jumps are gaps that no derived value crosses.
#include <cmath>
#include <gtest/gtest.h>

#include "hostile_times.h"
#include "telemetry/importers/dji_srt.h"
#include "telemetry/importers/parse_telemetry_file.h"
#include "telemetry/importers/time_text.h"
#include "temp_dir.h"

namespace corvanta::telemetry {
namespace {

void expect_derived_within(const test::hostile_times::Crafted& c, const std::vector<TelemetryPoint>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TelemetryPoint& p = points[i];
        if (c.fastest_mps > 0 && p.speed_mps) {
            EXPECT_LE(*p.speed_mps, c.fastest_mps) << i;
        }
        // None of them climbs: a grade shows a step taken across a jump.
        if (p.gradient_pct) {
            EXPECT_LT(std::fabs(*p.gradient_pct), 1.0) << i;
        }
    }
}

void expect_import(const test::TempDir& dir, const test::hostile_times::Crafted& c) {
    EXPECT_LE(c.bytes.size(), 64u << 10);
    const auto path = dir.write(c.name, c.bytes);
    const auto track = parse_telemetry_file(path);
    if (c.refused) {
        ASSERT_FALSE(track) << track->points.size() << " points over " << track->duration_seconds().value_or(0) << " s";
        EXPECT_EQ(track.error().kind, TelemetryImportError::Kind::ParseError);
        EXPECT_TRUE(import_error_message(track.error()).starts_with(c.answer)) << import_error_message(track.error());
        EXPECT_NE(track.error().payload.find("one recording covers at most 30 days"), std::string::npos);
        return;
    }
    ASSERT_TRUE(track) << track.error().display();
    if (*c.answer) {
        ASSERT_EQ(track->import_warnings.size(), 1u);
        EXPECT_NE(track->import_warnings[0].find(c.answer), std::string::npos) << track->import_warnings[0];
    } else {
        EXPECT_TRUE(track->import_warnings.empty()) << track->import_warnings[0];
    }
    ASSERT_EQ(track->points.size(), c.points);
    ASSERT_TRUE(track->start_time && track->end_time);
    EXPECT_NEAR(std::chrono::duration<double>(*track->end_time - *track->start_time).count(), c.seconds, 1e-3);
    EXPECT_EQ(track->start_time, track->points.front().timestamp);
    if (c.distance_m > 0) {
        ASSERT_TRUE(track->total_distance_m);
        EXPECT_NEAR(*track->total_distance_m, c.distance_m, 1.0);
        EXPECT_NEAR(track->points.front().distance_m.value_or(-1), 0.0, 1e-9);
    }
    EXPECT_EQ(track->gaps.size(), c.gaps);
    expect_derived_within(c, track->points);
    // Found beside its video, a drone's file derives the same.
    if (path.extension() == ".srt") {
        const auto beside = dji_srt::parse_dji_srt(dir.path() / (path.stem().string() + ".mp4"));
        ASSERT_TRUE(beside);
        EXPECT_EQ(beside->gaps.size(), c.gaps);
        expect_derived_within(c, beside->points);
    }
}

TEST(RecordingTimes, EveryReaderKeepsToOneRecording) {
    const test::TempDir dir;
    for (const auto& c : test::hostile_times::crafted()) {
        SCOPED_TRACE(c.name);
        expect_import(dir, c);
    }
}

// A recording of exactly 30 days is one; a second more is not, and one record more than half
// inside the 30 days keeps them.
TEST(RecordingTimes, ThirtyDaysIsTheLongestRecording) {
    using test::hostile_times::gpx;
    using test::hostile_times::trkpt;
    struct Case {
        const char* last;  // the last point's time; the others are on 2024-05-01
        int inside;        // points on 2024-05-01
        const char* answer;
    };
    const Case cases[] = {
        {"2024-05-31T10:00:00Z", 1, ""},
        {"2024-05-31T10:00:01Z", 1, "ride.gpx spans 30.0 days (2024-05-01 to 2024-05-31); one recording covers at most 30 days"},
        {"2024-05-31T10:00:01Z", 2, "1 point outside them left out"},
    };
    const test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        std::string points;
        for (int i = 0; i < c.inside; ++i) points += trkpt(45.5 + i * 1e-4, "2024-05-01T10:00:0" + std::to_string(i) + "Z");
        const auto track = parse_telemetry_file(dir.write("ride.gpx", gpx(points + trkpt(45.6, c.last))));
        if (c.inside == 1 && *c.answer) {
            ASSERT_FALSE(track);
            EXPECT_TRUE(track.error().payload.starts_with(c.answer)) << track.error().payload;
            continue;
        }
        ASSERT_TRUE(track) << track.error().display();
        if (!*c.answer) {
            EXPECT_TRUE(track->import_warnings.empty());
            EXPECT_EQ(track->points.size(), 2u);
        } else {
            ASSERT_EQ(track->import_warnings.size(), 1u);
            EXPECT_NE(track->import_warnings[0].find(c.answer), std::string::npos) << track->import_warnings[0];
            EXPECT_EQ(track->points.size(), 2u);
            EXPECT_EQ(track->end_time, *time_text::parse_rfc3339("2024-05-01T10:00:01Z"));
        }
    }
}

}  // namespace
}  // namespace corvanta::telemetry
