#pragma once
// The animation curves the segment overlay settings name.
#include "compositor/style_records/segment_overlay_settings.h"

namespace corvanta::compositor::segment_overlay {

// The eased value of t after clamping it to 0..1 (NaN counts as 0). All arithmetic in f32.
[[nodiscard]] float apply_easing(SegmentEasing easing, float t);

}  // namespace corvanta::compositor::segment_overlay
