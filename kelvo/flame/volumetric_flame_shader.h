#pragma once
#include <string_view>

namespace kelvo::flame {
// GLSL of the flame: one source, compiled with KELVO_VERTEX_STAGE, or KELVO_FRAGMENT_STAGE plus
// FLAME_RAYMARCH or FLAME_UPSAMPLE.
[[nodiscard]] std::string_view volumetric_flame_glsl();
}  // namespace kelvo::flame
