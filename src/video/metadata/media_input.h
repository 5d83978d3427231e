#pragma once
// Opening a user's media file for probing: local files only, so a playlist or concat list named
// like a video cannot make FFmpeg open other files or the network.
#include <memory>
#include <string>

#include "core/result.h"

struct AVFormatContext;

namespace corvanta::video {

struct MediaInputCloser {
    void operator()(AVFormatContext* ctx) const noexcept;
};
using MediaInput = std::unique_ptr<AVFormatContext, MediaInputCloser>;

// avformat_open_input (protocol_whitelist "file") and avformat_find_stream_info; FFmpeg's error text.
[[nodiscard]] Result<MediaInput> open_media_input(const std::string& path);

// Reads packets until end of file; gives up after this many consecutive failed reads.
inline constexpr int kMaxConsecutiveReadErrors = 100;

}  // namespace corvanta::video
