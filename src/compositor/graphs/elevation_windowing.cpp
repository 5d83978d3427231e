/*
 * Samples a profile's height at a position, cuts the profile to a stretch, and thins it to a few
 * smoothed points. Cutting and thinning both read heights through sample_at, so gaps are treated
 * alike. window_profile settles the degenerate ranges and passes the rest to window_profile_at,
 * which rescales heights to the stretch. Points must ascend in x and breaks in index, since both
 * are binary searched. The input line is left untouched.
 */
#include "compositor/graphs/elevation_windowing.h"

#include <algorithm>
#include <cmath>

#include "compositor/layout/route_mapping.h"
#include "core/numeric.h"

namespace corvanta::compositor::drawing::elevation::windowing {

namespace {

// Spacing of floats just above 1; a window no wider than this is drawn flat.
constexpr float k_epsilon = 1.1920929e-7f;

// An index in breaks names the point after a gap: the unrecorded stretch lies between i - 1 and i.
bool is_gap(const telemetry::ElevationSparkline& line, std::size_t i) {
    return std::binary_search(line.breaks.begin(), line.breaks.end(), i);
}

}  // namespace

float sample_at(const telemetry::ElevationSparkline& line, float x) {
    const auto& p = line.points;
    const std::size_t n = p.size();
    if (n == 0) return 0.0f;
    if (n == 1) return p[0].y;
    std::size_t lo = 0, hi = n - 1;
    // Narrows to the first point at or past x, or the last point if there is none. For points at
    // 0, 0.5, 1 and x = 0.6, lo ends at 2, so points 1 and 2 are used.
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (x <= p[mid].x)
            hi = mid;
        else
            lo = mid + 1;
    }
    const std::size_t i = lo;
    if (i == 0) return p[0].y;
    const auto& a = p[i - 1];
    const auto& b = p[i];
    // With heights 0.2 at x = 0.4 and 0.8 at x = 0.6, a query at 0.45 gives 0.2 and one at 0.55
    // gives 0.8.
    if (is_gap(line, i)) return x < (a.x + b.x) / 2.0f ? a.y : b.y;
    // Nearly coincident points would divide by almost zero below.
    if (std::fabs(b.x - a.x) < 1e-4f) return a.y;
    return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
}

std::optional<WindowedSparkline> window_profile(const telemetry::ElevationSparkline& line, float playhead, float start,
                                                float end) {
    if (line.points.size() < 2) return std::nullopt;
    start = clamp_to(start, 0.0f, 1.0f);
    end = clamp_to(end, 0.0f, 1.0f);
    if (!(end >= start)) return std::nullopt;
    if (start <= k_epsilon && end >= 0.9999999f) return std::nullopt;
    // There is no width to rescale, so the line is level at mid-height and both limits are the
    // elevation at start: 100 to 300 sampled at 0.25 gives 150.
    if (end - start <= k_epsilon) {
        WindowedSparkline flat;
        flat.line.points = {{0.0f, 0.5f}, {1.0f, 0.5f}};
        const double v = line.min_value + (line.max_value - line.min_value) * static_cast<double>(sample_at(line, start));
        flat.line.min_value = v;
        flat.line.max_value = v;
        flat.line.distance_scale = 0.0;
        flat.playhead = 0.5f;
        return flat;
    }
    return window_profile_at(line, playhead, start, end, static_cast<double>(end - start) * line.distance_scale);
}

// Does not clamp start and end, and stores length_m as given. Sampled points at both edges make
// the cut span 0..1 even when no source point lies inside.
std::optional<WindowedSparkline> window_profile_at(const telemetry::ElevationSparkline& line, float playhead, float start,
                                                   float end, double length_m) {
    const float w = end - start;
    if (!(w > 0.0f)) return std::nullopt;
    WindowedSparkline out;
    auto& pts = out.line.points;
    pts.push_back({0.0f, sample_at(line, start)});
    for (std::size_t i = 0; i < line.points.size(); ++i) {
        const auto& p = line.points[i];
        if (!(p.x > start && p.x < end)) continue;
        // Taken before the push, so pts.size() is the index this point is about to get, the left
        // edge point included.
        if (is_gap(line, i)) out.line.breaks.push_back(pts.size());
        pts.push_back({(p.x - start) / w, p.y});
    }
    pts.push_back({1.0f, sample_at(line, end)});

    std::optional<float> lo, hi;
    for (const auto& p : pts) {
        if (std::isnan(p.y)) continue;
        lo = lo ? std::fmin(*lo, p.y) : p.y;
        hi = hi ? std::fmax(*hi, p.y) : p.y;
    }
    if (!lo) return std::nullopt;
    const double range = line.max_value - line.min_value;
    // Keeps small bumps from filling the graph: the window covers at least 50 units of elevation
    // before clamping. A range of 200 gives 0.25, so heights 0.5 to 0.6 widen to 0.425 to 0.675.
    const float smallest = range > 1.0 ? static_cast<float>(50.0 / range) : 0.5f;
    float new_lo = 0.0f, new_hi = 0.0f;
    if (*hi - *lo < smallest) {
        const float c = (*lo + *hi) / 2.0f;
        new_lo = std::fmax(0.0f, c - smallest / 2.0f);
        new_hi = c + smallest / 2.0f;
    } else {
        const float pad = 0.1f * (*hi - *lo);
        new_lo = std::fmax(0.0f, *lo - pad);
        new_hi = *hi + pad;
    }
    new_hi = std::fmin(new_hi, 1.0f);
    if (!(new_hi - new_lo > 0.0f)) return std::nullopt;
    for (auto& p : pts) p.y = (p.y - new_lo) / (new_hi - new_lo);
    out.line.min_value = line.min_value + range * static_cast<double>(new_lo);
    out.line.max_value = line.min_value + range * static_cast<double>(new_hi);
    out.line.distance_scale = length_m;
    out.playhead = clamp_to((playhead - start) / w, 0.0f, 1.0f);
    if (std::isnan(out.playhead)) out.playhead = 0.0f;
    return out;
}

telemetry::ElevationSparkline downsample_profile(const telemetry::ElevationSparkline& line) {
    const std::size_t n = line.points.size();
    if (n < 8) return line;
    std::vector<voxel_luxe::ProfilePoint> profile;
    profile.reserve(n);
    for (const auto& p : line.points) profile.push_back({p.x, p.y});
    const auto averaged = voxel_luxe::moving_average(profile, voxel_luxe::smoothing_half_window(n));
    telemetry::ElevationSparkline smooth = line;
    for (std::size_t i = 0; i < n; ++i) smooth.points[i].y = averaged[i].y;
    // At least 8 here, so m - 1 below cannot be zero.
    const std::size_t m = std::min<std::size_t>(n, 56);
    telemetry::ElevationSparkline out;
    out.min_value = line.min_value;
    out.max_value = line.max_value;
    out.distance_scale = line.distance_scale;
    out.points.reserve(m);
    for (std::size_t k = 0; k < m; ++k) {
        const float x = static_cast<float>(k) / static_cast<float>(m - 1);
        out.points.push_back({x, sample_at(smooth, x)});
    }
    // A gap before source point g lies between its two neighbours; it breaks the resampled line at
    // the first resampled point at or after the gap's far side.
    for (const std::size_t g : line.breaks) {
        if (g >= n) continue;
        const float gx = line.points[g].x;
        for (std::size_t k = 1; k < m; ++k) {
            if (out.points[k].x >= gx) {
                // Neighbouring gaps can land on one point: with 56 points, gaps at 0.501 and 0.505
                // both give k = 28. Storing it once keeps breaks ascending.
                if (out.breaks.empty() || out.breaks.back() < k) out.breaks.push_back(k);
                break;
            }
        }
    }
    return out;
}

}  // namespace corvanta::compositor::drawing::elevation::windowing
