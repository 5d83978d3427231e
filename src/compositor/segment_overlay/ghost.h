#pragma once
// The personal-record ghost: the earlier effort's track, raced against the rider.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace corvanta::compositor::segment_overlay::ghost {

struct GhostRider {
    // (distance metres, time seconds) from the start of the ghost's effort, by distance ascending.
    std::vector<std::pair<float, float>> points;
    float total_time = 0.0f;
    float total_distance = 0.0f;

    // Metres covered after `t` seconds; none for a track without points.
    [[nodiscard]] std::optional<float> distance_at_time(float t) const;
    bool operator==(const GhostRider&) const = default;
};

// The ghost of an effort from an activity's time and distance streams over samples start..end,
// relative to the start sample. None when a stream is empty or does not hold index `end` (both
// must), or start >= end.
[[nodiscard]] std::optional<GhostRider> delta_series(std::span<const double> times, std::span<const double> distances,
                                                     std::size_t start, std::size_t end);

// A ghost at constant pace: 0 m at 0 s to `distance` metres at `time` seconds.
[[nodiscard]] GhostRider linear_pr_ghost(std::uint32_t time, float distance);

}  // namespace corvanta::compositor::segment_overlay::ghost
