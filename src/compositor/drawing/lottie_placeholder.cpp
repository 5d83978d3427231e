#include "compositor/drawing/lottie_placeholder.h"

#include <cmath>

#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"

namespace corvanta::compositor::drawing {

void draw_lottie_placeholder(DrawTarget& frame, const RectF& r, float opacity, const ElementStyleContext& context) {
    const float radius = std::fmin(0.1f * r.h, std::fmin(0.5f * r.w, 0.5f * r.h));
    const Path panel = rounded_rect_path(r.x, r.y, r.w, r.h, radius);
    frame.fill(panel, times_alpha(context.background, 0.5f * opacity));
    frame.stroke(panel, Stroke(times_alpha(context.secondary_text_color, 0.3f * opacity), 1.0f));
    draw_text(frame, "Animation", r.x + 0.5f * r.w, r.y + 0.5f * r.h, {1, 1, 1, 0.5f * opacity}, 0.15f * r.h, Font{},
              HAlign::Center, VAlign::Center);
}

}  // namespace corvanta::compositor::drawing
