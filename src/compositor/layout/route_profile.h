#pragma once
// The route of one track reduced to a smooth polyline in a unit square (at most 2000 points),
// with the ride progress at every vertex; built once, then only read.
#include <cstddef>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "telemetry/point.h"

namespace corvanta::compositor::overlay {

// x: 0 at min_lon, 1 at max_lon; y: 0 at max_lat, 1 at min_lat (down, as on screen);
// progress: fraction of the route's distance covered at this vertex.
struct RoutePoint {
    float x = 0.0f;
    float y = 0.0f;
    float progress = 0.0f;
    bool operator==(const RoutePoint&) const = default;
};

}  // namespace corvanta::compositor::overlay

namespace corvanta::compositor::overlay::profiles {

inline constexpr std::size_t kMaxRoutePoints = 2000;

struct RouteProfile {
    std::vector<RoutePoint> points;
    // Ascending indices of the first vertex of every run after the first; nothing is drawn or
    // interpolated from the point before a break to the break.
    std::vector<std::size_t> breaks;
    double min_lat = 0.0;
    double max_lat = 0.0;
    double min_lon = 0.0;
    double max_lon = 0.0;
    double total_distance_m = 0.0;
    // Width over height of the frame in ground units.
    float aspect = 1.0f;

    // None when fewer than two points carry a position. `gaps` are the track's ascending gap
    // indices (a break before the point with that index).
    [[nodiscard]] static std::optional<RouteProfile> build(std::span<const telemetry::TelemetryPoint> points,
                                                           std::span<const std::size_t> gaps);

    // A copy turned by `degrees` and fitted to its own bounding box (for drawing only).
    [[nodiscard]] RouteProfile rotated(float degrees) const;
    // The part between two progress fractions, refitted; none when empty or degenerate.
    [[nodiscard]] std::optional<RouteProfile> sub_path(float start, float end) const;
    // The position at a progress fraction; never interpolates across a break.
    [[nodiscard]] std::optional<std::pair<float, float>> point_at_fraction(float fraction) const;
    // Progress of the route position nearest to a place; none for a non-finite place or no points.
    [[nodiscard]] std::optional<float> locate(double latitude, double longitude) const;

    bool operator==(const RouteProfile&) const = default;
};

}  // namespace corvanta::compositor::overlay::profiles

namespace corvanta::compositor::overlay::route_resample {

// Centripetal Catmull-Rom through every input point: factor points per segment
// (factor x (count - 1) + 1 in all); two points or fewer come back unchanged.
[[nodiscard]] std::vector<RoutePoint> resample_route(std::vector<RoutePoint> points, float aspect, unsigned factor);

}  // namespace corvanta::compositor::overlay::route_resample
