/*
 * Turns picture positions into unit directions, both for a View with its own rotation and field of
 * view and for a full equirectangular picture.
 */
#include "panoweld/geom/view.h"

namespace panoweld::geom {

Mat3 view_rotation(const View& view) {
    return rot_y(view.yaw * kDegToRad) * rot_x(view.pitch * kDegToRad) * rot_z(view.roll * kDegToRad);
}

double edge_radius(const View& view) {
    double half = view.fov * kDegToRad / 2.0;
    return std::sin(half) * (view.k + 1.0) / (std::cos(half) + view.k);
}

Vec3 View::ray(double u, double v, double width, double height) const {
    return view_rotation(*this) * local_ray(u, v, width, height);
}

Vec3 View::local_ray(double u, double v, double width, double height) const {
    return local_ray(u, v, width, height, edge_radius(*this));
}

Vec3 View::local_ray(double u, double v, double width, double height, double r_half) const {
    const double x = (u / width * 2.0 - 1.0) * r_half;
    const double y = (v / height * 2.0 - 1.0) * r_half * height / width;
    const double r = std::sqrt(x * x + y * y);
    Vec3 local{0, 0, 1};
    // At the centre x / r would be 0 / 0, so the ray stays straight ahead.
    if (!(r < 1e-12)) {
        // Inverts the formula of edge_radius, r = sin(a) * (k + 1) / (cos(a) + k). With k = 0 and
        // fov 90, r_half is 1 and the side edge at mid-height lies at atan(1), 45 degrees.
        const double a = std::atan2(r, k + 1.0) + std::asin(r * k / std::sqrt((k + 1.0) * (k + 1.0) + r * r));
        const double s = std::sin(a);
        local = {s * x / r, s * y / r, std::cos(a)};
    }
    return local;
}

// The picture's middle gives (0, 0, 1); v = 0 gives y = -1, which is up because y points down.
Vec3 equirect_dir(double u, double v, double width, double height) {
    const double lon = (u / width) * 2.0 * kPi - kPi;
    const double lat = kPi / 2.0 - (v / height) * kPi;
    return {std::cos(lat) * std::sin(lon), -std::sin(lat), std::cos(lat) * std::cos(lon)};
}

}  // namespace panoweld::geom
