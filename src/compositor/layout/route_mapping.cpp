/*
 * Holds the out-of-line steps that turn route points, gauge samples and elevation points into
 * drawable coordinates, and scale ticks into labels. The functions keep no state between calls.
 * RouteProjection is the exception in form: its constructor works out the per-view values that its
 * inline call operator then reuses for each point.
 */
#include "compositor/layout/route_mapping.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::overlay::profiles {

// Progress 0.35 in a part that starts at 0.2 and extends 0.6 becomes 0.25. Only progress is
// clamped; x and y stay within 0..1 because the box encloses the point.
RoutePoint renormalize_sub_path_point(const RoutePoint& p, const SubPathBox& b) {
    return {b.extent_x > 1e-6f ? (p.x - b.min_x) / b.extent_x : 0.5f, b.extent_y > 1e-6f ? (p.y - b.min_y) / b.extent_y : 0.5f,
            b.extent_progress > 1e-4f ? clamp_to((p.progress - b.min_progress) / b.extent_progress, 0.0f, 1.0f) : 0.0f};
}

}  // namespace corvanta::compositor::overlay::profiles

namespace corvanta::compositor::drawing::tilemap {

// Bounds, view and placement are copied, so the projection may outlive its arguments. A world of
// 512 pixels gives about 1.42 pixels per degree and a half world of 256.
RouteProjection::RouteProjection(const RouteBounds& bounds, const TileView& view, const TilePlacement& placement)
    : bounds_(bounds),
      view_(view),
      placement_(placement),
      rotate_(std::fabs(view.rotation_deg) > 0.01),
      px_per_degree_(view.world_size / 360.0),
      half_world_(view.world_size / 2.0) {
    if (rotate_) {
        const double r = view.rotation_deg * M_PI / 180.0;
        cos_r_ = std::cos(r);
        sin_r_ = std::sin(r);
    }
}

// Repeats the constructor's work for one point; for a whole route, keep one RouteProjection and
// call it per point.
overlay::RoutePoint project_route_point(const overlay::RoutePoint& p, const RouteBounds& bounds, const TileView& view,
                                        const TilePlacement& placement) {
    return RouteProjection(bounds, view, placement)(p);
}

}  // namespace corvanta::compositor::drawing::tilemap

namespace corvanta::compositor::drawing::angular_side_gauge {

std::vector<ScreenPoint> points_to_screen(std::span<const GaugeSample> samples, const TraceArea& a) {
    std::vector<ScreenPoint> out;
    out.reserve(samples.size());
    for (const GaugeSample& s : samples) {
        // With pivot 0.5 and gain 2, a value of 0.7 becomes 0.9, while 0.8 becomes 1.1 and is held
        // at 1.
        const float level = clamp_to((s.v - a.pivot) * a.gain + a.pivot, 0.0f, 1.0f);
        // Screen y grows downwards, so level 1 lies at the top edge and level 0 at top + height.
        out.push_back({s.t * a.time_scale + a.time_offset, a.top + a.height - level * a.height});
    }
    return out;
}

}  // namespace corvanta::compositor::drawing::angular_side_gauge

namespace corvanta::compositor::drawing::elevation::voxel_luxe {

// 19 points give 1, 60 give 3, and 120 or more give 6.
std::size_t smoothing_half_window(std::size_t n) { return n < 20 ? 1 : std::min<std::size_t>(n / 20, 6); }

std::vector<ProfilePoint> moving_average(std::span<const ProfilePoint> points, std::size_t w) {
    const std::size_t n = points.size();
    std::vector<ProfilePoint> out;
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        // The test comes before the subtraction because k - w would wrap round for the first
        // points.
        const std::size_t lo = k > w ? k - w : 0;
        const std::size_t hi = std::min(k + w + 1, n);
        double sum = 0.0;
        for (std::size_t j = lo; j < hi; ++j) sum += points[j].y;
        // Dividing by the real window length keeps the ends unbiased: with w = 2, the first of
        // many points averages three values.
        const float mean = hi > lo ? static_cast<float>(sum / static_cast<double>(hi - lo)) : std::nanf("");
        out.push_back({points[k].x, mean});
    }
    return out;
}

}  // namespace corvanta::compositor::drawing::elevation::voxel_luxe

namespace corvanta::compositor::drawing::elevation::apex {

std::vector<std::string> scale_labels(double span, double base, double divisor, int first_tick, int last_tick) {
    std::vector<std::string> labels;
    for (int i = first_tick; i <= last_tick; ++i) {
        // Written as a negation so that a NaN span also gives "--".
        if (!(span > 0.0)) {
            labels.emplace_back("--");
            continue;
        }
        // Ticks are quarters of the span: span 50, base 0 and divisor 1 give 12.5 at tick 1 and 50
        // at tick 4.
        const double value = (span * static_cast<double>(i) * 0.25 + base) / divisor;
        const double whole = std::round(value);
        if (std::fabs(value - whole) < 0.005)
            labels.push_back(fixed(whole == 0.0 ? 0.0 : whole, 0));  // never "-0"
        else
            labels.push_back(fixed(value, 1));
    }
    return labels;
}

}  // namespace corvanta::compositor::drawing::elevation::apex
