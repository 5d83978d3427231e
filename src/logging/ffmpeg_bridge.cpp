#include "logging/ffmpeg_bridge.h"

#include <array>

extern "C" {
#include <libavutil/log.h>
}

#include "core/library_errors.h"
#include "core/log.h"
#include "logging/utf8.h"

namespace corvanta::logging {
namespace {
constexpr int kMaxForwardedLevel = 24;  // AV_LOG_WARNING
constexpr std::string_view kLpcmError = "Tag lpcm incompatible with output codec id";

std::string_view trim(std::string_view s) {
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

void forward_ffmpeg_message(int level, std::string_view formatted) {
    const std::string text = to_valid_utf8(trim(formatted));
    if (text.empty()) return;
    if (level <= 16 && text.find(kLpcmError) != std::string::npos) {
        log::event(log::Level::Warn, "ffmpeg", text, {{"ffmpeg_level", level}, {"recovered_by", "aac_reencode_fallback"}});
        return;
    }
    log::event(log::Level::Warn, "ffmpeg", text, {{"ffmpeg_level", level}});
}

void ffmpeg_log_callback(void* context, int level, const char* format, va_list args) {
    if (level > kMaxForwardedLevel || format == nullptr) return;
    std::array<char, 1024> line{};
    // FFmpeg keeps print_prefix between calls to join continuation lines; we want the prefix on
    // every message, so each call starts with its own flag set.
    int print_prefix = 1;
    va_list copy;
    va_copy(copy, args);
    const int n = av_log_format_line2(context, level, format, copy, line.data(), static_cast<int>(line.size()), &print_prefix);
    va_end(copy);
    if (n < 0) return;
    line.back() = '\0';
    forward_ffmpeg_message(level, std::string_view(line.data()));
}

void install_ffmpeg_log_bridge() {
    av_log_set_level(kMaxForwardedLevel);
    av_log_set_flags(AV_LOG_PRINT_LEVEL);
    av_log_set_callback(&ffmpeg_log_callback);
    // Whoever takes FFmpeg's log (the players do, to count its decoders' errors) hands it on here.
    library_errors::set_program_log_callback(&ffmpeg_log_callback);
    log::info("corvanta", "FFmpeg log bridge installed");
}

}  // namespace corvanta::logging
