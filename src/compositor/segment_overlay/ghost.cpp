/*
 * Builds a ride as (distance, time) samples and answers how far it had come after a given time.
 * One builder cuts the samples out of recorded streams and rebases them to the first one, the
 * other makes a two-point ride at constant pace. The lookup relies on the totals stored beside the
 * samples to settle times at or past the end.
 */
#include "compositor/segment_overlay/ghost.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"

namespace corvanta::compositor::segment_overlay::ghost {

std::optional<float> GhostRider::distance_at_time(float t) const {
    if (points.empty()) return std::nullopt;
    const float c = std::fmax(t, 0.0f);
    if (c <= 0.0f) return 0.0f;
    if (c >= total_time) return total_distance;
    // First sample at or after c; the distance is interpolated from the one before it. With (0 m,
    // 0 s), (100 m, 10 s), (300 m, 20 s) and c = 15, g is 2 and the result 100 + 200 * 5 / 10 =
    // 200 m.
    const auto g = static_cast<std::size_t>(
        std::partition_point(points.begin(), points.end(), [&](const auto& p) { return p.second < c; }) - points.begin());
    if (g == 0) {
        const auto [d0, t0] = points.front();
        return t0 > 0.0f ? c / t0 * d0 : 0.0f;
    }
    if (g >= points.size()) return total_distance;
    const auto [d1, t1] = points[g - 1];
    const auto [d2, t2] = points[g];
    if (t2 - t1 <= 0.0f) return d1;
    return d1 + (d2 - d1) * (c - t1) / (t2 - t1);
}

namespace {
float non_negative(double v) {
    const float f = to_f32(v);
    return std::isnan(f) || f < 0.0f ? 0.0f : f;
}
}  // namespace

std::optional<GhostRider> delta_series(std::span<const double> times, std::span<const double> distances, std::size_t start,
                                       std::size_t end) {
    // A distance list that ends at `end` would make the last distance read as 0 and the ghost's
    // total 0, so both lists must hold index `end`.
    if (times.empty() || distances.empty() || times.size() <= end || distances.size() <= end || start >= end) return std::nullopt;
    GhostRider g;
    g.points.reserve(end - start + 1);
    for (std::size_t i = start; i <= end; ++i)
        g.points.emplace_back(non_negative(distances[i] - distances[start]), non_negative(times[i] - times[start]));
    // Taken before the sort, so the totals belong to the last sample in recording order.
    g.total_distance = g.points.back().first;
    g.total_time = g.points.back().second;
    std::stable_sort(g.points.begin(), g.points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return g;
}

GhostRider linear_pr_ghost(std::uint32_t time, float distance) {
    const auto t = static_cast<float>(time);
    return {{{0.0f, 0.0f}, {distance, t}}, t, distance};
}

}  // namespace corvanta::compositor::segment_overlay::ghost
