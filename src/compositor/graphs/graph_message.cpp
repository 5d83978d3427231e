/*
 * Draws a graph's placeholder as one text run anchored at the rectangle's midpoint.
 */
#include "compositor/graphs/graph_message.h"

#include <string>

#include "compositor/widgets/text_runs.h"
#include "compositor/widgets/widget_fonts.h"

namespace corvanta::compositor::drawing {

void draw_graph_message(DrawTarget& frame, const RectF& rect, std::string_view message, float opacity,
                        const ElementStyleContext& context) {
    Rgba c = context.secondary_text_color;
    // The colour's own alpha still counts: 0.8 at opacity 0.5 gives 0.2.
    c.a = opacity * 0.5f * c.a;
    frame.fill_text(make_run(std::string(message), {rect.x + 0.5f * rect.w, rect.y + 0.5f * rect.h}, c, 0.1f * rect.h,
                             default_font(), HAlign::Center, VAlign::Center));
}

}  // namespace corvanta::compositor::drawing
