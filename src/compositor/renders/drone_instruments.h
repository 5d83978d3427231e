#pragma once
// The drone attitude indicator and gimbal tilt gauge, drawn alike on the preview and in export.
#include <optional>
#include <string>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/text_panels.h"
#include "telemetry/point.h"

namespace corvanta::compositor::renders {

// A drone angle of the sample; no drone record, NaN and infinities count as missing.
[[nodiscard]] std::optional<double> drone_angle(const telemetry::TelemetryPoint* sample,
                                                std::optional<double> telemetry::DroneTelemetry::*field);

// The heading 000..359 of an angle in degrees.
[[nodiscard]] std::string three_digit_heading(double degrees);

void draw_attitude_instrument(drawing::DrawTarget& frame, const drawing::RectF& r, float opacity,
                              const drawing::OverlayTextContext& ctx, bool background, std::optional<double> pitch,
                              std::optional<double> roll);

// The arc runs from `arc_start_deg` over the top to -40 degrees.
void draw_gimbal_instrument(drawing::DrawTarget& frame, const drawing::RectF& r, float opacity,
                            const drawing::OverlayTextContext& ctx, bool background, std::optional<double> pitch,
                            std::optional<double> yaw, float arc_start_deg);

}  // namespace corvanta::compositor::renders
