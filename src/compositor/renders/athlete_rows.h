#pragma once
// The rider board rows of the canvas's athletes.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compositor/canvas/canvas_records.h"
#include "compositor/layout/overlay_element.h"
#include "compositor/widgets/rider_widgets.h"

namespace corvanta::compositor::drawing::rider_board {

// One row per athlete in order: a copy of its sample (none when the map has none), its name, its
// own weight or else the default, its colour.
[[nodiscard]] std::vector<RiderBoardRow> athlete_rows(
    std::span<const overlay::AthleteRow> athletes,
    const std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint>& samples, std::optional<float> default_weight_kg);

}  // namespace corvanta::compositor::drawing::rider_board

namespace corvanta::compositor::drawing::sprint_callout {

// One entry per athlete in order: the speed of its sample in the map (none when the map has no
// sample for it), its name and its colour.
[[nodiscard]] std::vector<SprintEntry> export_athletes(
    std::span<const overlay::AthleteRow> athletes,
    const std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint>& samples);

}  // namespace corvanta::compositor::drawing::sprint_callout

namespace corvanta::compositor::renders {

// What the multi-rider widgets compare at one instant; the preview fills it from the canvas, the
// export from its riders and the frame's samples of their tracks.
struct AthleteInputs {
    std::span<const overlay::AthleteRow> athletes;  // display order
    const std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint>* samples = nullptr;
    std::optional<float> rider_weight_kg;  // for athletes without their own
    std::span<const overlay::ClimbProfilePoint> climb_points;
    bool imperial = false;  // the layout's units
};

// Draws ghost_delta, climb_profile, sprint_callout, stat_card or rider_board; false for other
// kinds. The comparison card, sprint callout, stat card and board need two athletes, the climb
// profile two points; without them nothing is drawn.
bool render_athlete_element(drawing::DrawTarget& frame, const AthleteInputs& in, const layout::OverlayElement& element,
                            const drawing::RectF& rect, float opacity);

}  // namespace corvanta::compositor::renders

namespace corvanta::compositor::overlay::canvas {

// A row of the top-speed board: the athlete's top speed in m/s (none when unknown), name, colour.
struct TopSpeedRow {
    std::optional<double> top_speed_mps;
    std::string name;
    drawing::Rgba colour;
};

[[nodiscard]] std::vector<TopSpeedRow> athlete_top_speed_rows(std::span<const AthleteRow> athletes,
                                                              const std::map<telemetry::TelemetryTrackId, double>& top_speeds);

}  // namespace corvanta::compositor::overlay::canvas
