#pragma once
// Usable frame rates: a rate from a probe or a project file that is not a positive finite number
// is replaced by 30 fps, with a warning.
#include <optional>
#include <string>
#include <string_view>

namespace corvanta::video::fps {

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

}  // namespace corvanta::video::fps
