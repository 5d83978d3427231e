#pragma once
// Which FFmpeg video encoders an export tries, in order, and how each is fed. Hardware encoders
// come first; on this platform the software encoders (libx264, libx265) take the last-resort slot.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_job.h"

namespace corvanta::export_::service {

using EncoderList = std::vector<std::string>;

// The base table by format and the user's hardware-encoder switch.
[[nodiscard]] EncoderList base_encoder_candidates(ExportFormat format, bool hardware_acceleration);

// The HDR list (10-bit HEVC), whatever the format.
[[nodiscard]] EncoderList hdr_encoder_candidates();

// Keeps the names this FFmpeg build knows, in order; none known gives the whole list back.
[[nodiscard]] EncoderList filter_available_encoders(const EncoderList& names);

// True for an SDR H.264 export on an adapter named exactly "Intel(R) HD Graphics 5500"
// (white space normalised, ASCII case ignored).
[[nodiscard]] bool is_intel_hd_5500_adapter(const ExportJob& job, const std::optional<std::string>& adapter_name);

// The filtered list of an SDR export (the Intel rule gives the software H.264 encoder alone).
[[nodiscard]] EncoderList encoder_candidates(const ExportJob& job, const std::optional<std::string>& adapter_name);

// The list the job hands to the cascade (HDR list or encoder_candidates), logged.
[[nodiscard]] EncoderList job_encoder_candidates(const ExportJob& job, std::uint32_t output_width, std::uint32_t output_height,
                                                 double source_fps);

enum class EncoderPixelFormat : std::uint8_t { Yuv420p, Nv12, Yuv422p10le };

// Input pixel format of an SDR export with that encoder.
[[nodiscard]] EncoderPixelFormat encoder_pixel_format(std::string_view encoder_name, bool nv12_mitigation);

struct H264ProfileLevel {
    std::string_view profile;  // "main" or "high"
    std::string_view level;    // "3.1" ... "6.2"
    bool operator==(const H264ProfileLevel&) const = default;
};

// Smallest level (of 3.1, 3.2, 4.0, 4.2, 5.0 ... 6.2) whose frame-size and macroblock-rate
// limits hold; "high" from 1920 pixels on the longer side.
[[nodiscard]] H264ProfileLevel h264_level_for(std::uint32_t width, std::uint32_t height, double fps);

// Split at Unicode white space, rejoin with single spaces, lower-case ASCII letters.
[[nodiscard]] std::string normalize_adapter_name(std::string_view name);

}  // namespace corvanta::export_::service
