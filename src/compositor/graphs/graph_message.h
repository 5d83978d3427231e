#pragma once
// The placeholder text of a graph that has nothing to show ("Load telemetry", "No elevation data").
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"

namespace corvanta::compositor::drawing {

// Centred in the rectangle, 0.1 of its height, in the context's secondary text colour at half its
// alpha times the opacity.
void draw_graph_message(DrawTarget& frame, const RectF& rect, std::string_view message, float opacity,
                        const ElementStyleContext& context);

}  // namespace corvanta::compositor::drawing
