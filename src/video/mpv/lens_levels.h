#pragma once
// What a dual-lens recording's lenses are: the range they are coded in, told as the export's
// stitch tells it, and whether there are two of them.
#include <filesystem>
#include <optional>
#include <string>

namespace corvanta::video::mpv {

// True when the first lens stream (the first video stream that is not a cover picture) is coded in
// full range: tagged so, or in a full-range ("J") format. Video range when the file cannot tell.
[[nodiscard]] bool lenses_full_range(const std::filesystem::path& path);

// Why a dual-lens recording cannot be shown: it does not hold two lens streams (the video streams
// that are not cover pictures). None when it does, or when the file cannot be read at all (the
// player then says why).
[[nodiscard]] std::optional<std::string> lens_streams_problem(const std::filesystem::path& path);

}  // namespace corvanta::video::mpv
