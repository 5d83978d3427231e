#pragma once
// Hooks the readout renders into the preview canvas's per-kind render table.

namespace corvanta::compositor::renders {

// Registers the renders of every readout kind drawn here (call once at start-up, UI thread).
void register_readout_renders();

}  // namespace corvanta::compositor::renders
