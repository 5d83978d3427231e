/*
 * Works out a recording's partner file and its date-time key from file names alone; the disk is
 * asked only whether the derived partner exists. Names that are not UTF-8 or do not fit the
 * pattern give no result, not an error.
 */
#include "panoweld/insv/pairing.h"

#include <string_view>

#include "core/text_helpers.h"

namespace panoweld::insv {

namespace fs = std::filesystem;

namespace {
bool valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = corvanta::utf8_sequence_length(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::optional<std::string> candidate(const std::string& name, std::string_view prefix, std::string_view ext,
                                     std::string_view from, std::string_view to, std::string_view new_prefix,
                                     std::string_view new_ext) {
    // The size test keeps the length computed below from wrapping if prefix and extension overlap.
    if (!name.starts_with(prefix) || !name.ends_with(ext) || name.size() < prefix.size() + ext.size()) return std::nullopt;
    std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - ext.size());
    // Replaces the first marker only: VID_20240101_120000_00_001.insv becomes
    // LRV_20240101_120000_01_001.lrv. A name without the marker keeps its middle unchanged.
    if (auto at = middle.find(from); at != std::string::npos) middle.replace(at, from.size(), to);
    return std::string(new_prefix) + middle + std::string(new_ext);
}
}  // namespace

std::optional<fs::path> paired_file(const fs::path& path) {
    const std::string name = path.filename().string();
    if (name.size() <= 3 || !valid_utf8(name)) return std::nullopt;
    std::optional<std::string> other;
    if (name.starts_with("VID_"))
        other = candidate(name, "VID_", ".insv", "_00_", "_01_", "LRV_", ".lrv");
    else if (name.starts_with("LRV_"))
        other = candidate(name, "LRV_", ".lrv", "_01_", "_00_", "VID_", ".insv");
    if (!other) return std::nullopt;
    fs::path result = path.parent_path() / *other;
    std::error_code ec;
    // With an error code the query does not throw; a failed one counts as no partner.
    if (!fs::is_regular_file(result, ec)) return std::nullopt;
    return result;
}

std::optional<std::string> recording_key(const fs::path& path) {
    const std::string name = path.filename().string();
    // 19 is the 4-character prefix plus the 15-character key.
    if (!valid_utf8(name) || name.size() < 19) return std::nullopt;
    if (!name.starts_with("VID_") && !name.starts_with("LRV_")) return std::nullopt;
    const std::string key = name.substr(4, 15);
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Checks the form, eight digits, "_", six digits, but not the calendar: 99999999_999999
    // passes.
    for (std::size_t i = 0; i < 15; ++i) {
        const bool ok = i == 8 ? key[i] == '_' : digit(key[i]);
        if (!ok) return std::nullopt;
    }
    return key;
}

bool same_recording(const fs::path& a, const fs::path& b) {
    // Comes first so that a path without a key still matches itself.
    if (a == b) return true;
    auto ka = recording_key(a);
    auto kb = recording_key(b);
    return ka && kb && *ka == *kb;
}

}  // namespace panoweld::insv
