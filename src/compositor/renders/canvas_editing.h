#pragma once
// Registers the canvas's editing and instrument routines: the Lottie placeholder, animation
// clips, selection decorations, snap guides, the lap-times fit, and the renders of the drone
// instruments and the multi-rider widgets.

namespace corvanta::compositor::renders {

void register_canvas_editing_routines();

}  // namespace corvanta::compositor::renders
