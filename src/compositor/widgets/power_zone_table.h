#pragma once
// The seven power zones the power graph and the zone widgets colour by.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "compositor/drawing/geometry.h"
#include "telemetry/sparkline.h"

namespace corvanta::compositor::drawing::power_graph {

namespace zones {

struct PowerZone {
    std::uint8_t number;
    std::string_view name;
    Rgba colour;
};
// The seven zones by share of FTP; each lower bound belongs to its own zone.
inline constexpr std::array<PowerZone, 7> POWER_ZONES{{
    {1, "Recovery", {0.6f, 0.6f, 0.6f, 1.0f}},
    {2, "Endurance", {0.2f, 0.6f, 0.95f, 1.0f}},
    {3, "Tempo", {0.2f, 0.8f, 0.4f, 1.0f}},
    {4, "Threshold", {0.95f, 0.85f, 0.2f, 1.0f}},
    {5, "VO2max", {1.0f, 0.5f, 0.15f, 1.0f}},
    {6, "Anaerobic", {1.0f, 0.25f, 0.25f, 1.0f}},
    {7, "Sprint", {0.75f, 0.2f, 0.85f, 1.0f}},
}};

// Index 0..6 into POWER_ZONES.
[[nodiscard]] std::size_t zone_for_percent(float percent);
// The zone of a power at an FTP (not 0).
[[nodiscard]] const PowerZone& zone_of(double watts, std::uint16_t ftp);
// The series' FTP when zones colour the graph (present and not 0).
[[nodiscard]] std::optional<std::uint16_t> ftp_of(const telemetry::PowerSparkline& series);

}  // namespace zones

}  // namespace corvanta::compositor::drawing::power_graph
