#pragma once
// Still pictures of both lenses of a dual-stream 360 recording taken at the same instant,
// scaled to a square RGB image. Every call opens the file afresh and keeps nothing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/result.h"

struct AVFormatContext;

namespace corvanta::video::insv_frames {

// RGB24, size x size, rows packed, top row first.
struct LensImage {
    std::uint32_t size = 0;
    std::vector<std::uint8_t> rgb;
};
struct LensFramePair {
    LensImage lens0, lens1;
};

// Pairs spread over the middle 80 % of the recording; possibly fewer than asked.
Result<std::vector<LensFramePair>> sample_frame_pairs(const std::filesystem::path& path, std::size_t count, std::uint32_t size);
Result<LensFramePair> frame_pair_at(const std::filesystem::path& path, double seconds, std::uint32_t size);
// Decodes from the input's position (a key frame at or before `seconds`) to the pair of frames with
// the same timestamp shown at `seconds`: the last one starting at or before it, else the first after.
Result<std::optional<LensFramePair>> decode_pair_near(AVFormatContext& input, int lens0_stream, int lens1_stream, double seconds,
                                                      std::uint32_t size);

// The recording times sample_frame_pairs visits for a duration D.
std::vector<double> sample_times(double duration, std::size_t count);

}  // namespace corvanta::video::insv_frames
