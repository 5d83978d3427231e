#pragma once
// Opening media files for reading. Only local files: FFmpeg may follow no other protocol, so a
// playlist disguised as a video cannot make it open network addresses or other files.
#include <filesystem>

#include "core/result.h"
#include "export/ffmpeg/av_ptr.h"

namespace corvanta::export_::av {

// avformat_open_input with protocol_whitelist "file", then avformat_find_stream_info.
// The error text is FFmpeg's description.
Result<InputPtr> open_input_file(const std::filesystem::path& path);

// Upper-case codec identifier name without its prefix ("AAC", "PCM_S16LE").
std::string codec_id_name(int codec_id);

}  // namespace corvanta::export_::av
