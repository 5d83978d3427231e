#pragma once
// Start-up diagnostics of the video stack: the application version, the host, the FFmpeg library
// versions and the files of the FFmpeg and libmpv libraries in use.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace corvanta::video_diagnostics {

// Logs, at info with target corvanta::video_diagnostics: "video subsystem diagnostics starting",
// "host system", "ffmpeg versions", "ffmpeg loaded from", "libmpv loaded from".
void log_startup_diagnostics();

// A library version word as major.minor.micro (bits 16 and up, 8..15, 0..7).
std::string format_version_word(std::uint32_t word);

// The full path of the first candidate library that is already loaded and exports `symbol`;
// nothing is loaded for the purpose.
std::optional<std::string> module_path_of_symbol(std::string_view symbol, std::span<const std::string_view> candidates);

}  // namespace corvanta::video_diagnostics
