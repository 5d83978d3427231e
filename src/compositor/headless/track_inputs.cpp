/*
 * Multi-rider tracks count as drawn only with at least two tracks and at least one mini map that
 * is visible and not in Hidden mode.
 */
#include "compositor/headless/track_inputs.h"

#include <algorithm>

namespace corvanta::compositor::headless {

bool draws_rider_tracks(std::size_t rider_tracks, std::span<const layout::OverlayElement> elements) {
    if (rider_tracks < 2) return false;
    return std::any_of(elements.begin(), elements.end(), [](const layout::OverlayElement& e) {
        return e.overlay_type == layout::OverlayType::MiniMap && e.visible &&
               e.visibility_mode != project::VisibilityMode::Hidden;
    });
}

}  // namespace corvanta::compositor::headless
