#pragma once
// The ride of a previous personal record over one segment, raced as a ghost: (metres, seconds)
// from the segment's start, in distance order, with the totals of its last sample.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace corvanta::compositor::segment_overlay::ghost {

struct GhostRider {
    std::vector<std::pair<float, float>> points;  // (distance m, time s)
    float total_time = 0.0f;
    float total_distance = 0.0f;

    // Metres covered after `t` seconds, interpolated between samples.
    [[nodiscard]] std::optional<float> distance_at_time(float t) const;
    bool operator==(const GhostRider&) const = default;
};

// Samples start..end of a ride's time and distance streams, relative to the start sample.
// Nothing when a list is empty, when either list does not reach `end` (both must hold index
// `end`), or when start is not below end.
[[nodiscard]] std::optional<GhostRider> delta_series(std::span<const double> times, std::span<const double> distances,
                                                     std::uint32_t start, std::uint32_t end);

}  // namespace corvanta::compositor::segment_overlay::ghost
