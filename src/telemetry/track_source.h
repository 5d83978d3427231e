#pragma once
// Where a managed track came from. Paths are kept as text, the way the project file holds them.
#include <cstdint>
#include <string>
#include <variant>

namespace corvanta::telemetry {

struct ProjectTelemetryTrackSource {
    struct File {
        std::string path;
        std::string format;  // "gpx", "fit", "csv", "vbo", "srt", "xlsx"
        bool operator==(const File&) const = default;
    };
    struct Strava {
        std::int64_t activity_id = 0;
        std::string activity_name;
        bool operator==(const Strava&) const = default;
    };
    struct EmbeddedVideo {
        std::string path;    // the video file
        std::string format;  // "gopro_gpmf", "dji_srt", "unknown"
        bool operator==(const EmbeddedVideo&) const = default;
    };
    struct DjiMp4Metadata {
        std::string path;  // the video file
        bool operator==(const DjiMp4Metadata&) const = default;
    };

    std::variant<File, Strava, EmbeddedVideo, DjiMp4Metadata> kind;

    // Name shown for a track from this source: the file name, the video's file name or the
    // activity name, with "Unknown file", "Unknown video" and "Strava Activity" as fallbacks.
    [[nodiscard]] std::string display_name() const;

    bool operator==(const ProjectTelemetryTrackSource&) const = default;
};

// Last component of a text path ("a/b/c.gpx" -> "c.gpx"; trailing separators and "." ignored);
// empty when there is none (an empty path, "/", or a path ending in "..").
[[nodiscard]] std::string last_path_component(const std::string& path);

}  // namespace corvanta::telemetry
