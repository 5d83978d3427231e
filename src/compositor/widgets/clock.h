#pragma once
// The time-of-day clock: the local wall-clock time of the shown sample in four looks of its own,
// the other styles through the minimal look or the metric readout.
#include <chrono>
#include <optional>
#include <string>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "compositor/style/style_enums.h"
#include "compositor/widgets/metric_looks.h"
#include "telemetry/point.h"

namespace corvanta::compositor::drawing {

// UTC offset of a time zone at an instant (standard or daylight time as of that date).
using UtcOffsetFn = std::chrono::seconds (*)(telemetry::UtcTime);
// The system time zone's offset (what the exported video shows is this machine's local time).
[[nodiscard]] std::chrono::seconds system_utc_offset(telemetry::UtcTime at);

struct LocalClock {
    int hour = 0;  // 0..23
    int minute = 0;
    int second = 0;
};
[[nodiscard]] LocalClock local_clock(telemetry::UtcTime at, UtcOffsetFn zone = system_utc_offset);

// "14:05" (24-hour) or "2:05 PM".
[[nodiscard]] std::string format_clock_time(telemetry::UtcTime at, bool use_24h, UtcOffsetFn zone = system_utc_offset);

void draw_clock(DrawTarget& frame, const RectF& rect, std::optional<telemetry::UtcTime> time, float opacity,
                style::MetricStyle style, bool use_24h, const ElementStyleContext& context, bool dark_background,
                bool bold_labels, bool icon_labels, const std::optional<VoxelLuxeControls>& controls,
                UtcOffsetFn zone = system_utc_offset);

}  // namespace corvanta::compositor::drawing
