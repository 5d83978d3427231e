#pragma once
// The texts of the time-in-zones widget: durations and the shares of the total.
#include <string>

#include "telemetry/profiles/zone_profile.h"

namespace corvanta::compositor::drawing {

// Whole seconds (halves away from zero, negatives as 0): "M:SS" below an hour, "H:MM:SS" from it.
// 3599.4 s reads "59:59", 3599.5 s "1:00:00".
[[nodiscard]] std::string format_duration_hms(float seconds);
// The sample's total time.
[[nodiscard]] std::string format_duration_hms(const telemetry::ZoneReading& sample);

// The share of the total a zone's seconds make (0 for every zone while the total is 0 or less).
[[nodiscard]] float zone_share(float zone_seconds, float total_seconds);
// "<1%" for a zone with time whose share is below 1 %, else the rounded percentage ("100%" for 0.995).
[[nodiscard]] std::string zone_share_text(float zone_seconds, float total_seconds);

}  // namespace corvanta::compositor::drawing
