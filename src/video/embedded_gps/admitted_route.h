#pragma once
// A route a video's reader found, through the admission step as the extraction hands it on.
#include <string>
#include <utility>

#include "telemetry/admission.h"
#include "telemetry/track.h"

namespace corvanta::video::embedded_gps {

// Fills `out`'s points, gaps and warnings with what the step keeps of `track`, or its `refused`
// with why it keeps none. `name` names the file that held the route.
template <class Out>
void admit_route(Out& out, telemetry::TelemetryTrack track, const std::string& name) {
    auto kept = telemetry::admit_track(std::move(track), name);
    if (!kept) {
        out.refused = std::move(kept.error().message);
        return;
    }
    out.points = kept->points.take();
    out.gaps = std::move(kept->gaps);
    out.warnings = std::move(kept->import_warnings);
}

}  // namespace corvanta::video::embedded_gps
