#pragma once
// The parts of a widget whose pixels stay the same from frame to frame (a route's whole outline, a
// series' columns and line, a dial's scale, a panel's backdrop) are kept by each drawing thread and put back with one
// composite (see LayerCache); only what moves (the travelled part, the marker, the value) is
// drawn again. A layer whose operations change (another size, colour or series) is drawn anew.
#include <cstdint>
#include <functional>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

enum class StaticLayer : std::uint8_t {
    RouteOutline,
    HeartRateArea,
    PowerArea,
    SpeedLine,
    Dial,
    Panel,
    PlayedLine,
    RestLine,
    GradeColumns,
    Badge,
    Rule,
    PowerScale,
    Count
};

void draw_static_layer(DrawTarget& frame, StaticLayer layer, const std::function<void(DrawTarget&)>& draw);

// As draw_static_layer, showing only what it draws from `from_x` (included) to `to_x` (left out),
// rounded to whole device pixels; `reach` holds everything it draws. A line whose played part
// grows is then its whole line in each style, put side by side, both kept from frame to frame.
// Through a legible frame its casing is kept and laid in the casing pass, its ink in the ink pass.
// False, with nothing drawn, on a target that holds no pixels (a recording): there the caller
// draws the parts itself.
bool draw_static_layer_between(DrawTarget& frame, StaticLayer layer, float from_x, float to_x, const RectF& reach,
                               const std::function<void(DrawTarget&)>& draw);

// As draw_static_layer_between over all of `reach`: a drawing kept whole whose casing, through a
// legible frame, stays in the casing pass under the ink drawn before it (a panel's backdrop).
bool draw_static_layer_whole(DrawTarget& frame, StaticLayer layer, const RectF& reach,
                             const std::function<void(DrawTarget&)>& draw);

}  // namespace corvanta::compositor::drawing
