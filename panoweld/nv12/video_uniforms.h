#pragma once
// The 336-byte uniform block of the preview's video shaders (video_vertex, video_stitch_host).
#include <array>
#include <optional>

#include "panoweld/rig/stitch_params.h"

namespace panoweld::nv12 {

// rect: x_min, y_min (top), x_max, y_max (bottom) in normalised device coordinates; aspect: output
// height / width. Without parameters the block asks for the plain picture.
std::array<float, 84> pack_video_uniforms(const std::optional<rig::StitchParams>& params, const std::array<float, 4>& rect,
                                          float aspect);

}  // namespace panoweld::nv12
