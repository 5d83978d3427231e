#pragma once
// The telemetry sections of a project file: the legacy single-file section, recordings stored
// inside the project with their compact points, and the multi-track section with its tracks,
// sources, rider records and switch points. Conversions to the track model: conversions.h.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json/record.h"
#include "project/project_enums.h"
#include "project/small_records.h"
#include "telemetry/capabilities.h"
#include "telemetry/point_buffer.h"
#include "telemetry/track_manager.h"
#include "telemetry/track_source.h"
#include "telemetry/vocabulary.h"

namespace corvanta::project {

using telemetry::ProjectTelemetryTrackSource;

// Used part of a recording; the same form as VideoTrim under its own record name.
struct TelemetryTrim {
    double in_point = 0.0;
    double out_point = 0.0;
    bool operator==(const TelemetryTrim&) const = default;
};

struct StoredDroneTelemetry {
    std::optional<double> horizontal_speed;
    std::optional<double> aircraft_pitch;
    std::optional<double> aircraft_roll;
    std::optional<double> aircraft_yaw;
    std::optional<double> gimbal_pitch;
    std::optional<double> gimbal_roll;
    std::optional<double> gimbal_yaw;
    std::optional<double> aircraft_forward_speed;
    std::optional<double> aircraft_lateral_speed;
    std::optional<double> camera_forward_speed;
    std::optional<double> camera_lateral_speed;
    bool operator==(const StoredDroneTelemetry&) const = default;
};

struct StoredMotorsportTelemetry {
    std::optional<std::uint16_t> lap_number;
    std::optional<double> g_force_lateral;
    std::optional<double> g_force_longitudinal;
    std::optional<double> lean_angle;
    std::optional<double> gyro_x;
    std::optional<double> gyro_y;
    std::optional<double> gyro_z;
    bool operator==(const StoredMotorsportTelemetry&) const = default;
};

// One sample in compact form; every member optional, a point with nothing set is written {}.
struct StoredTelemetryPoint {
    std::optional<std::string> timestamp;  // RFC 3339 text, not checked while reading
    std::optional<double> lat;
    std::optional<double> lon;
    std::optional<double> ele;
    std::optional<double> speed;
    std::optional<double> heading;
    std::optional<double> vertical_speed;
    std::optional<std::uint8_t> hr;
    std::optional<std::uint8_t> cad;
    std::optional<std::uint16_t> power;
    std::optional<std::int8_t> temp;
    std::optional<double> dist;
    std::optional<double> dist_home;
    std::optional<double> grade;
    std::optional<StoredDroneTelemetry> drone;
    std::optional<StoredMotorsportTelemetry> motorsport;

    // Every channel copied; the timestamp as RFC 3339 text with "+00:00"; the motion pass's
    // accumulators are left out (conversions.cpp).
    [[nodiscard]] static StoredTelemetryPoint from_point(const telemetry::TelemetryPoint& p);
    // The reverse; an unreadable timestamp becomes absent and the point is kept.
    [[nodiscard]] telemetry::TelemetryPoint to_point() const;

    bool operator==(const StoredTelemetryPoint&) const = default;
};

// A recording kept inside the project. Its points are stored in the compact form of
// StoredTelemetryPoint but held as a track holds them: in time order with the motion pass done
// (the reader puts them so, as TelemetryTrack::from_points does), and shared, not copied, with the
// tracks made from them and the tracks they were made from. A timestamp that does not read as
// RFC 3339 is absent.
struct EmbeddedTelemetry {
    std::string name;
    std::optional<std::int64_t> strava_activity_id;
    std::optional<std::string> recording_start;  // RFC 3339 text with "+00:00", not checked while reading
    telemetry::PointBuffer points;

    // A track sharing the points, with the recording start when it reads as RFC 3339
    // (conversions.cpp).
    [[nodiscard]] telemetry::TelemetryTrack to_track() const;

    bool operator==(const EmbeddedTelemetry&) const = default;
};

// The legacy single-file section.
struct ProjectTelemetry {
    std::optional<std::filesystem::path> file_path;
    double offset_seconds = 0.0;
    std::optional<TelemetryTrim> trim;
    ProjectTelemetrySource source = ProjectTelemetrySource::File;
    std::optional<EmbeddedTelemetry> embedded_data;
    bool operator==(const ProjectTelemetry&) const = default;
};

struct RiderMetadata {
    std::optional<std::uint16_t> ftp;        // W
    std::optional<std::uint16_t> cp{};       // W
    std::optional<std::uint32_t> w_prime{};  // J
    std::optional<float> rider_weight_kg{};
    std::optional<std::uint8_t> max_hr{};  // bpm
    bool operator==(const RiderMetadata&) const = default;
};

struct ProjectRiderSwitchpoint {
    double time = 0.0;
    std::string track_id;
    bool operator==(const ProjectRiderSwitchpoint&) const = default;
};

struct ProjectTelemetryTrack {
    std::string id;  // UUID text
    std::string name;
    bool enabled = true;
    std::uint8_t priority = 0;
    double offset_seconds = 0.0;
    std::optional<telemetry::TelemetryDriftCorrection> drift_correction;
    std::optional<std::string> color;  // "#RRGGBB", not checked while reading
    ProjectTelemetryTrackSource source;
    std::optional<TelemetryTrim> trim;
    std::optional<EmbeddedTelemetry> embedded_data;
    std::optional<telemetry::SportType> sport_type;
    std::optional<telemetry::TelemetryTrackCapabilities> capabilities;
    std::optional<std::string> rider_id;
    bool operator==(const ProjectTelemetryTrack&) const = default;
};

// The tracks as the editor shows them after an automatic merge, without their samples: the
// merged ride and the rides beside it with every edit made since, and the three ids. The section's
// own tracks stay the ones before the merge; a load merges those again and then puts these over.
struct ProjectMergedTracks {
    std::vector<ProjectTelemetryTrack> tracks;
    std::optional<std::string> active_track_id;
    std::optional<std::string> primary_track_id;
    std::optional<std::string> speed_source_track_id;
    bool operator==(const ProjectMergedTracks&) const = default;
};

struct ProjectTelemetryV2 {
    std::vector<ProjectTelemetryTrack> tracks;
    std::optional<std::string> active_track_id;
    std::optional<std::string> primary_track_id;
    std::optional<std::string> speed_source_track_id;
    bool telemetry_auto_merged = false;
    std::map<std::string, RiderMetadata> rider_metadata;  // written in key order
    std::vector<ProjectRiderSwitchpoint> rider_switchpoints;
    std::optional<ProjectMergedTracks> merged_tracks{};  // only while telemetry_auto_merged
    bool operator==(const ProjectTelemetryV2&) const = default;
};

const json::RecordSpec<TelemetryTrim>& record_spec(const TelemetryTrim*);
const json::RecordSpec<StoredDroneTelemetry>& record_spec(const StoredDroneTelemetry*);
const json::RecordSpec<StoredMotorsportTelemetry>& record_spec(const StoredMotorsportTelemetry*);
const json::RecordSpec<StoredTelemetryPoint>& record_spec(const StoredTelemetryPoint*);
const json::RecordSpec<EmbeddedTelemetry>& record_spec(const EmbeddedTelemetry*);
const json::RecordSpec<ProjectTelemetry>& record_spec(const ProjectTelemetry*);
const json::RecordSpec<RiderMetadata>& record_spec(const RiderMetadata*);
const json::RecordSpec<ProjectRiderSwitchpoint>& record_spec(const ProjectRiderSwitchpoint*);
const json::RecordSpec<ProjectTelemetryTrack>& record_spec(const ProjectTelemetryTrack*);
const json::RecordSpec<ProjectMergedTracks>& record_spec(const ProjectMergedTracks*);
const json::RecordSpec<ProjectTelemetryV2>& record_spec(const ProjectTelemetryV2*);

// The tagged form of a track source: {"type": "file", "path": ..., "format": ...}. "type" is
// found among all members; an array holds the tag and then the variant's values.
struct TrackSourceCodec {
    static constexpr std::string_view kExpected = "internally tagged enum ProjectTelemetryTrackSource";
    static bool read(json::Reader& r, ProjectTelemetryTrackSource& out);
    static bool read_tree(json::TreeReader& t, const json::Value& v, ProjectTelemetryTrackSource& out);
    static void write(json::Writer& w, const ProjectTelemetryTrackSource& v);
};

// The compact stored form of StoredTelemetryPoint, read into and written from the live point.
[[nodiscard]] const json::RecordSpec<telemetry::TelemetryPoint>& stored_point_spec();

// The `tracks` list. A large list is read one track per thread (track_list_read.h); the long
// lists of stored points in it are read and written in parts on several threads.
struct TrackListCodec {
    static bool read(json::Reader& r, std::vector<ProjectTelemetryTrack>& out);
    static bool read_tree(json::TreeReader& t, const json::Value& v, std::vector<ProjectTelemetryTrack>& out);
    static void write(json::Writer& w, const std::vector<ProjectTelemetryTrack>& v);
};

// "file", "strava", "embedded_video", "dji_mp4_metadata".
[[nodiscard]] std::string_view source_tag(const ProjectTelemetryTrackSource& s);

}  // namespace corvanta::project
