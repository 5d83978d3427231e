#pragma once
// The rider board rows of the canvas's athletes.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compositor/canvas/canvas_records.h"
#include "compositor/widgets/rider_widgets.h"

namespace corvanta::compositor::drawing::rider_board {

// One row per athlete in order: a copy of its sample (none when the map has none), its name, its
// own weight or else the default, its colour.
[[nodiscard]] std::vector<RiderBoardRow> athlete_rows(
    std::span<const overlay::AthleteRow> athletes,
    const std::map<telemetry::TelemetryTrackId, telemetry::TelemetryPoint>& samples, std::optional<float> default_weight_kg);

}  // namespace corvanta::compositor::drawing::rider_board

namespace corvanta::compositor::overlay::canvas {

// A row of the top-speed board: the athlete's top speed in m/s (none when unknown), name, colour.
struct TopSpeedRow {
    std::optional<double> top_speed_mps;
    std::string name;
    drawing::Rgba colour;
};

[[nodiscard]] std::vector<TopSpeedRow> athlete_top_speed_rows(
    std::span<const AthleteRow> athletes, const std::map<telemetry::TelemetryTrackId, double>& top_speeds);

}  // namespace corvanta::compositor::overlay::canvas
