/*
 * Builds the two lens models of a rig from its calibration and projects rig directions to image
 * pixels with them. from_calibration scales the calibrated values to the lens size in use and
 * decides which image and which part of it each lens reads. project maps a direction through
 * rotation, projection and distortion, and project_rs calls it twice to allow for motion during
 * the readout. to_gpu packs the same values into floats for the shader, so a change to the
 * projection or its parameters has to be matched there.
 */
#include "panoweld/lens/lens_model.h"

#include <algorithm>
#include <cmath>

#include "core/numeric.h"

namespace panoweld::lens {

using geom::kDegToRad;

namespace {
LensModel one_lens(const calib::LensCalibration& c, const calib::RecordingMeta& meta, double L, double x0, bool lens_b) {
    LensModel m;
    const Mat3 R = geom::rot_z(c.angle3 * kDegToRad) * geom::rot_y(c.angle2 * kDegToRad) * geom::rot_x(c.angle1 * kDegToRad);
    // The transpose of a rotation is its inverse, so this turns the calibrated rotation round to
    // map rig to lens.
    m.rig_to_lens = R.transposed();
    // Lens B looks the other way: a half turn about x is applied first, taking (0, 0, 1) to (0, 0,
    // -1).
    if (lens_b) m.rig_to_lens = m.rig_to_lens * Mat3::from_columns({1, 0, 0}, {0, -1, 0}, {0, 0, -1});
    m.fx = c.fx * L / meta.dst_width;
    m.fy = c.fy * L / meta.dst_width;
    const double half = c.calib_width / 2.0;
    // A centre given in the right half of the calibration image is brought back to its own half.
    // With calib_width 6000, cx 4500 becomes 1500, and for L = 1500 that lands at x0 + 750.
    const double u = c.cx >= half ? c.cx - half : c.cx;
    m.cx = x0 + u * L / half;
    m.cy = c.cy * L / half;
    m.xi = c.xi;
    m.k1 = c.k1;
    m.k2 = c.k2;
    m.k3 = c.k3;
    m.p1 = c.p1;
    m.p2 = c.p2;
    m.rect = Rect{x0, 0, L, L};
    return m;
}

std::array<float, 4> f4(double a, double b, double c, double d) {
    return {corvanta::to_f32(a), corvanta::to_f32(b), corvanta::to_f32(c), corvanta::to_f32(d)};
}
}  // namespace

std::array<std::pair<int, LensModel>, 2> LensModel::from_calibration(const calib::RecordingMeta& meta, bool side_by_side,
                                                                     double lens_size, int lens_order) {
    // Any order other than 0 swaps the lenses: A then sits at x = L and B at 0.
    const double s = lens_order == 0 ? 0.0 : 1.0;
    if (side_by_side) {
        return {{{0, one_lens(meta.lenses[0], meta, lens_size, s * lens_size, false)},
                 {0, one_lens(meta.lenses[1], meta, lens_size, (1.0 - s) * lens_size, true)}}};
    }
    const int a_image = lens_order == 0 ? 0 : 1;
    return {{{a_image, one_lens(meta.lenses[0], meta, lens_size, 0, false)},
             {1 - a_image, one_lens(meta.lenses[1], meta, lens_size, 0, true)}}};
}

std::optional<Pixel> LensModel::project(const Vec3& d) const {
    const Vec3 l = rig_to_lens * d;
    // For a unit direction, l[2] is the cosine of its angle from the axis. cos(96°) is about
    // -0.105, so directions a little behind the lens plane are still accepted.
    if (l[2] < std::cos(max_angle)) return std::nullopt;
    const double m = l[2] + xi;
    const double x = l[0] / m, y = l[1] / m;
    const double r2 = x * x + y * y;
    const double radial = ((k3 * r2 + k2) * r2 + k1) * r2 + 1.0;
    const double xd = x * radial + 2.0 * p1 * x * y + p2 * (r2 + 2.0 * x * x);
    const double yd = y * radial + p1 * (r2 + 2.0 * y * y) + 2.0 * p2 * x * y;
    const double px = fx * xd + cx, py = fy * yd + cy;
    // The far edges are left out, so a pixel on the line between two side-by-side lenses belongs
    // to one of them.
    if (px >= rect.x0 && px < rect.x0 + rect.width && py >= rect.y0 && py < rect.y0 + rect.height) return Pixel{px, py};
    return std::nullopt;
}

std::optional<Pixel> LensModel::project_rs(const Vec3& d) const {
    // The uncorrected pixel tells when in the readout the direction was seen; the direction is
    // then turned for that moment and projected again.
    auto p = project(d);
    if (!p) return p;
    const auto& rs = rolling_shutter;
    if (rs.turn == Vec3{} && rs.change == Vec3{}) return p;
    const double mid_x = rect.x0 + rect.width / 2.0, mid_y = rect.y0 + rect.height / 2.0;
    double s;
    switch (rs.direction) {
        // `s` is the signed part of the readout since its middle: -0.5 at the edge read first, 0
        // at the centre.
        case 1: s = (mid_y - p->second) / rect.height; break;
        case 2: s = (p->first - mid_x) / rect.width; break;
        case 3: s = (mid_x - p->first) / rect.width; break;
        default: s = (p->second - mid_y) / rect.height; break;
    }
    const Vec3 theta = rs.turn * s + rs.change * (s * s / 2.0);
    const double a = geom::length(theta);
    Vec3 turned = d;
    // A zero angle has no axis, and the test avoids dividing by it.
    if (a != 0.0) turned = geom::rotate_about(d, theta * (1.0 / a), -a);
    return project(turned);
}

double LensModel::angle_of(const Vec3& d) const {
    // Rounding can push the dot product just past 1, where acos would give NaN.
    return std::acos(corvanta::clamp_to(geom::dot(rig_to_lens.row(2), d), -1.0, 1.0));
}

GpuLens LensModel::to_gpu() const {
    const Mat3& R = rig_to_lens;
    GpuLens g;
    // The matrix goes in by columns, with an intrinsic value filling each fourth slot.
    g.c0 = f4(R.at(0, 0), R.at(1, 0), R.at(2, 0), fx);
    g.c1 = f4(R.at(0, 1), R.at(1, 1), R.at(2, 1), fy);
    g.c2 = f4(R.at(0, 2), R.at(1, 2), R.at(2, 2), cx);
    g.a = f4(cy, xi, k1, k2);
    // The angle limit travels as its cosine, the form that project compares with.
    g.b = f4(k3, p1, p2, std::cos(max_angle));
    g.rect = f4(rect.x0, rect.y0, rect.width, rect.height);
    g.rs = f4(rolling_shutter.turn[0], rolling_shutter.turn[1], rolling_shutter.turn[2],
              static_cast<double>(std::min<std::uint8_t>(rolling_shutter.direction, 3)));
    g.rs2 = f4(rolling_shutter.change[0], rolling_shutter.change[1], rolling_shutter.change[2], 0.0);
    return g;
}

}  // namespace panoweld::lens
