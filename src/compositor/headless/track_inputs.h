#pragma once
// The riders' tracks a multi-rider mini map draws beside the main rider: handed to the renderer
// once per export, their places per frame (HeadlessRenderer::set_frame_samples).
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "compositor/canvas/canvas_records.h"
#include "compositor/canvas/rider_routes.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/layout/route_profile.h"
#include "telemetry/track_id.h"

namespace corvanta::compositor::headless {

using TrackLookup = overlay::RiderRoutes;

struct TrackInputs {
    std::vector<overlay::AthleteRow> tracks;                 // in display order
    std::vector<overlay::ClimbProfilePoint> companion;       // climb profile points; may be empty
    TrackLookup lookup;                                      // tracks without an entry are not drawn
};

// The export hands the tracks over only with two riders or more and a mini map that shows.
[[nodiscard]] bool draws_rider_tracks(std::size_t rider_tracks, std::span<const layout::OverlayElement> elements);

}  // namespace corvanta::compositor::headless
