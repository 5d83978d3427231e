#pragma once
// What analytics and failure reports may say about a video file: coarse size bucket, extension,
// container, codec, resolution and frame rate. Never its name, path or exact size.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/json/value.h"
#include "core/result.h"
#include "timeline/video_fps.h"

namespace corvanta::app {

// The preview pipeline's word in events and reports, and the platform.
inline constexpr std::string_view kVideoPipeline = "linux_mpv";
inline constexpr std::string_view kAnalyticsPlatform = "linux";

// Where the frame rate came from and the rate to use (30 when the stream states none).
using FpsSelection = timeline::fps::FpsChoice;

struct VideoProbe {
    std::optional<double> duration_seconds;
    FpsSelection fps;
    std::optional<std::string> container;
    std::optional<std::string> codec;
    std::optional<std::string> ffmpeg_avg_frame_rate;
    std::optional<std::string> ffmpeg_r_frame_rate;
    std::optional<std::pair<std::uint32_t, std::uint32_t>> resolution;
};

struct VideoImportContext {
    std::optional<VideoProbe> probe;
    std::optional<std::string> extension;
    std::optional<std::string> metadata_error;
    std::string file_size_bucket;
    std::string import_branch;
    std::string platform;
    bool is_first_clip = false;
    std::optional<bool> icloud_offloaded;
    std::optional<bool> quarantine_removed;
};

// ASCII letters and digits only, at most 16, lower-cased.
[[nodiscard]] std::string analytics_extension(std::string_view text);
// The cleaned extension of the file name, none without one (".hidden", "..", no dot).
[[nodiscard]] std::optional<std::string> analytics_extension_of(const std::filesystem::path& path);
// "unknown" when unreadable, "0", "1-10MB" ... "5GB+".
[[nodiscard]] std::string file_size_bucket(std::optional<std::uint64_t> size);
[[nodiscard]] std::string file_size_bucket_of(const std::filesystem::path& path);
// "24" (24 or 25 fps), "30", "60" or "other", from the rounded rate.
[[nodiscard]] std::string fps_bucket(double fps);
// "no_video_stream", "open_failed", "ffmpeg_init_failed" or "unknown".
[[nodiscard]] std::string metadata_error_kind(std::string_view error);

[[nodiscard]] VideoImportContext video_file_analytics_base(const std::filesystem::path& path, bool first_clip,
                                                           std::string import_branch);
// Opens the file once and a decoder, decodes nothing.
[[nodiscard]] Result<VideoProbe> probe_video_for_analytics(const std::filesystem::path& path);
[[nodiscard]] json::Value video_import_failure_properties(const VideoImportContext& context, std::string_view failure);
[[nodiscard]] json::Value video_file_analytics_properties(const std::filesystem::path& path);

}  // namespace corvanta::app
