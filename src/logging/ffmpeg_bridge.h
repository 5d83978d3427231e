#pragma once
// Routes FFmpeg's own diagnostics into the log as warnings with target `ffmpeg`.
#include <cstdarg>
#include <string_view>

namespace corvanta::logging {

// Sets FFmpeg's log level to warning, asks it to print levels, installs the callback and logs
// "FFmpeg log bridge installed".
void install_ffmpeg_log_bridge();

// FFmpeg's log callback. Messages above level 24 are dropped before anything is formatted.
void ffmpeg_log_callback(void* context, int level, const char* format, va_list args);

// The part after formatting: trims the text and logs it (exposed for tests).
void forward_ffmpeg_message(int level, std::string_view formatted);

}  // namespace corvanta::logging
