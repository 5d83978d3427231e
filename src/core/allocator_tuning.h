#pragma once
// Process-wide allocator settings, applied once at start-up by every program that runs exports.

namespace corvanta {

// Serves large blocks (video frames, canvases, encoder buffers) from their own mappings for the
// whole run. Call before any thread starts.
void tune_allocator_for_frames();

}  // namespace corvanta
