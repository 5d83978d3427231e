#include "compositor/widgets/text_runs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "compositor/drawing/legible_frame.h"

namespace corvanta::compositor::drawing {

TextRun make_run(std::string content, PointF position, Rgba colour, float size, Font font, HAlign h, VAlign v) {
    TextRun run;
    run.content = std::move(content);
    run.position = position;
    run.colour = colour;
    run.size = size;
    run.line_height = 1.2f;
    run.font = font;
    run.h_align = h;
    run.v_align = v;
    return run;
}

void fill_text_with_shadow(DrawTarget& frame, const TextRun& run, float k) {
    TextRun shadow = run;
    shadow.position = {run.position.x + 0.06f * run.size, run.position.y + 0.06f * run.size};
    shadow.colour = {0.0f, 0.0f, 0.0f, k * 0.45f};
    frame.fill_text(shadow);
    frame.fill_text(run);
}

float text_outline_width(float size) {
    // The least width is 2 px of a 1080-line frame in proportion to the frame being drawn: a preview
    // drawn smaller is the file's frame scaled down, its small letters kept open.
    return std::max(legible_px(2.0f), 0.05f * size);
}

void fill_text_outlined(DrawTarget& frame, const TextRun& run, float k) {
    frame.stroke_text_outlines(
        run, Stroke({0.0f, 0.0f, 0.0f, 0.45f * k}, text_outline_width(run.size), LineCap::Round, LineJoin::Round));
    frame.fill_text(run);
}

void draw_run(DrawTarget& frame, const TextRun& run, float k, Backing backing) {
    switch (backing) {
        case Backing::Shadow: fill_text_with_shadow(frame, run, k); return;
        case Backing::Outline: fill_text_outlined(frame, run, k); return;
        case Backing::None: frame.fill_text(run); return;
    }
}

TextRun on_whole_pixels(TextRun run) {
    if (const auto ink = readable_ink(run)) {
        run.position.x += std::round(ink->x) - ink->x;
        run.position.y += std::round(ink->y) - ink->y;
    }
    return run;
}

void draw_run(DrawTarget& frame, const TextRun& run, float k, bool shadow) {
    if (shadow)
        fill_text_with_shadow(frame, run, k);
    else
        frame.fill_text(run);
}

}  // namespace corvanta::compositor::drawing
