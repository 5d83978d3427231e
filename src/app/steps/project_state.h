#pragma once
// Editor state that exists only so that a loaded project comes back out as it went in: per-clip
// side tables, the source of the current telemetry, the riders' switch points and the members of
// a project the editor keeps without editing them.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "compositor/overlay_records/project_overlay.h"
#include "core/json/date_time.h"
#include "project/telemetry_records.h"
#include "project/timeline_records.h"
#include "strava/athlete_records.h"
#include "telemetry/track_id.h"

namespace corvanta::app::project_io {

// What a clip's file told about where and when it was recorded.
struct ClipMetadata {
    std::optional<std::pair<double, double>> location;  // latitude, longitude
    std::optional<json::DateTime> recording_time;       // UTC
    // The file's has_embedded_gps, written back when no embedded track was read.
    std::optional<bool> stored_has_embedded_gps;
    bool operator==(const ClipMetadata&) const = default;
};

// Where the current single-track telemetry came from.
struct TelemetrySource {
    std::string display_name;
    std::optional<std::filesystem::path> file_path;
    std::optional<std::int64_t> strava_activity_id;
    bool operator==(const TelemetrySource&) const = default;
};

struct RiderSwitchPoint {
    double time = 0.0;  // timeline seconds
    telemetry::TelemetryTrackId track_id;
    bool operator==(const RiderSwitchPoint&) const = default;
};

struct TelemetryTrim {
    double in_point = 0.0;
    double out_point = 0.0;
    bool operator==(const TelemetryTrim&) const = default;
};

// Members of a loaded project the editor has no control for; written back as they were read.
struct ProjectCarryOver {
    std::optional<json::DateTime> created_at;
    std::optional<strava::ProjectStravaAthlete> strava_athlete;
    std::map<project::AspectRatio, compositor::overlay_records::AspectLayout> aspect_layouts;
    // Stored tracks that could not be rebuilt; named in the notice and saved unchanged.
    std::vector<project::ProjectTelemetryTrack> failed_tracks;
    // What the load narrowed to the media it found while some could not be loaded, as it was read,
    // beside what the load made of it: a save writes the read value back as long as the editor
    // still holds the narrowed one, so the missing media's range and place survive until it is back.
    struct NarrowedRange {
        project::VideoTrim read;
        double in_point = 0.0, out_point = 0.0;
        bool operator==(const NarrowedRange&) const = default;
    };
    struct NarrowedPosition {
        double read = 0.0, applied = 0.0;
        bool operator==(const NarrowedPosition&) const = default;
    };
    std::optional<NarrowedRange> narrowed_range;
    std::optional<NarrowedPosition> narrowed_position;
    bool operator==(const ProjectCarryOver&) const = default;
};

}  // namespace corvanta::app::project_io
