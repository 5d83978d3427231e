#pragma once
// What a project saves of its overlays besides the Kelvo lists: the layout, the layout-wide styles
// (the colours as the "#RRGGBB" texts a save writes), the output aspect, the units and the
// rider's and the race's settings. The editor's document holds it; the preview canvas draws a
// copy it takes after every change.
#include <cstdint>
#include <optional>

#include "compositor/layout/overlay_layout.h"
#include "compositor/style_records/overlay_styles.h"

namespace corvanta::compositor::layout {

struct OverlaySettings {
    OverlayLayout layout;
    style::OverlayStyles styles;
    // Output aspect: 0 as recorded, 1 16:9, 2 9:16, 3 1:1, 4 4:5.
    std::uint8_t aspect_ratio = 0;
    std::uint8_t unit_system = 1;  // 0 metric, 1 imperial
    std::optional<std::uint16_t> ftp;
    std::optional<std::uint16_t> cp;
    std::optional<std::uint32_t> w_prime;
    std::optional<std::uint8_t> max_hr;
    std::optional<std::uint8_t> max_hr_source;  // 0 Strava, 1 FitFile, 2 Manual
    std::optional<std::int8_t> max_hr_offset;
    std::optional<float> rider_weight_kg;
    std::optional<std::uint32_t> target_finish_seconds;
    std::optional<double> target_distance_m;

    bool operator==(const OverlaySettings&) const = default;
};

// The maximum heart rate the zones, the readout colours and the series count against, whichever
// way the maximum came (typed, a FIT file, Strava, the preferences): the maximum plus its offset
// (none counts 0), kept to 100..230 bpm; none when no maximum is known.
[[nodiscard]] constexpr std::optional<std::uint8_t> effective_max_hr(std::optional<std::uint8_t> max_hr,
                                                                     std::optional<std::int8_t> offset) {
    if (!max_hr) return std::nullopt;
    const int v = static_cast<int>(*max_hr) + static_cast<int>(offset.value_or(0));
    return static_cast<std::uint8_t>(v < 100 ? 100 : v > 230 ? 230 : v);
}
[[nodiscard]] constexpr std::optional<std::uint8_t> effective_max_hr(const OverlaySettings& s) {
    return effective_max_hr(s.max_hr, s.max_hr_offset);
}

}  // namespace corvanta::compositor::layout
