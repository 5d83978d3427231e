#pragma once
// The climb profile: the climb's side view on a broadcast card, each stretch coloured by its
// steepness, a dot per compared rider and the leader's distance to the summit.
#include <optional>
#include <span>
#include <string>

#include "compositor/drawing/draw_target.h"

namespace corvanta::compositor::drawing::climb_profile {

// One point of the climb's side view; the canvas records carry these as ClimbProfilePoint.
struct ClimbSample {
    double distance_m = 0.0;
    double elevation_m = 0.0;
    double grade_pct = 0.0;
    bool operator==(const ClimbSample&) const = default;
};

struct ClimbMarker {
    Rgba colour;
    double distance_m = 0.0;
};

// Green on the flat through yellow at 6 % to red from 12 %, descents alike; alpha 0.85.
[[nodiscard]] Rgba grade_colour(double grade_pct);
// "850 m to summit" under a kilometre, else "1.2 km to summit".
[[nodiscard]] std::string summit_text(double remaining_m);

void draw_climb_profile(DrawTarget& frame, const RectF& rect, std::span<const ClimbSample> samples,
                        std::span<const ClimbMarker> markers, std::optional<double> lead_m, std::optional<double> summit_m,
                        float opacity);

}  // namespace corvanta::compositor::drawing::climb_profile
