/*
 * Turns simple arguments into text runs and panel paths and hands them to a DrawTarget. The
 * centred message goes through draw_text, while the table panel is drawn by a callback given to
 * draw_static_layer.
 */
#include "compositor/drawing/text_panels.h"

#include <string>

#include "compositor/drawing/shapes.h"
#include "compositor/drawing/static_layers.h"

namespace corvanta::compositor::drawing {

void draw_text(DrawTarget& frame, std::string_view content, float x, float y, const Rgba& colour, float size, const Font& font,
               HAlign h_align, VAlign v_align) {
    // Fields not assigned below, such as the tracking and the tabular flag, keep TextRun's
    // defaults.
    TextRun run;
    run.content = std::string(content);
    run.position = {x, y};
    run.colour = colour;
    run.size = size;
    run.font = font;
    run.h_align = h_align;
    run.v_align = v_align;
    frame.fill_text(run);
}

void draw_centered_message(DrawTarget& frame, const RectF& rect, std::string_view message, float opacity,
                           const OverlayTextContext& context) {
    const Rgba& secondary = context.secondary_text_color;
    // At the secondary colour's own alpha, as opaque as the texts that carry the dark casing: at
    // half of it the message took none and stood under 2:1 over a grey picture.
    const Rgba colour{secondary.r, secondary.g, secondary.b, opacity * secondary.a};
    // A rectangle at y 50 with a height of 200 puts the text's centre at y 150 with size 20.
    draw_text(frame, message, rect.x + 0.5f * rect.w, rect.y + 0.5f * rect.h, colour, 0.1f * rect.h, Font{}, HAlign::Center,
              VAlign::Center);
}

void draw_table_panel(DrawTarget& frame, const RectF& rect, float corner_radius, float opacity, bool dark_background,
                      bool outline) {
    if (!dark_background) return;
    // The callback captures the arguments by reference, so it must run before this function
    // returns.
    draw_static_layer(frame, StaticLayer::Panel, [&](DrawTarget& target) {
        const Path panel = rounded_rect_clamped(rect.x, rect.y, rect.w, rect.h, corner_radius);
        // Without the dark fill the border stands alone and gets more than twice the alpha: 0.11
        // against 0.05 at opacity 0.5.
        if (outline) {
            target.stroke(panel, Stroke({1, 1, 1, 0.22f * opacity}, 1.0f));
            return;
        }
        target.fill(panel, {0, 0, 0, 0.72f * opacity});
        target.stroke(panel, Stroke({1, 1, 1, 0.10f * opacity}, 1.0f));
    });
}

}  // namespace corvanta::compositor::drawing
