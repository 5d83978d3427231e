#pragma once
// Test clips generated once per test process with the ffmpeg command-line tool (testsrc2 + sine).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace corvanta::test {

// A folder of its own for this process, removed at exit.
const std::filesystem::path& scratch_dir();

// Runs ffmpeg with the arguments (no shell); true on success.
bool run_ffmpeg(const std::vector<std::string>& args);

// An H.264 + AAC MP4 of `seconds` at width x height, 30 fps; cached by its parameters.
std::filesystem::path generated_clip(int width, int height, double seconds);

// FFmpeg's own decode of the frame at `seconds`, BT.709 limited to full range, as B, G, R, A bytes.
std::vector<std::uint8_t> ffmpeg_frame_bgra(const std::filesystem::path& clip, double seconds);

// Mean absolute difference over the B, G, R bytes of two same-sized BGRA frames.
double mean_abs_diff_bgr(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

}  // namespace corvanta::test
