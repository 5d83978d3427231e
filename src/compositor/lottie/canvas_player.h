#pragma once
// Registers the rlottie-backed animation as the canvas's Lottie player.

namespace corvanta::compositor::lottie {

// Call once at start-up, on the UI thread, before the first project loads.
void register_lottie_player();

}  // namespace corvanta::compositor::lottie
