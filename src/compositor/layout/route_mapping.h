#pragma once
// Per-point steps of the route, tile-map, gauge-trace and elevation polylines. Each maps one list
// to another of the same length and order; callers own the bounds and parameters.
#include <cmath>
#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "compositor/layout/route_profile.h"
#include "core/numeric.h"

namespace corvanta::compositor::overlay::profiles {

struct GpsRoutePoint {
    double latitude = 0.0;
    double longitude = 0.0;
    double distance_m = 0.0;
};

// The padded box of a route and its length.
struct RouteFrame {
    double min_lat = 0.0;
    double lat_span = 0.0;
    double min_lon = 0.0;
    double lon_span = 0.0;
    double total_distance_m = 0.0;
};

// x east and y south in 0..1 (0.5 on an axis without span), progress along the distance.
[[nodiscard]] inline RoutePoint normalize_route_point(const GpsRoutePoint& p, const RouteFrame& f) {
    const double x = f.lon_span > 1e-10 ? (p.longitude - f.min_lon) / f.lon_span : 0.5;
    const double y = f.lat_span > 1e-10 ? 1.0 - (p.latitude - f.min_lat) / f.lat_span : 0.5;
    const double progress = f.total_distance_m > 0.0 ? p.distance_m / f.total_distance_m : 0.0;
    return {to_f32(x), to_f32(y), to_f32(progress)};
}

// Turned about (cx, cy) by the angle whose cosine and sine are given; progress unchanged.
[[nodiscard]] inline RoutePoint rotate_route_point(const RoutePoint& p, float cx, float cy, float c, float s) {
    const float dx = p.x - cx, dy = p.y - cy;
    return {dx * c + cx - dy * s, dx * s + dy * c + cy, p.progress};
}

// The minimum and extent of a part of the route in x, y and progress.
struct SubPathBox {
    float min_x = 0.0f, min_y = 0.0f, min_progress = 0.0f;
    float extent_x = 0.0f, extent_y = 0.0f, extent_progress = 0.0f;
};

// Refitted to the part's own box; progress clamped to 0..1, 0 when the part has no progress extent.
[[nodiscard]] RoutePoint renormalize_sub_path_point(const RoutePoint& p, const SubPathBox& box);

}  // namespace corvanta::compositor::overlay::profiles

namespace corvanta::compositor::drawing::tilemap {

struct RouteBounds {
    double min_lat = 0.0, max_lat = 0.0, min_lon = 0.0, max_lon = 0.0;
};

// The map view the tiles were composed for.
struct TileView {
    double world_size = 512.0;  // 512 x 2^zoom
    double center_x = 0.0, center_y = 0.0;
    double rotation_deg = 0.0;
    double scale = 1.0;
    float width = 0.0f, height = 0.0f;  // of the tile picture
};

// Where the drawing puts the tile picture: result = (a + k * picture - o) / s per axis.
struct TilePlacement {
    float ax = 0.0f, ay = 0.0f, k = 1.0f, ox = 0.0f, oy = 0.0f, sx = 1.0f, sy = 1.0f;
};

// Web Mercator latitudes end here; a route through a pole still projects to finite pixels.
inline constexpr double kMercatorMaxLatitude = 85.05113;

// A normalised route point laid over the tile picture. Rotations of 0.01 degrees or less are not
// applied.
[[nodiscard]] overlay::RoutePoint project_route_point(const overlay::RoutePoint& p, const RouteBounds& bounds,
                                                      const TileView& view, const TilePlacement& placement);

// The same projection with its per-view values worked out once, for whole routes.
class RouteProjection {
public:
    RouteProjection(const RouteBounds& bounds, const TileView& view, const TilePlacement& placement);
    [[nodiscard]] overlay::RoutePoint operator()(const overlay::RoutePoint& p) const;

private:
    static constexpr double kRadiansPerDegree = M_PI / 180.0;
    static constexpr double kInversePi = 1.0 / M_PI;

    RouteBounds bounds_;
    TileView view_;
    TilePlacement placement_;
    bool rotate_ = false;
    double px_per_degree_ = 0.0, half_world_ = 0.0;
    double cos_r_ = 1.0, sin_r_ = 0.0;
};

// Inline: it runs per point of whole routes, on every view change.
inline overlay::RoutePoint RouteProjection::operator()(const overlay::RoutePoint& p) const {
    const RouteBounds& b = bounds_;
    const TileView& v = view_;
    const TilePlacement& k = placement_;
    const double lon_extent = b.max_lon - b.min_lon, lat_extent = b.max_lat - b.min_lat;
    const double lon = lon_extent > 1e-10 ? b.min_lon + lon_extent * p.x : (b.min_lon + b.max_lon) / 2.0;
    double lat = lat_extent > 1e-10 ? b.max_lat - lat_extent * p.y : (b.min_lat + b.max_lat) / 2.0;
    lat = clamp_to(lat, -kMercatorMaxLatitude, kMercatorMaxLatitude);

    // ln(tan(pi/4 + lat/2)) written as ln((1 + sin) / (1 - sin)) / 2, and the divisions by
    // constants taken as products: the same pixels with fewer slow operations per point, which
    // counts over a ten-hour route.
    const double px = (lon + 180.0) * px_per_degree_;
    const double sin_lat = std::sin(lat * kRadiansPerDegree);
    const double mercator = 0.5 * std::log((1.0 + sin_lat) / (1.0 - sin_lat));
    const double py = (1.0 - mercator * kInversePi) * half_world_;
    double dx = px - v.center_x, dy = py - v.center_y;
    if (rotate_) {
        const double rx = dx * cos_r_ + dy * sin_r_;
        const double ry = dy * cos_r_ - dx * sin_r_;
        dx = rx;
        dy = ry;
    }
    const float picture_x = to_f32(v.width / 2.0 + v.scale * dx);
    const float picture_y = to_f32(v.height / 2.0 + v.scale * dy);
    return {(k.ax + k.k * picture_x - k.ox) / k.sx, (k.ay + k.k * picture_y - k.oy) / k.sy, p.progress};
}

}  // namespace corvanta::compositor::drawing::tilemap

namespace corvanta::compositor::drawing::angular_side_gauge {

struct GaugeSample {
    float t = 0.0f;
    float v = 0.0f;
};
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ScreenPoint&) const = default;
};
struct TraceArea {
    float time_scale = 1.0f, time_offset = 0.0f;
    float top = 0.0f, height = 0.0f;
    float gain = 1.0f, pivot = 0.0f;
};

// x from time; y from the value turned about the pivot and held inside the trace area.
[[nodiscard]] std::vector<ScreenPoint> points_to_screen(std::span<const GaugeSample> samples, const TraceArea& area);

}  // namespace corvanta::compositor::drawing::angular_side_gauge

namespace corvanta::compositor::drawing::elevation::voxel_luxe {

struct ProfilePoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const ProfilePoint&) const = default;
};

// The half window the elevation profile uses for n points: 1 below 20, else n / 20, at most 6.
[[nodiscard]] std::size_t smoothing_half_window(std::size_t n);

// y replaced by its mean over k - w .. k + w (cut at the ends); x unchanged.
[[nodiscard]] std::vector<ProfilePoint> moving_average(std::span<const ProfilePoint> points, std::size_t w);

}  // namespace corvanta::compositor::drawing::elevation::voxel_luxe

namespace corvanta::compositor::drawing::elevation::apex {

// The labels of ticks first..last of the apex scale: (span x i x 0.25 + base) / divisor, whole
// when within 0.005 of a whole number, else with one decimal; "--" for each tick without a span.
[[nodiscard]] std::vector<std::string> scale_labels(double span, double base, double divisor, int first_tick, int last_tick);

}  // namespace corvanta::compositor::drawing::elevation::apex
