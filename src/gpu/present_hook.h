#pragma once
// One callback the window runs after ImGui has drawn a frame and before the swap, with the
// drawable's size in pixels and the window's GL context current (the presented-frame copy).
#include <cstdint>
#include <functional>

namespace corvanta::gpu {

using BeforePresent = std::function<void(int drawable_width, int drawable_height)>;
// Replaces the callback; an empty one removes it. Call on the window's thread.
void set_before_present(BeforePresent hook);
void run_before_present(int drawable_width, int drawable_height);
// How many frames the window has presented in this process (benchmarks read it from any thread).
[[nodiscard]] std::uint64_t presented_frames();

}  // namespace corvanta::gpu
