#pragma once
// What FFmpeg sees in a file the user opens (container, streams, codecs, rates, colour), logged
// before the import goes on, so that a clip that misbehaves can be told apart in the logs.
#include <filesystem>
#include <optional>
#include <string>

namespace corvanta::video_diagnostics {

// Logs with target corvanta::video_diagnostics: "file fingerprint: container", then one event per
// stream; a warning when FFmpeg cannot open the file or a video stream's decoder. Never fails.
void log_file_fingerprint(const std::filesystem::path& path);

// The final component as text ("<unknown>" when there is none or it is not UTF-8).
[[nodiscard]] std::string fingerprint_file_name(const std::filesystem::path& path);
// After the last dot, ASCII lower-cased; empty without a dot, for a name whose only dot starts
// it, or for a name that is not UTF-8.
[[nodiscard]] std::string fingerprint_extension(const std::filesystem::path& path);

}  // namespace corvanta::video_diagnostics
