#pragma once
// The segment's gradient profile inside a banner, as a line and as the area under it.
#include <span>

#include "compositor/drawing/path.h"

namespace corvanta::compositor::segment_overlay::components::banner {

// Sample i at (x0 + i dx, y0 + h - 0.85 h (v - minimum) / range); open. Empty profile: empty path.
[[nodiscard]] drawing::Path profile_line_path(std::span<const float> profile, float minimum, float range, float x0, float y0,
                                              float h, float dx);
// The closed area between the profile line and the bottom edge y0 + h.
[[nodiscard]] drawing::Path profile_path(std::span<const float> profile, float minimum, float range, float x0, float y0, float w,
                                         float h, float dx);

}  // namespace corvanta::compositor::segment_overlay::components::banner
