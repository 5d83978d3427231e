#pragma once
// The multi-rider widgets: the rider board table, the head-to-head stat card, the sprint callout
// and the two-rider comparison card. Callers draw them only with at least two riders.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "compositor/drawing/draw_target.h"
#include "compositor/widgets/stat_columns.h"
#include "telemetry/point.h"
#include "telemetry/track_id.h"

namespace corvanta::compositor::drawing {

// One rider as the board and the stat card see it.
struct RiderBoardRow {
    std::optional<telemetry::TelemetryPoint> sample;
    std::string name;
    std::optional<float> weight_kg;
    Rgba colour;
};

// A rider of the comparison card: distance on the road, name, colour.
struct ComparisonRider {
    std::optional<double> distance_m;
    std::string name;
    Rgba colour;
};

struct SprintEntry {
    std::optional<double> speed_mps;
    std::string name;
    Rgba colour;
};

namespace rider_board {
void draw_rider_board(DrawTarget& frame, const RectF& rect, std::span<const RiderBoardRow> rows,
                      const StatColumnSettings& settings, float opacity);
}  // namespace rider_board

void draw_stat_card(DrawTarget& frame, const RectF& rect, const RiderBoardRow& rider_a, const RiderBoardRow& rider_b,
                    const StatColumnSettings& settings, float opacity);

// "TOP SPEED": the fastest rider large, the next three ranked beside; always km/h.
void draw_sprint_callout(DrawTarget& frame, const RectF& rect, std::span<const SprintEntry> entries, float opacity);

// The gap on the road between two riders and who is ahead. With a reference gap the card also
// shows whether the gap is above (up), at (level) or below (down) it.
void draw_rider_comparison_card(DrawTarget& frame, const RectF& rect, const ComparisonRider& rider_a,
                                const ComparisonRider& rider_b, std::optional<double> reference_gap_m, float opacity);

// The gap text of the comparison card: "--" without both distances, "EVEN" under 1 m, whole
// metres below 1000 m, else kilometres with two decimals.
[[nodiscard]] std::string comparison_gap_text(std::optional<double> a_m, std::optional<double> b_m);

}  // namespace corvanta::compositor::drawing
