/*
 * Describes the JSON form of SnapConfig and computes where a dragged position snaps. Each axis
 * goes through snap_axis on its own, with shared grid size and threshold, and snap_position joins
 * the two outcomes and clamps them.
 */
#include "compositor/style_records/snap_config.h"

#include <cmath>

#include "compositor/style_records/value_codecs.h"

namespace corvanta::compositor::style {

const json::RecordSpec<SnapConfig>& record_spec(const SnapConfig*) {
    using json::field;
    using enum json::Missing;
    static const json::RecordSpec<SnapConfig> spec{"SnapConfig",
                                                   {
                                                       field<&SnapConfig::enabled>("enabled"),
                                                       field<&SnapConfig::grid_size, LenientF32>("grid_size"),
                                                       field<&SnapConfig::threshold, LenientF32>("threshold"),
                                                       field<&SnapConfig::snap_to_guides>("snap_to_guides", defaulted),
                                                   }};
    return spec;
}

namespace {
struct AxisSnap {
    float value;
    std::optional<float> guide;
    bool snapped = false;
};

AxisSnap snap_axis(float v, std::span<const float> guides, float grid, float threshold) {
    // Starting from the threshold makes one comparison do two jobs: it rejects guides that are too
    // far away and keeps the nearest of the rest.
    float best = threshold;
    std::optional<float> chosen;
    for (const float g : guides) {
        const float d = std::fabs(v - g);
        if (d < best) {
            best = d;
            chosen = g;
        }
    }
    if (chosen) return {*chosen, chosen, true};
    // A grid size of zero or below turns the grid off and keeps the division away from zero.
    if (grid > 0.0f) {
        // With grid 0.05 and threshold 0.02, 0.14 gives 2.8, rounds to 3 and snaps to 0.15. At
        // 0.125 the nearest line is 0.025 away, so the value stays.
        const float q = std::round(v / grid) * grid;
        if (std::fabs(v - q) <= threshold) return {q, std::nullopt, true};
    }
    return {v, std::nullopt, false};
}

float unit(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
}  // namespace

SnapResult SnapConfig::snap_position(float x, float y, std::span<const float> x_guides, std::span<const float> y_guides) const {
    if (!enabled) return SnapResult{std::nullopt, std::nullopt, {x, y}, false, false};
    const AxisSnap sx = snap_axis(x, x_guides, grid_size, threshold);
    const AxisSnap sy = snap_axis(y, y_guides, grid_size, threshold);
    // Only the position is clamped. A guide at 1.2 is still reported as 1.2, with a position of 1.
    return SnapResult{sx.guide, sy.guide, {unit(sx.value), unit(sy.value)}, sx.snapped, sy.snapped};
}

}  // namespace corvanta::compositor::style
