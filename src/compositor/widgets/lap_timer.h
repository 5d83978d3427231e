#pragma once
// The lap timer panel: current lap number and running time, with last, best and optimal laps.
#include <optional>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"
#include "telemetry/profiles/lap_profile.h"

namespace corvanta::compositor::drawing {

void draw_lap_timer(DrawTarget& frame, const RectF& rect, const std::optional<telemetry::LapState>& state, float opacity,
                    const ElementStyleContext& style, bool show_panel, bool outline);

}  // namespace corvanta::compositor::drawing
