#include "compositor/widgets/led_lamps.h"

#include <algorithm>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/widgets/look_support.h"

namespace corvanta::compositor::drawing {

void draw_unlit_led_lamp(DrawTarget& frame, const RectF& box, float radius, float opacity) {
    // Light enough to stand 3:1 off the card where the card lets snow through.
    const Rgba edge = with_alpha(kUnlitLampEdge, opacity);
    // The edge 2 px at 1080 lines, or 1.5 on a lamp too small to keep a track inside that.
    const float side = std::min(box.w, box.h);
    const float e = std::max(legible_px(side >= 3.0f * legible_px(2.0f) ? 2.0f : 1.5f), 1.0f);
    // A lamp too small to hold a track inside its edge is all edge.
    if (side < 2.5f * e) {
        frame.fill(rounded_rect_path(box.x, box.y, box.w, box.h, radius), edge);
        return;
    }
    // The dim fill alone sank into the card wherever the card lets light footage through.
    frame.fill(rounded_rect_path(box.x, box.y, box.w, box.h, radius), {0.2f, 0.2f, 0.22f, 0.4f * opacity});
    frame.stroke(rounded_rect_path(box.x + 0.5f * e, box.y + 0.5f * e, box.w - e, box.h - e, std::max(radius - 0.5f * e, 0.0f)),
                 Stroke(edge, e));
}

}  // namespace corvanta::compositor::drawing
