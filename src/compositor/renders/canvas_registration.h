#pragma once
// Hooks the readout and graph renders into the preview canvas's per-kind render table.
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

}  // namespace corvanta::compositor::renders
