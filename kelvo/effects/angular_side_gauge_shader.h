#pragma once
// GLSL source of the angular side gauge (vertex stage under KELVO_VERTEX_STAGE).
#include <string_view>

namespace kelvo {

[[nodiscard]] std::string_view angular_side_gauge_glsl();

}  // namespace kelvo
