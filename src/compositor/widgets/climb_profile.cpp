/*
 * Draws a climb's side view as slices coloured by steepness, with marker dots and the distance
 * left on top. draw_climb_profile puts down the card, takes its scales from the samples' first and
 * last distance and their elevation range, then draws slices, dots and text in that order, so
 * later parts cover earlier ones. Samples must be sorted by distance, as the ends and the marker
 * lookup assume it.
 */
#include "compositor/widgets/climb_profile.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

#include "compositor/drawing/broadcast_chrome.h"
#include "compositor/drawing/shapes.h"
#include "compositor/drawing/text_panels.h"
#include "compositor/widgets/look_support.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing::climb_profile {

// Red rises up to t = 0.5, then green falls, and both meet at 0.95 and 0.75 there. A 9 % grade
// gives t = 0.75 and green 0.75 - 0.25 * 2 * 0.55 = 0.475.
Rgba grade_colour(double grade_pct) {
    const float t = static_cast<float>(std::fmin(std::fabs(grade_pct), 12.0) / 12.0);
    if (!(t >= 0.5f)) {
        const float u = std::isfinite(t) ? t : 0.0f;
        return {0.3f + 2 * u * 0.65f, 0.75f, 0.25f, 0.85f};
    }
    return {0.95f, 0.75f - (t - 0.5f) * 2 * 0.55f, 0.2f, 0.85f};
}

std::string summit_text(double remaining_m) {
    const double r = std::fmax(remaining_m, 0.0);
    if (r < 1000.0) return fmt::format("{} m to summit", round_half_away_i64(r));
    // Both digits come from one rounded count of tenths, so a carry works: 1960 m gives 20 and
    // "2.0 km".
    return fmt::format("{}.{} km to summit", round_half_away_i64(r / 100.0) / 10, round_half_away_i64(r / 100.0) % 10);
}

void draw_climb_profile(DrawTarget& frame, const RectF& rect, std::span<const ClimbSample> samples,
                        std::span<const ClimbMarker> markers, std::optional<double> lead_m, std::optional<double> summit_m,
                        float opacity) {
    if (!visible_opacity(opacity)) return;
    const auto [x, y, w, h] = rect;
    broadcast_chrome::draw_card(frame, x, y, w, h, 0.08f * h, {0.06f, 0.07f, 0.09f, 0.78f * opacity});
    if (samples.size() < 2) return;

    const double d0 = samples.front().distance_m;
    const double dn = samples.back().distance_m;
    // At least 1 m here and in rise, so a flat or zero-length climb does not divide by zero.
    const double span = std::fmax(dn - d0, 1.0);
    const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end(),
                                              [](const auto& a, const auto& b) { return a.elevation_m < b.elevation_m; });
    const double emin = lo->elevation_m;
    const double rise = std::fmax(hi->elevation_m - emin, 1.0);
    const float left = x + 0.02f * w, pw = 0.96f * w, bottom = y + 0.88f * h, ph = 0.68f * h;
    const auto X = [&](double d) { return left + static_cast<float>((d - d0) / span) * pw; };
    const auto Y = [&](double e) { return bottom - static_cast<float>((e - emin) / rise) * ph; };

    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        const auto& a = samples[i];
        const auto& b = samples[i + 1];
        // A slice takes the grade of its far end, so the first sample's goes unused.
        frame.fill(segment_area_path(X(a.distance_m), bottom, Y(a.elevation_m), X(b.distance_m), Y(b.elevation_m)),
                   times_alpha(grade_colour(b.grade_pct), opacity));
    }

    for (const auto& m : markers) {
        if (!(m.distance_m >= d0 && m.distance_m <= dn)) continue;
        double e = samples.back().elevation_m;
        for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
            const auto& a = samples[i];
            const auto& b = samples[i + 1];
            if (a.distance_m <= m.distance_m && m.distance_m <= b.distance_m) {
                // The least divisor covers two samples at one distance, where the result is a's
                // elevation.
                e = a.elevation_m + (b.elevation_m - a.elevation_m) * (m.distance_m - a.distance_m) /
                                        std::fmax(b.distance_m - a.distance_m, 0.000001);
                break;
            }
        }
        frame.fill(Path::circle({X(m.distance_m), Y(e)}, std::fmax(0.06f * h, 2.0f)), times_alpha(m.colour, opacity));
    }

    if (lead_m && summit_m)
        draw_text(frame, summit_text(*summit_m - *lead_m), x + w / 2, y + 0.11f * h, {0.9f, 0.9f, 0.92f, opacity}, 0.11f * h,
                  Font::named("Inter"), HAlign::Center, VAlign::Center);
}

}  // namespace corvanta::compositor::drawing::climb_profile
