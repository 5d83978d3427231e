#pragma once
// The drift correction of one telemetry track: marks at the playhead, the shift at the end mark,
// the resulting clock speed and the warnings about implausible settings.
#include <optional>
#include <string>
#include <string_view>

#include "telemetry/track_manager.h"
#include "ui/element.h"

namespace corvanta::app::views::inspector {

// (span + adjustment) / span in percent; 100 when the end mark is not after the start mark.
[[nodiscard]] double telemetry_speed_percent(const telemetry::TelemetryDriftCorrection& drift);
// The one warning shown for a correction, if any.
[[nodiscard]] std::optional<std::string_view> drift_warning(const telemetry::TelemetryDriftCorrection& drift);
// "+0.0s", "+1.3s", "-0.4s".
[[nodiscard]] std::string format_drift_adjustment(double seconds);

// The content of the DRIFT CORRECTION section for the entry.
ui::Element drift_section(const telemetry::TelemetryTrackEntry& entry);

}  // namespace corvanta::app::views::inspector
