#pragma once
// Hooks the readout and graph renders into the preview canvas's per-kind render table.
#include "compositor/layout/overlay_element.h"
#include "compositor/renders/readout_inputs.h"

namespace corvanta::compositor::overlay {
class OverlayCanvas;
}

namespace corvanta::compositor::renders {

// Registers the renders of every readout and graph kind drawn here (call once at start-up, UI
// thread).
void register_readout_renders();

// What the readouts read of the canvas; valid while the canvas lives unchanged.
[[nodiscard]] ReadoutInputs canvas_readout_inputs(const overlay::OverlayCanvas& c);

// Where the canvas shows `e` (canvas_instrument_in_room): grown in its room on a small file, but
// for a look kept in proportion on a small square one (style::raised_on_small_square_file), whose
// instruments stand as laid out there.
[[nodiscard]] layout::OverlayElement canvas_instrument_placed(const overlay::OverlayCanvas& c, const layout::OverlayElement& e);

}  // namespace corvanta::compositor::renders
