#include "compositor/layout/route_mapping.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"
#include "core/text_helpers.h"

namespace corvanta::compositor::overlay::profiles {

RoutePoint normalize_route_point(const GpsRoutePoint& p, const RouteFrame& f) {
    const double x = f.lon_span > 1e-10 ? (p.longitude - f.min_lon) / f.lon_span : 0.5;
    const double y = f.lat_span > 1e-10 ? 1.0 - (p.latitude - f.min_lat) / f.lat_span : 0.5;
    const double progress = f.total_distance_m > 0.0 ? p.distance_m / f.total_distance_m : 0.0;
    return {to_f32(x), to_f32(y), to_f32(progress)};
}

RoutePoint rotate_route_point(const RoutePoint& p, float cx, float cy, float c, float s) {
    const float dx = p.x - cx, dy = p.y - cy;
    return {dx * c + cx - dy * s, dx * s + dy * c + cy, p.progress};
}

RoutePoint renormalize_sub_path_point(const RoutePoint& p, const SubPathBox& b) {
    return {b.extent_x > 1e-6f ? (p.x - b.min_x) / b.extent_x : 0.5f,
            b.extent_y > 1e-6f ? (p.y - b.min_y) / b.extent_y : 0.5f,
            b.extent_progress > 1e-4f ? clamp_to((p.progress - b.min_progress) / b.extent_progress, 0.0f, 1.0f) : 0.0f};
}

}  // namespace corvanta::compositor::overlay::profiles

namespace corvanta::compositor::drawing::tilemap {

namespace {
constexpr double kRadiansPerDegree = M_PI / 180.0;
constexpr double kInversePi = 1.0 / M_PI;
}  // namespace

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

overlay::RoutePoint RouteProjection::operator()(const overlay::RoutePoint& p) const {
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
        const float level = clamp_to((s.v - a.pivot) * a.gain + a.pivot, 0.0f, 1.0f);
        out.push_back({s.t * a.time_scale + a.time_offset, a.top + a.height - level * a.height});
    }
    return out;
}

}  // namespace corvanta::compositor::drawing::angular_side_gauge

namespace corvanta::compositor::drawing::elevation::voxel_luxe {

std::size_t smoothing_half_window(std::size_t n) { return n < 20 ? 1 : std::min<std::size_t>(n / 20, 6); }

std::vector<ProfilePoint> moving_average(std::span<const ProfilePoint> points, std::size_t w) {
    const std::size_t n = points.size();
    std::vector<ProfilePoint> out;
    out.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t lo = k > w ? k - w : 0;
        const std::size_t hi = std::min(k + w + 1, n);
        double sum = 0.0;
        for (std::size_t j = lo; j < hi; ++j) sum += points[j].y;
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
        if (!(span > 0.0)) {
            labels.emplace_back("--");
            continue;
        }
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
