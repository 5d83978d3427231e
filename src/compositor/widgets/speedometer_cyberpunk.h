#pragma once
// The cyberpunk speed gauge: a bent bar (a short rising leg and a long top leg) cut into pieces
// that light one after another, the value and unit under the long leg.
#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"

namespace corvanta::compositor::drawing::speedometer::cyberpunk {

struct CyberpunkSegment {
    std::array<PointF, 4> corners;  // a quadrilateral in drawing order
    float fraction = 0.0f;          // where along the bar the piece sits; lit once the speed reaches it
};

// The pieces of the bar from its lower start `a` up to the corner `b` and along to `end_x`, in bar
// order; L the piece length, T the bar thickness, g the gap (all in target pixels). Empty when
// not even one piece fits on the rising leg.
[[nodiscard]] std::vector<CyberpunkSegment> build_segments(PointF a, PointF b, float end_x, float piece, float thickness,
                                                           float gap);

void draw_cyberpunk_speedometer(DrawTarget& frame, const RectF& rect, std::string_view value, std::string_view unit,
                                float fraction, float opacity, const ElementStyleContext& context, bool background,
                                std::optional<std::string_view> secondary, bool bold_labels);

}  // namespace corvanta::compositor::drawing::speedometer::cyberpunk
