#pragma once
// Full-resolution recordings (VID_..._00_....insv) and their previews (LRV_..._01_....lrv).
#include <filesystem>
#include <optional>
#include <string>

namespace panoweld::insv {

// The paired preview or full-resolution file, when it exists beside the given one.
std::optional<std::filesystem::path> paired_file(const std::filesystem::path& path);
// The 15-character date-time key of a VID_/LRV_ name ("20240101_120000").
std::optional<std::string> recording_key(const std::filesystem::path& path);
// Equal paths, or two names with the same recording key (folders are not compared).
bool same_recording(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace panoweld::insv
