#pragma once
// Activity names found in files and online activities, turned into a SportType.
#include <optional>
#include <string_view>

#include "telemetry/sport_type.h"

namespace corvanta::telemetry {

// FIT sport names ("cycling", "trail_running" ...). Empty: absent; unknown: Other.
[[nodiscard]] std::optional<SportType> sport_from_fit_sport(std::string_view name);
// GPX track types ("Ride", "run", "1" ...). Unknown or empty: absent.
[[nodiscard]] std::optional<SportType> sport_from_gpx_type(std::string_view type);
// Online activity types by keyword ("VirtualRide", "TrailRun" ...). Empty: absent; no keyword: Other.
[[nodiscard]] std::optional<SportType> sport_from_activity_type(std::string_view type);

// Variant name for log lines ("Cycling"), "none" when absent.
[[nodiscard]] std::string_view sport_log_name(std::optional<SportType> sport);

}  // namespace corvanta::telemetry
