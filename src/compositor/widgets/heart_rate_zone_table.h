#pragma once
// The five heart-rate zones the heart-rate graph and the zone widgets share.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "compositor/drawing/geometry.h"
#include "telemetry/sparkline.h"

namespace corvanta::compositor::drawing::hr_graph {

struct HeartRateZone {
    std::uint8_t number;
    std::string_view name;
    Rgba colour;
};
// By share of the maximum heart rate: below 60, 70, 80, 90 %, then 90 % and above.
inline constexpr std::array<HeartRateZone, 5> HEART_RATE_ZONES{{
    {1, "Recovery", {0.45f, 0.55f, 0.70f, 1.0f}},
    {2, "Endurance", {0.20f, 0.50f, 0.95f, 1.0f}},
    {3, "Tempo", {0.20f, 0.80f, 0.40f, 1.0f}},
    {4, "Threshold", {0.95f, 0.70f, 0.15f, 1.0f}},
    {5, "VO2max", {1.00f, 0.25f, 0.25f, 1.0f}},
}};
// Index 0..4 of a share of the maximum heart rate in percent.
[[nodiscard]] std::size_t zone_for_share(float share);
// The zone of a heart rate at a maximum (not 0), and the share in percent.
[[nodiscard]] const HeartRateZone& zone_of(double bpm, std::uint8_t max_hr);
[[nodiscard]] double share_of(double bpm, std::uint8_t max_hr);
// The series' maximum heart rate when zones colour the graph (present and not 0).
[[nodiscard]] std::optional<std::uint8_t> max_hr_of(const telemetry::HeartRateSparkline& series);

}  // namespace corvanta::compositor::drawing::hr_graph
