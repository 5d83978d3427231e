#pragma once
// The range a dual-lens recording's lenses are coded in, told as the export's stitch tells it.
#include <filesystem>

namespace corvanta::video::mpv {

// True when the first lens stream (the first video stream that is not a cover picture) is coded in
// full range: tagged so, or in a full-range ("J") format. Video range when the file cannot tell.
[[nodiscard]] bool lenses_full_range(const std::filesystem::path& path);

}  // namespace corvanta::video::mpv
