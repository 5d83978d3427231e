#pragma once
// The ride's overlays switched on for its sport, wherever the ride comes in from.
#include <optional>

#include "compositor/layout/overlay_layout.h"
#include "telemetry/sport_type.h"

namespace corvanta::app::edits {

// Switches the telemetry overlays on for the sport. An element it switches on that still stands
// where the layout's completion left it (hidden at the centre, 0.1 wide, as no edit places one)
// takes the sport's own place, as on a first import; an element the user placed keeps its place.
void enable_ride_overlays(compositor::layout::OverlayLayout& layout, std::optional<telemetry::SportType> sport);

}  // namespace corvanta::app::edits
