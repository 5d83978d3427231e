#pragma once
// A check of an MP4/MOV file's boxes before FFmpeg (our probes, the export, the preview player)
// builds anything from them. FFmpeg applies a table wherever it finds one, at any depth and in
// any order, and allocates by the counts it declares (about 24 bytes of index for every sample):
// a few hundred bytes could otherwise declare tens of millions of samples.
//
// One walk of the whole box tree: every box FFmpeg reads into memory must lie inside its parent
// and the file; every table must hold the entries it declares; and the samples all tracks declare
// together (by their sizes, or by samples per chunk times chunks) must have at least one byte of
// the file each. Only a regular file is read: a pipe or a device is refused without waiting on it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace corvanta::video {

// The check on a whole file held in memory. Files that are not ISO media pass unchanged.
[[nodiscard]] Status check_sample_tables(std::span<const std::uint8_t> file);

// The same on a file by its path: its top-level box headers are read one by one, and only the
// boxes FFmpeg reads into memory are read whole (together at most kMaxCheckedBoxBytes). A path
// that is not a regular file is refused; one that cannot be opened passes (FFmpeg says why).
[[nodiscard]] Status check_sample_tables_of(const std::string& path);

// Metadata a file may hold: the largest movie boxes cameras write are a few megabytes.
inline constexpr std::uint64_t kMaxCheckedBoxBytes = 256ull << 20;
// A compressed movie box may inflate to this many times its packed size (at least 1 MiB).
inline constexpr std::uint64_t kMaxMovieInflation = 32;
// Top-level boxes of a file: a fragmented recording of ten hours holds about 72,000.
inline constexpr std::uint64_t kMaxTopLevelBoxes = 4'000'000;

// The refusal of a path that is not a regular file.
inline constexpr std::string_view kNotARegularFile =
    "The file is not a regular file (a pipe, a device or a folder): it cannot be read as a video";

}  // namespace corvanta::video
