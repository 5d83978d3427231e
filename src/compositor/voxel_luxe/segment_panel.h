#pragma once
// The Pixel Segment panel's content for one segment entry at one moment.
#include <optional>
#include <utility>

#include "compositor/segment_overlay/state.h"
#include "compositor/voxel_luxe/content.h"

namespace corvanta::compositor::voxel_luxe {

// The panel and the factor the caller multiplies the panel's opacity by; none when the entry
// shows no panel now. `now` is on the clock of the entry's times.
[[nodiscard]] std::optional<std::pair<PixelSegmentPanelContent, float>> pixel_segment_panel_content(
    const segment_overlay::state::SegmentOverlayState& state, const segment_overlay::state::SegmentOverlayEntry& entry,
    double now, std::optional<double> current_distance_m, bool metric, bool animations);

// "m:ss" under an hour, "h:mm:ss" from an hour on; whole seconds, negative as 0.
[[nodiscard]] std::string panel_elapsed_text(double seconds);

}  // namespace corvanta::compositor::voxel_luxe
