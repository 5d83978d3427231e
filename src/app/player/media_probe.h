#pragma once
// FFmpeg probes of a picked video file, run on the UI thread during an import. Every probe opens
// the file with the local-file protocol only.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "app/player/video_player.h"
#include "core/result.h"

namespace corvanta::app::player {

// Display rotation in clockwise degrees: the stream's display matrix when present (stream side
// data, else that of the first decoded frame), else the "rotate" tag as written, else 0.
[[nodiscard]] std::int32_t detect_video_transform(const std::filesystem::path& path);

// The "rotate" tag: optional sign and ASCII digits only, anything else (or an overflow) is 0.
[[nodiscard]] std::int32_t parse_rotate_tag(std::string_view text);
// Clockwise rotation snapped to 0/90/180/270 from a 3x3 display matrix (row order).
[[nodiscard]] std::int32_t rotation_from_display_matrix(std::span<const std::int32_t, 9> matrix);

struct ClipProbe {
    double duration = 0;
    std::uint32_t width = 0, height = 0;
    double fps = 0;
};
// True when the best video stream's transfer is PQ (SMPTE ST 2084) or HLG (ARIB STD-B67); any
// failure is false.
[[nodiscard]] bool probe_is_hdr(const std::filesystem::path& path);

// Duration, display size and frame rate of the best video stream.
[[nodiscard]] Result<ClipProbe> probe_clip(const std::filesystem::path& path);

// The media time of the best video stream's last frame whose bytes the file holds, from the
// container's index; nothing when the container keeps no index or the file holds every frame.
// A recording cut short keeps the index of its whole length.
[[nodiscard]] std::optional<double> readable_media_end(const std::filesystem::path& path);

}  // namespace corvanta::app::player
