#include "compositor/segment_overlay/ghost.h"

#include <algorithm>
#include <cmath>

namespace corvanta::compositor::segment_overlay::ghost {
namespace {

float non_negative(double v) {
    const float f = static_cast<float>(v);
    return std::isnan(f) || f < 0.0f ? 0.0f : f;
}

}  // namespace

std::optional<GhostRider> delta_series(std::span<const double> times, std::span<const double> distances,
                                       std::uint32_t start, std::uint32_t end) {
    // A distance list that ends at `end` would make the last distance read as 0 and the ghost's
    // total 0, so both lists must hold index `end`.
    if (times.empty() || distances.empty() || times.size() <= end || distances.size() <= end || start >= end)
        return std::nullopt;
    GhostRider g;
    g.points.reserve(end - start + 1);
    for (std::size_t i = start; i <= end; ++i)
        g.points.emplace_back(non_negative(distances[i] - distances[start]), non_negative(times[i] - times[start]));
    g.total_distance = g.points.back().first;
    g.total_time = g.points.back().second;
    std::stable_sort(g.points.begin(), g.points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return g;
}

std::optional<float> GhostRider::distance_at_time(float t) const {
    if (points.empty()) return std::nullopt;
    const float c = std::max(t, 0.0f);
    if (c <= 0.0f) return 0.0f;
    if (c >= total_time) return total_distance;
    const auto it = std::partition_point(points.begin(), points.end(), [&](const auto& p) { return p.second < c; });
    const std::size_t g = static_cast<std::size_t>(it - points.begin());
    if (g == 0) return points[0].second > 0.0f ? c / points[0].second * points[0].first : 0.0f;
    if (g >= points.size()) return total_distance;
    const auto& [d0, t0] = points[g - 1];
    const auto& [d1, t1] = points[g];
    if (t1 - t0 <= 0.0f) return d0;
    return d0 + (d1 - d0) * (c - t0) / (t1 - t0);
}

}  // namespace corvanta::compositor::segment_overlay::ghost
