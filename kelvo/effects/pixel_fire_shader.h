#pragma once
#include <string_view>

namespace kelvo {
// GLSL of the pixel-fire pass; compiled once per stage (KELVO_VERTEX_STAGE / KELVO_FRAGMENT_STAGE).
[[nodiscard]] std::string_view pixel_fire_glsl();
// Shared helpers of the overlay shaders: a smoothstep defined for any edge order, the depth visibility
// and the canvas-border fade.
[[nodiscard]] std::string_view overlay_common_glsl();
}  // namespace kelvo
