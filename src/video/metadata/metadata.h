#pragma once
// When and where a video was recorded, from its container's metadata.
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::video::metadata {

struct VideoMetadata {
    std::optional<std::pair<double, double>> location;  // latitude, longitude in degrees
    std::optional<telemetry::UtcTime> creation_time;
};

// Both fields absent when the file cannot be opened. Never fails.
[[nodiscard]] VideoMetadata extract_video_metadata(const std::string& path);

// RFC 3339, "%Y-%m-%dT%H:%M:%S%z", or the two zone-less forms (taken as UTC, not shifted).
[[nodiscard]] std::optional<telemetry::UtcTime> parse_creation_time(std::string_view text);

// Decimal-degree ISO 6709 ("+37.3349-122.0090+030.000/"); altitude ignored.
[[nodiscard]] std::optional<std::pair<double, double>> parse_iso6709(std::string_view text);

// One selected video with the creation time the file records.
struct DatedVideoFile {
    std::optional<telemetry::UtcTime> creation_time;
    std::filesystem::path path;
};

// One entry per path, in the order given; unopenable files get no time.
[[nodiscard]] std::vector<DatedVideoFile> probe_creation_times(std::vector<std::filesystem::path> paths);

// The import order: dated files first by time, then equal times and undated files by the bytes of
// their file names (a path without one first). Stable.
void sort_by_creation_time(std::vector<DatedVideoFile>& files);

}  // namespace corvanta::video::metadata
