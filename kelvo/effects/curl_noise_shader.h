#pragma once
// GLSL of the curl-noise particles: compute under KELVO_COMPUTE_STAGE, vertex under
// KELVO_VERTEX_STAGE, fragment otherwise; fences "standalone" and "velocity_role".
#include <string_view>

namespace kelvo {

[[nodiscard]] std::string_view curl_noise_glsl();

}  // namespace kelvo
