#include "compositor/widgets/cyberpunk_segments.h"

#include <algorithm>
#include <cmath>

#include "compositor/drawing/legible_frame.h"
#include "compositor/drawing/shapes.h"
#include "compositor/widgets/look_support.h"

namespace corvanta::compositor::drawing {

namespace {

// The edge 2 px wide at 1080 lines: a thinner one, half covering its pixels, sank into the plate.
float edge_width() { return std::max(legible_px(2.0f), 1.0f); }

}  // namespace

void draw_unlit_cyberpunk_segment(DrawTarget& frame, const RectF& box, float opacity) {
    const float e = edge_width();
    // The faint white alone sank into the plate wherever the plate lets the footage through.
    if (std::min(box.w, box.h) < std::max(legible_px(kHollowSegmentPx), 2.5f * e)) {
        // Too narrow for a track inside an edge: a light foot, a short stub beside the lit
        // segments' full height, so that it reads as empty, not as lit in grey.
        // On whole pixels: a stub this small, half covering its edge pixels, sank into the plate.
        const float foot = std::min(std::max(legible_px(4.0f), 0.3f * box.h), box.h);
        const float x0 = std::round(box.x), x1 = std::max(std::round(box.x + box.w), x0 + 1.0f);
        const float y1 = std::round(box.y + box.h), y0 = y1 - std::max(std::round(foot), 1.0f);
        frame.fill(rect_path(x0, y0, x1 - x0, y1 - y0), with_alpha(kUnlitSegmentEdge, opacity));
        return;
    }
    frame.fill(rect_path(box.x, box.y, box.w, box.h), {1, 1, 1, 0.15f * opacity});
    frame.stroke(rect_path(box.x + 0.5f * e, box.y + 0.5f * e, box.w - e, box.h - e),
                 Stroke(with_alpha(kUnlitSegmentEdge, opacity), e));
}

void draw_unlit_cyberpunk_bar(DrawTarget& frame, const RectF& box, float opacity) {
    // On whole pixels, where an edge of one pixel stays crisp.
    const float e = std::clamp(std::floor(box.w / 5.0f), 1.0f, edge_width());
    const float x0 = std::round(box.x), x1 = std::max(std::round(box.x + box.w), x0 + 2.0f * e + 1.0f);
    const float y1 = std::round(box.y + box.h), y0 = std::min(std::round(box.y), y1 - 2.0f * e - 1.0f);
    frame.fill(rect_path(x0, y0, x1 - x0, y1 - y0), {1, 1, 1, 0.15f * opacity});
    frame.stroke(rect_path(x0 + 0.5f * e, y0 + 0.5f * e, x1 - x0 - e, y1 - y0 - e),
                 Stroke(with_alpha(kUnlitSegmentEdge, opacity), e));
}

void draw_unlit_cyberpunk_piece(DrawTarget& frame, const Path& outline, float opacity) {
    frame.fill(outline, {1, 1, 1, 0.15f * opacity});
    frame.stroke(outline, Stroke(with_alpha(kUnlitSegmentEdge, opacity), edge_width()));
}

}  // namespace corvanta::compositor::drawing
