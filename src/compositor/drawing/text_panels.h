#pragma once
// Text, placeholder message and table panel drawing that many widgets share.
#include <string_view>

#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"

namespace corvanta::compositor::drawing {

// The style context under the name the canvas routines give it.
using OverlayTextContext = ElementStyleContext;

// One run anchored at (x, y) by the alignments; line height 1.2, never wrapping.
void draw_text(DrawTarget& frame, std::string_view content, float x, float y, const Rgba& colour, float size, const Font& font,
               HAlign h_align, VAlign v_align);

// The "nothing to show" text centred in the rectangle: size 0.1 x height, the secondary text
// colour at its alpha times the opacity.
void draw_centered_message(DrawTarget& frame, const RectF& rect, std::string_view message, float opacity,
                           const OverlayTextContext& context);

// The rounded panel behind the table widgets; nothing unless `dark_background`.
void draw_table_panel(DrawTarget& frame, const RectF& rect, float corner_radius, float opacity, bool dark_background,
                      bool outline);

}  // namespace corvanta::compositor::drawing
