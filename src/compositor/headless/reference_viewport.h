#pragma once
// The part of a reference canvas an export frame shows, which the overlays are laid out in.
#include <cstdint>

namespace corvanta::compositor::headless {

// Origin and extent as fractions of the reference canvas (width x height): an extent above 1 with
// a negative origin puts the whole canvas inside part of the frame.
struct ReferenceViewport {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    float origin_x = 0.0f;
    float origin_y = 0.0f;
    float extent_x = 1.0f;
    float extent_y = 1.0f;
};

}  // namespace corvanta::compositor::headless
