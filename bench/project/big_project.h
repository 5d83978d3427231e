/*
 * Assembles the project in memory: clips laid end to end, then generated rides gathered in a track
 * manager and converted to the project's telemetry form. The folder only serves to form the clip
 * paths; nothing is written to disk, and saving is left to the caller.
 */
#pragma once
// The large project of the project benchmarks: 10 tracks of 36,000 embedded points (ten hours at
// 1 Hz) and 50 clips, 166 MB of text.
#include <filesystem>
#include <string>
#include <utility>

#include "bench/project/big_ride.h"
#include "project/conversions.h"
#include "project/project.h"

namespace corvanta::bench {

inline project::Project big_project(const std::filesystem::path& folder) {
    constexpr int kTracks = 10;
    constexpr int kClips = 50;
    project::Project p = project::Project::create(*json::parse_rfc3339("2024-05-01T12:00:00Z"));
    for (int i = 0; i < kClips; ++i) {
        project::ProjectClip c;
        c.id = static_cast<std::uint64_t>(i);
        c.filename = "GX0100" + std::to_string(i) + ".MP4";
        c.path = folder / "media" / c.filename;
        c.resolution = {3840, 2160};
        c.fps = 59.94;
        c.duration = 30.0;
        // Each clip starts where the one before ends: clip 2 at 60 s, the last at 1,470 s.
        c.timeline_start = 30.0 * i;
        c.gps_latitude = 45.0 + i * 0.001;
        c.gps_longitude = 6.0;
        c.has_embedded_gps = true;
        p.timeline.clips.push_back(std::move(c));
    }
    telemetry::TrackManager manager;
    for (int i = 0; i < kTracks; ++i) {
        telemetry::ProjectTelemetryTrackSource source{telemetry::ProjectTelemetryTrackSource::Strava{1000 + i, "Ride"}};
        // The index is the seed, so the tracks differ in their positions.
        manager.add_track(telemetry::TelemetryTrackEntry::create(ride(i), source));
    }
    p.telemetry_v2 = project::conversions::build_telemetry_v2(manager);
    return p;
}

}  // namespace corvanta::bench
