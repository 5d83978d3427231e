/*
 * Draws a drift marker as a capped vertical line, and its label as a chip beside it. Both skip an
 * x outside the canvas.
 */
#include <algorithm>

#include "compositor/drawing/path.h"
#include "core/numeric.h"
#include "ui/timeline/drawing.h"
#include "ui/timeline/paint.h"

namespace corvanta::ui::timeline {

using compositor::drawing::Path;
using compositor::drawing::Stroke;

void draw_drift_marker(DrawTarget& f, float x, float top, float bottom, Rgba colour, float canvas_width) {
    if (!(x >= 0 && x <= canvas_width)) return;
    // Painted from wide to narrow, so the coloured core keeps a white and then a dark rim on each
    // side.
    paint::line(f, x, top, x, bottom, {0.02f, 0.02f, 0.03f, 0.82f}, 7);
    paint::line(f, x, top, x, bottom, {1, 1, 1, 0.94f}, 4);
    paint::line(f, x, top, x, bottom, colour, 2);
    for (float y : {top - 2, bottom - 4}) {
        const Path cap = Path::rounded_rectangle({x - 5.5f, y, 11, 6}, {2, 2, 2, 2});
        f.fill(cap, {1, 1, 1, 0.95f});
        f.stroke(cap, Stroke(colour, 1.5f));
    }
}

void draw_drift_label(DrawTarget& f, float x, float y, std::string text, Rgba colour, float canvas_width) {
    if (!(x >= 0 && x <= canvas_width)) return;
    const float n = static_cast<float>(paint::char_count(text));
    // Width is estimated from the character count: 20 characters give 119, while 10 would give 66
    // and are raised to 72.
    const float w = clamp_to(n * 5.3f + 13, 72.0f, 128.0f);
    float left = x + 7;
    // At x = 750 on an 800-wide canvas, a 119-wide chip flips to the marker's left, at 624.
    if (x + w + 8 > canvas_width) left = x - w - 7;
    left = clamp_to(left, 2.0f, std::fmax(2.0f, canvas_width - w - 2));
    const Path chip = Path::rounded_rectangle({left, y, w, 17}, {4, 4, 4, 4});
    f.fill(chip, {0.03f, 0.03f, 0.04f, 0.84f});
    f.stroke(chip, Stroke({colour.r, colour.g, colour.b, 0.95f}, 1));
    paint::text(f, std::move(text), left + 6, y + 3, 9, {1, 1, 1, 0.96f});
}

}  // namespace corvanta::ui::timeline
