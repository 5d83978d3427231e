#include "compositor/drawing/lottie_placeholder.h"

#include <cmath>

#include "compositor/drawing/fitted_text.h"
#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"

namespace corvanta::compositor::drawing {

void draw_lottie_placeholder(DrawTarget& frame, const RectF& r, float opacity, const ElementStyleContext& context) {
    constexpr std::string_view kLabel = "Animation";
    const float label_size = 0.15f * r.h;
    // Where the label, raised on a small file, is wider than the animation's small place, the
    // plate widens about its centre to hold it rather than run its edge through the letters or
    // their casing. On a square file, whose place is hemmed in on the left by the tile map beside
    // it, it widens to the right instead.
    RectF plate = r;
    const float drawn_size = readable_size(label_size, Font{});
    if (const float needed = text_width(kLabel, drawn_size) + 2.0f * legible_px(4.0f); drawn_size > label_size && needed > r.w) {
        const RectF room = layout_room(frame);
        const bool square = std::fabs(room.w - room.h) < 0.5f;
        plate = {square ? r.x : r.x + 0.5f * (r.w - needed), r.y, needed, r.h};
    }
    const float radius = std::fmin(0.1f * plate.h, std::fmin(0.5f * plate.w, 0.5f * plate.h));
    const Path panel = rounded_rect_path(plate.x, plate.y, plate.w, plate.h, radius);
    frame.fill(panel, times_alpha(context.background, 0.5f * opacity));
    frame.stroke(panel, Stroke(times_alpha(context.secondary_text_color, 0.3f * opacity), 1.0f));
    const float cx = plate.x == r.x ? plate.x + 0.5f * plate.w : r.x + 0.5f * r.w;
    draw_text(frame, kLabel, cx, r.y + 0.5f * r.h, {1, 1, 1, 0.5f * opacity}, label_size, Font{}, HAlign::Center, VAlign::Center);
}

}  // namespace corvanta::compositor::drawing
