#pragma once
// The quiet panel a Lottie element shows when no frame of its animation can be drawn.
#include "compositor/drawing/draw_target.h"
#include "compositor/drawing/element_style_context.h"

namespace corvanta::compositor::drawing {

void draw_lottie_placeholder(DrawTarget& frame, const RectF& rect, float opacity, const ElementStyleContext& context);

}  // namespace corvanta::compositor::drawing
