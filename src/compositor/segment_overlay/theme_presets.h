#pragma once
// The six built-in segment overlay themes, one per theme type. Each is built once and handed out
// by reference: the element dispatch asks for one per element and frame.
#include "compositor/style_records/segment_overlay_settings.h"

namespace corvanta::compositor::segment_overlay {

[[nodiscard]] const SegmentOverlayTheme& theme_preset(ThemeType type);

[[nodiscard]] const SegmentOverlayTheme& modern_preset();
[[nodiscard]] const SegmentOverlayTheme& gradient_preset();
[[nodiscard]] const SegmentOverlayTheme& led_preset();
[[nodiscard]] const SegmentOverlayTheme& cyberpunk_preset();
[[nodiscard]] const SegmentOverlayTheme& minimal_preset();
[[nodiscard]] const SegmentOverlayTheme& retro_pixel_preset();

}  // namespace corvanta::compositor::segment_overlay
