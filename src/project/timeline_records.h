#pragma once
// The timeline section of a project file: clips in timeline order, clip groups, the active
// clip, the saved position and the In/Out trim.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/json/record.h"
#include "project/camera_shot.h"

namespace corvanta::project {

struct VideoTrim {
    double in_point = 0.0;   // timeline seconds
    double out_point = 0.0;  // timeline seconds
    bool operator==(const VideoTrim&) const = default;
};

struct ProjectClip {
    std::uint64_t id = 0;  // ClipId
    // The video; relative to the project's folder in the file when it lies under it.
    std::filesystem::path path;
    std::string filename;
    std::pair<std::uint32_t, std::uint32_t> resolution{0, 0};  // width, height
    double fps = 0.0;
    double duration = 0.0;        // seconds on the timeline
    double timeline_start = 0.0;  // seconds
    double gap_before = 0.0;      // seconds
    bool flip_horizontal = false;
    bool flip_vertical = false;
    std::int32_t rotation = 0;
    std::optional<double> telemetry_sync_time;
    std::optional<std::string> telemetry_sync_track_id;
    bool is_hdr = false;
    std::optional<double> gps_latitude;
    std::optional<double> gps_longitude;
    std::optional<std::string> recording_time_utc;  // kept as text
    std::optional<bool> has_embedded_gps;           // absent until determined
    std::optional<double> source_in;
    std::optional<double> source_out;
    std::optional<ProjectReframe> reframe;
    bool operator==(const ProjectClip&) const = default;
};

struct ProjectClipGroup {
    std::uint64_t id = 0;
    std::string name;
    std::optional<std::string> color;  // "#4DB3F2"; not checked
    double telemetry_offset_seconds = 0.0;
    std::vector<std::uint64_t> clip_ids;
    bool operator==(const ProjectClipGroup&) const = default;
};

struct ProjectTimeline {
    std::vector<ProjectClip> clips;
    std::vector<ProjectClipGroup> groups;
    std::optional<std::uint64_t> active_clip_id;
    double last_position = 0.0;
    std::optional<VideoTrim> video_trim;
    bool operator==(const ProjectTimeline&) const = default;
};

const json::RecordSpec<VideoTrim>& record_spec(const VideoTrim*);
const json::RecordSpec<ProjectClip>& record_spec(const ProjectClip*);
const json::RecordSpec<ProjectClipGroup>& record_spec(const ProjectClipGroup*);
const json::RecordSpec<ProjectTimeline>& record_spec(const ProjectTimeline*);

}  // namespace corvanta::project
