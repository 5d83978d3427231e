#pragma once
// A short H.264 + AAC clip of a generated picture with a steady tone, made by the ffmpeg program.
#include <filesystem>
#include <fmt/format.h>
#include <string>
#include <vector>

namespace corvanta::testing {

// The ffmpeg command writing `seconds` of the lavfi picture `source` ("testsrc2=...",
// "color=...") over a 440 Hz tone at `sample_rate` to `out`, cut where the shorter stream ends.
inline std::vector<std::string> tone_clip_command(const std::string& source, double seconds, const std::filesystem::path& out,
                                                  int sample_rate = 48000) {
    return {"ffmpeg",    "-v",
            "error",     "-y",
            "-f",        "lavfi",
            "-i",        source,
            "-f",        "lavfi",
            "-i",        fmt::format("sine=frequency=440:sample_rate={}", sample_rate),
            "-t",        fmt::format("{}", seconds),
            "-c:v",      "libx264",
            "-preset",   "ultrafast",
            "-pix_fmt",  "yuv420p",
            "-c:a",      "aac",
            "-shortest", out.string()};
}

}  // namespace corvanta::testing
