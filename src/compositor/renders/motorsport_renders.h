#pragma once
// Preview renders of the motorsport, lap and splits kinds: each resolves the element's
// settings and the canvas's state at the playhead and calls its widget routine.
#include <optional>

#include "compositor/layout/overlay_element.h"
#include "compositor/widgets/g_force.h"
#include "compositor/widgets/splits.h"
#include "telemetry/point.h"
#include "telemetry/profiles/splits_profile.h"

namespace corvanta::compositor::renders {

// The G-force meter's reading of a sample: empty unless both axes are present and finite.
[[nodiscard]] drawing::GForceReading g_force_reading(const telemetry::TelemetryPoint* sample);
// The splits series' elapsed clock at a track time (seconds since the track's start).
[[nodiscard]] double splits_elapsed_at(const telemetry::SplitsProfile& profile, double track_seconds);
// The splits widgets' rows at a track time: the recent completed splits, the one in progress and
// the unit label ("MI" or "KM").
[[nodiscard]] drawing::SplitsView recent_splits_at(const telemetry::SplitsProfile& profile, double track_seconds,
                                                   bool imperial);

// Registers the renders of g_force, lean_angle, splits, lap_timer, lap_times and sector_times
// (UI thread, at start-up).
void register_motorsport_renders();

}  // namespace corvanta::compositor::renders
