#pragma once
// Decoders for the video streams of a recording whose lenses are stored as separate streams.
#include <memory>
#include <span>
#include <vector>

#include "core/result.h"

struct AVCodecContext;
struct AVFormatContext;

namespace corvanta::video::insv_frames {

struct DecoderCloser {
    void operator()(AVCodecContext* ctx) const noexcept;
};
using StreamDecoder = std::unique_ptr<AVCodecContext, DecoderCloser>;

// One opened decoder per requested stream, in order. The first failure ends the step with
// "missing stream" or "decoder: " and FFmpeg's text; decoders opened before it are released.
[[nodiscard]] Result<std::vector<StreamDecoder>> open_stream_decoders(std::span<const int> stream_indices,
                                                                      const AVFormatContext& input);

}  // namespace corvanta::video::insv_frames
