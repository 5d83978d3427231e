/*
 * Checks which capabilities a track reports for the data its points hold, and which name a track
 * source shows to the user. Some capabilities need more than one suitable point, so the tracks
 * here are built just below and just above that need.
 */
#include <gtest/gtest.h>

#include "telemetry/capabilities.h"
#include "telemetry/fixtures.h"
#include "telemetry/track_source.h"

namespace corvanta::telemetry {
namespace {

using testing::fix;
using testing::timed;

TEST(TrackCapabilities, FromTrack) {
    EXPECT_EQ(TelemetryTrackCapabilities::from_track(TelemetryTrack{}), TelemetryTrackCapabilities{});

    // Positions and timestamps, no elevation.
    auto c = TelemetryTrackCapabilities::from_track(TelemetryTrack::from_points({fix(0, 1, 1), fix(1, 1, 2)}));
    // No heading is recorded here; two different positions are enough to count as having one.
    EXPECT_TRUE(c.has_gps && c.has_heading && c.has_home_point);
    EXPECT_FALSE(c.has_altitude || c.has_speed || c.has_vertical_speed || c.has_relative_altitude);

    // A single fix: no heading unless the sample has one.
    c = TelemetryTrackCapabilities::from_track(TelemetryTrack::from_points({fix(0, 1, 1)}));
    EXPECT_TRUE(c.has_gps && c.has_home_point);
    EXPECT_FALSE(c.has_heading);

    // Elevations with only one timestamped sample: no vertical speed.
    TelemetryPoint untimed;
    untimed.elevation_m = 5;
    auto timed_ele = timed(0);
    timed_ele.elevation_m = 6;
    // Two elevations but one timestamp: a height can be shown, but there is no time span to divide
    // a climb by.
    c = TelemetryTrackCapabilities::from_track(TelemetryTrack::from_points({timed_ele, untimed}));
    EXPECT_TRUE(c.has_altitude);
    EXPECT_FALSE(c.has_vertical_speed);
    auto second = timed(1);
    second.elevation_m = 7;
    c = TelemetryTrackCapabilities::from_track(TelemetryTrack::from_points({timed_ele, second}));
    EXPECT_TRUE(c.has_vertical_speed);

    // Gimbal angles only.
    auto drone = timed(0);
    drone.drone = DroneTelemetry{};
    // The record's other fields stay empty, so a drone record alone must not switch on attitude.
    drone.drone->gimbal_pitch = -30;
    c = TelemetryTrackCapabilities::from_track(TelemetryTrack::from_points({drone}));
    EXPECT_TRUE(c.has_gimbal);
    EXPECT_FALSE(c.has_attitude);
}

TEST(TrackSourceDisplayName, FileNamesAndFallbacks) {
    using S = ProjectTelemetryTrackSource;
    struct Case {
        S source;
        std::string expected;
    };
    // The name is the last path component, with a trailing slash ignored. Paths without one
    // (empty, `/`, `..`) or with bytes that are not UTF-8 get a fallback, which differs by kind of
    // source. A Strava source shows its activity name and falls back only when that is empty.
    const Case cases[] = {
        {S{S::File{"/home/ana/rides/morning.fit", "fit"}}, "morning.fit"},
        {S{S::File{"relative/loop.gpx/", "gpx"}}, "loop.gpx"},
        {S{S::File{"", "gpx"}}, "Unknown file"},
        {S{S::File{"/rides/..", "gpx"}}, "Unknown file"},
        {S{S::File{"/rides/bad\xff.gpx", "gpx"}}, "Unknown file"},
        {S{S::EmbeddedVideo{"/v/GX010001.MP4", "gopro_gpmf"}}, "GX010001.MP4"},
        {S{S::EmbeddedVideo{"/", "unknown"}}, "Unknown video"},
        {S{S::DjiMp4Metadata{"clips/DJI_0001.MP4"}}, "DJI_0001.MP4"},
        {S{S::DjiMp4Metadata{""}}, "Unknown video"},
        {S{S::Strava{42, "Col du Galibier"}}, "Col du Galibier"},
        {S{S::Strava{42, ""}}, "Strava Activity"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.source.display_name(), c.expected);
}

}  // namespace
}  // namespace corvanta::telemetry
