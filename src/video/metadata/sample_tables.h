#pragma once
// A check of an MP4/MOV file's declared sample counts before FFmpeg builds its index from them
// (about 24 bytes for every declared sample): a table must fit in its box, and every declared
// sample must have at least one byte of the file to be in (its stated size, when all samples
// share one). A few hundred bytes can otherwise declare tens of millions of samples.
#include <cstdint>
#include <span>
#include <string>

#include "core/result.h"

namespace corvanta::video {

// The whole check on a file's bytes read so far: `head` is its start (at least the moov box when
// there is one), `file_bytes` its full size. Files that are not ISO media pass unchanged.
[[nodiscard]] Status check_sample_tables(std::span<const std::uint8_t> head, std::uint64_t file_bytes);

// The same on a file: reads its top-level boxes and the moov and moof boxes (each at most
// kMaxCheckedBoxBytes; a larger one is refused).
[[nodiscard]] Status check_sample_tables_of(const std::string& path);

inline constexpr std::uint64_t kMaxCheckedBoxBytes = 256ull << 20;

}  // namespace corvanta::video
