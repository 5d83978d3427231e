#pragma once
// Recorded drawing operations played onto a target, and their paint colours: a kept drawing is
// replayed from them and put back in new colours by them.
#include <vector>

#include "compositor/drawing/recording_frame.h"

namespace corvanta::compositor::drawing {

void replay(DrawTarget& frame, const DrawOp& op);
void replay(DrawTarget& frame, const std::vector<DrawOp>& ops);

// The operations moved down by `dy`.
void move_down(std::vector<DrawOp>& ops, float dy);

// The one colour the operation paints in; none for an image.
[[nodiscard]] const Rgba* paint_colour(const DrawOp& op);
[[nodiscard]] Rgba* paint_colour(DrawOp& op);

// The same shapes, text and strokes, whatever their colours.
[[nodiscard]] bool same_shapes(std::vector<DrawOp>& a, const std::vector<DrawOp>& b);

}  // namespace corvanta::compositor::drawing
