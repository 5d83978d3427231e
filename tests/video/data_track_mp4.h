#pragma once
// MP4 files with a timed data track of hand-built packets, written with libavformat.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace corvanta::test {

struct DataTrack {
    std::string tag;  // four characters, e.g. "gpmd"
    std::optional<std::string> handler_name;
    std::vector<std::vector<std::uint8_t>> packets;  // one per second
    std::uint32_t tag_value = 0;                     // used instead of `tag` when non-zero
    std::vector<int> durations_ms{};                 // per packet; missing entries last 1000 ms
};

// Writes `tracks` (and nothing else) into `path`; `format` "mp4" or "mov". Every track carries the
// first track's tag; an "encoder" entry replaces the muxer's own name, cut to its length. Empty
// text on success, else what failed.
std::string write_data_tracks(const std::filesystem::path& path, const std::vector<DataTrack>& tracks,
                              const std::string& format = "mov",
                              const std::vector<std::pair<std::string, std::string>>& metadata = {});

}  // namespace corvanta::test
