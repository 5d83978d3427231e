/*
 * Draws a row of eight LED segments, each lit one over a soft glow of its own colour.
 */
#include "compositor/segment_overlay/components/led_meter.h"

#include <cmath>

#include "compositor/drawing/shapes.h"

namespace corvanta::compositor::drawing {

void draw_led_meter(DrawTarget& frame, float x, float y, float width, float height, float level, const Rgba& base,
                    float opacity) {
    // Seven 2-pixel gaps take 14 pixels, so a width of 94 gives segments of 10.
    const float s = (width - 14.0f) / 8.0f;
    const float lit_f = std::ceil(8.0f * level);
    const int lit = lit_f > 0.0f ? static_cast<int>(std::fmin(lit_f, 8.0f)) : 0;  // NaN lights nothing
    for (int i = 0; i < 8; ++i) {
        const float xi = x + static_cast<float>(i) * (s + 2.0f);
        if (i < lit) {
            const Rgba c = i < 5 ? Rgba{base.r, base.g, base.b, base.a * opacity}
                                 : (i < 7 ? Rgba{1.0f, 0.7f, 0.2f, opacity} : Rgba{1.0f, 0.3f, 0.2f, opacity});
            // Glows of neighbouring segments meet in the middle of the 2-pixel gap without
            // overlapping; the lit segment then covers its own glow.
            frame.fill(rect_path(xi - 1.0f, y - 1.0f, s + 2.0f, height + 2.0f), {c.r, c.g, c.b, 0.3f * opacity});
            frame.fill(rect_path(xi, y, s, height), c);
        } else {
            frame.fill(rect_path(xi, y, s, height), {0.15f, 0.12f, 0.08f, 0.15f * opacity});
        }
    }
}

}  // namespace corvanta::compositor::drawing
