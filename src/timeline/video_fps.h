#pragma once
// Usable frame rates: a rate from a probe or a project file that is not a positive finite number
// is replaced by 30 fps, with a warning.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::timeline::fps {

inline constexpr double fallback_fps = 30.0;

struct FpsChoice {
    std::optional<double> raw;  // the rate that was examined
    std::string source;         // the caller's label, or "fallback_default"
    double fps = fallback_fps;  // the rate to use
    bool sanitized = false;     // the fallback replaced the examined rate

    friend bool operator==(const FpsChoice&, const FpsChoice&) = default;
};

// Finite and greater than the double epsilon.
bool is_valid_fps(double rate) noexcept;

FpsChoice valid_fps_or_fallback(double rate, std::string_view source_label);

// A stream's frame rate as its container states it.
struct StreamRate {
    std::int32_t num = 0, den = 0;
};

// The stream's average rate when usable ("ffmpeg_avg_frame_rate"), else its real base rate
// ("ffmpeg_r_frame_rate"), else 30 fps with a warning ("fallback_default", no raw rate).
FpsChoice fps_from_stream_rates(std::optional<StreamRate> average, std::optional<StreamRate> real_base);

}  // namespace corvanta::timeline::fps
