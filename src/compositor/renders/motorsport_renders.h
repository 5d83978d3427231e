#pragma once
// Preview renders of the motorsport, lap and splits kinds: each resolves the element's
// settings and the canvas's state at the playhead and calls its widget routine.
#include <optional>

#include "compositor/drawing/element_style_context.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/style_records/overlay_styles.h"
#include "compositor/widgets/g_force.h"
#include "compositor/widgets/splits.h"
#include "telemetry/point.h"
#include "telemetry/profiles/lap_profile.h"
#include "telemetry/profiles/splits_profile.h"

namespace corvanta::compositor::renders {

// The G-force meter's reading of a sample: empty unless both axes are present and finite.
[[nodiscard]] drawing::GForceReading g_force_reading(const telemetry::TelemetryPoint* sample);
// The splits series' elapsed clock at a track time (seconds since the track's start).
[[nodiscard]] double splits_elapsed_at(const telemetry::SplitsProfile& profile, double track_seconds);
// The splits widgets' rows at a track time: the recent completed splits, the one in progress and
// the unit label ("MI" or "KM").
[[nodiscard]] drawing::SplitsView recent_splits_at(const telemetry::SplitsProfile& profile, double track_seconds, bool imperial);

// What the lean-angle, lap, sector and splits widgets read at one instant; the preview fills it
// from the canvas, the export from the frame and its ride profiles.
struct MotorsportInputs {
    const style::OverlayStyles* styles = nullptr;
    const telemetry::TelemetryPoint* sample = nullptr;
    const telemetry::LapState* lap_state = nullptr;
    const telemetry::SplitsProfile* splits = nullptr;
    double telemetry_time = 0.0;  // the splits' track clock
    bool imperial = false;
    std::optional<double> max_abs_lean_angle;
};

// Draws lean_angle, lap_timer, lap_times, sector_times or splits; false for other kinds.
// `context` is the text context with the kind's gradient accent and palette.
bool render_motorsport_element(drawing::DrawTarget& frame, const MotorsportInputs& in, const layout::OverlayElement& e,
                               const drawing::RectF& rect, float opacity, const drawing::ElementStyleContext& context);

// Registers the renders of g_force, lean_angle, splits, lap_timer, lap_times and sector_times
// (UI thread, at start-up).
void register_motorsport_renders();

}  // namespace corvanta::compositor::renders
