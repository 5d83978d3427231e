#pragma once
// Reading the small files next to a recording: regular files only, with a size cap, never
// following a fifo or a device.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace panoweld::insv {

// The file's bytes; fails on a file that is not regular or is larger than `cap` bytes.
corvanta::Result<std::string> read_small_file(const std::filesystem::path& path, std::size_t cap);

// Calls `line` for each line (without "\n"; the last line needs no line end), reading in blocks.
// A line callback that returns an error stops the reading with it.
corvanta::Status for_each_line(const std::filesystem::path& path, const std::function<corvanta::Status(std::string_view)>& line);

// Open for reading as a regular file: the descriptor, or the error "open <path>: <reason>".
corvanta::Result<int> open_regular(const std::filesystem::path& path);

}  // namespace panoweld::insv
