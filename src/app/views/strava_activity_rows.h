#pragma once
// The rows of the Strava panel's activity list: a marker, the name, and date, distance and moving
// time under it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "strava/activity_records.h"
#include "ui/element.h"

namespace corvanta::app::views::strava_panel {

// "12.4km", "820.0m", "0.1mi", "524.9ft".
[[nodiscard]] std::string activity_distance_text(double metres, bool imperial);
// "45min" (whole minutes, rounded down).
[[nodiscard]] std::string activity_time_text(std::uint32_t moving_seconds);

// One button per activity, in list order; the one being loaded is marked.
std::vector<ui::Element> activity_rows(std::span<const strava::ActivityResponse> activities,
                                       std::optional<std::uint64_t> loading_id, bool imperial);

}  // namespace corvanta::app::views::strava_panel
