#pragma once
// The parts of a widget whose pixels stay the same from frame to frame (a route's whole outline, a
// series' columns and line, a dial's scale, a panel's backdrop) are kept by each drawing thread and put back with one
// composite (see LayerCache); only what moves (the travelled part, the marker, the value) is
// drawn again. A layer whose operations change (another size, colour or series) is drawn anew.
#include <cstdint>
#include <functional>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing {

enum class StaticLayer : std::uint8_t { RouteOutline, HeartRateArea, PowerArea, SpeedLine, Dial, Panel, Count };

void draw_static_layer(DrawTarget& frame, StaticLayer layer, const std::function<void(DrawTarget&)>& draw);

}  // namespace corvanta::compositor::drawing
