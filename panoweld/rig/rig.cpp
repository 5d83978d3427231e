/*
 * Turns raw IMU rows into evenly spaced tracks of up direction, yaw correction and turn rate, and
 * derives each frame's stitch parameters from them. build cleans the rows, runs the levelling
 * steps and averages their results per grid point; load then adds the frame-time table. Per-frame
 * methods first map video time to IMU time with imu_time, then interpolate in the tracks. build
 * gives the three tracks equal length and at least one point, which the lookups rely on.
 */
#include "panoweld/rig/rig.h"

#include <algorithm>
#include <cmath>

#include "core/log.h"
#include "core/numeric.h"
#include "panoweld/insv/recording.h"
#include "panoweld/level/level.h"

namespace panoweld::rig {

using geom::cross;
using geom::dot;
using geom::length;

namespace {
constexpr std::string_view kTarget = "panoweld::rig";

Vec3 v3(const std::array<float, 3>& a) { return {a[0], a[1], a[2]}; }
std::array<float, 3> f3(const Vec3& v) { return {corvanta::to_f32(v[0]), corvanta::to_f32(v[1]), corvanta::to_f32(v[2])}; }

bool finite_row(const insv::ImuRow& r) {
    if (!std::isfinite(r.t)) return false;
    for (double g : r.gyro)
        if (!std::isfinite(g)) return false;
    for (double a : r.accel)
        if (!std::isfinite(a)) return false;
    return true;
}

// Rows with a non-finite value are dropped (a NaN would spread through every later orientation),
// and rows out of time order are put in order.
void clean_rows(std::vector<insv::ImuRow>& rows) {
    const std::size_t before = rows.size();
    std::erase_if(rows, [](const insv::ImuRow& r) { return !finite_row(r); });
    if (rows.size() != before) corvanta::log::warn(kTarget, "dropped {} IMU rows with a non-finite value", before - rows.size());
    auto by_time = [](const insv::ImuRow& a, const insv::ImuRow& b) { return a.t < b.t; };
    if (!std::is_sorted(rows.begin(), rows.end(), by_time)) {
        corvanta::log::warn(kTarget, "IMU rows out of time order; sorted");
        // The stable sort keeps rows with equal times in their original order.
        std::stable_sort(rows.begin(), rows.end(), by_time);
    }
}

struct Lookup {
    std::size_t i0, i1;
    double f;
};
// Finds the grid points on either side of x and the fraction between them; outside the grid the
// end values hold. With t_start 10 and x 10.005, p is 2.5, giving points 2 and 3 and f 0.5. n must
// be at least 1, or n - 1 would wrap.
Lookup lookup(double x, double t_start, std::size_t n) {
    // fmax returns the other argument for a NaN, so a NaN time reads the first point.
    const double p = std::fmax((x - t_start) / kGridStep, 0.0);
    const std::size_t last = n - 1;
    const double fl = std::floor(p);
    // The comparison is made in double, so a position too large for size_t is never cast.
    const std::size_t i0 = fl >= static_cast<double>(last) ? last : static_cast<std::size_t>(fl);
    const std::size_t i1 = std::min(i0 + 1, last);
    const double f = corvanta::clamp_to(p - static_cast<double>(i0), 0.0, 1.0);
    return {i0, i1, f};
}

std::array<float, 4> col(const Mat3& m, int c, double w) {
    return {corvanta::to_f32(m.at(0, c)), corvanta::to_f32(m.at(1, c)), corvanta::to_f32(m.at(2, c)), corvanta::to_f32(w)};
}

std::int64_t nearest(double v) { return corvanta::round_half_away_i64(v); }
}  // namespace

corvanta::Result<Rig> Rig::load(const std::filesystem::path& path) {
    auto rec = insv::load_recording(path);
    if (!rec) return tl::unexpected(rec.error());
    Rig rig = build(std::move(rec->meta), std::move(rec->imu));
    rig.frame_times = std::move(rec->frame_times);
    return rig;
}

Rig Rig::build(calib::RecordingMeta meta, std::vector<insv::ImuRow> rows) {
    Rig rig;
    rig.meta = std::move(meta);
    clean_rows(rows);
    const bool enough = rows.size() >= kMinImuRows;
    // front and back are read only when there are enough rows, so an empty list is accepted.
    const double span = enough ? rows.back().t - rows.front().t : 0.0;
    if (enough && span > kMaxImuSpan)
        corvanta::log::warn(kTarget, "IMU rows span {:.0f} s, more than {:.0f} s: the rig has no motion", span, kMaxImuSpan);
    // One grid point per track makes every lookup return the same constant, so the other methods
    // need no special case; has_motion stays false.
    if (!enough || span > kMaxImuSpan) {
        rig.up = {{0.f, -1.f, 0.f}};
        rig.yaw_fix = {0.f};
        rig.gyro = {{0.f, 0.f, 0.f}};
        rig.cache_static_up();
        return rig;
    }

    // The order matters: the up track needs the bias, and the forward direction and yaw correction
    // need both.
    const Vec3 bias = level::gyro_bias(rows).value_or(Vec3{0, 0, 0});
    const auto up_rows = level::up_track(rows, bias, level::kUpTimeConstant);
    const Vec3 mean = level::mean_up(up_rows);
    const Vec3 fwd = level::forward_from_turns(rows, up_rows, bias).value_or(level::fallback_forward(mean));
    const auto yaw_rows = level::yaw_correction(rows, up_rows, bias, level::kYawTimeConstant);

    const double t0 = rows.front().t;
    const double tl = rows.back().t;
    // Rounding up puts the last point at or after the last row: 2.003 s is 1001.5 steps, so K is
    // 1002 and there are 1003 points. Rows that all share one time give a single point.
    const double steps = std::ceil((tl - t0) / kGridStep);
    const std::size_t K = steps > 0 ? static_cast<std::size_t>(steps) : 0;
    const std::size_t points = K + 1;
    std::vector<Vec3> up_sum(points, Vec3{}), gyro_sum(points, Vec3{});
    std::vector<double> yaw_sum(points, 0.0);
    std::vector<std::uint32_t> count(points, 0);
    const std::size_t n = std::min({rows.size(), up_rows.size(), yaw_rows.size()});
    constexpr double kRad = geom::kPi / 180.0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t g = nearest((rows[i].t - t0) / kGridStep);
        // Each row goes to its nearest grid point: 3.1 ms after the start is 1.55 steps, so point
        // 2. The clamp keeps the index inside the vectors.
        const std::size_t k = static_cast<std::size_t>(std::clamp<std::int64_t>(g, 0, static_cast<std::int64_t>(K)));
        up_sum[k] = up_sum[k] + up_rows[i];
        yaw_sum[k] += yaw_rows[i];
        ++count[k];
        const auto& gy = rows[i].gyro;
        // The bias is removed in the rows' own degrees per second before the conversion to
        // radians.
        gyro_sum[k] = gyro_sum[k] + (Vec3{gy[0], gy[1], gy[2]} - bias) * kRad;
    }
    rig.up.resize(points);
    rig.yaw_fix.resize(points);
    rig.gyro.resize(points);
    Vec3 prev_up = mean;
    double prev_yaw = 0.0;
    for (std::size_t k = 0; k < points; ++k) {
        // The divisor of at least 1 avoids 0 / 0: a point without rows gets turn rate 0, while up
        // and yaw below carry on from the previous point.
        rig.gyro[k] = f3(gyro_sum[k] * (1.0 / std::max<double>(count[k], 1)));
        if (count[k] > 0) prev_yaw = yaw_sum[k] / count[k];
        rig.yaw_fix[k] = corvanta::to_f32(prev_yaw);
        const double l2 = dot(up_sum[k], up_sum[k]);
        // Only the direction of the sum matters, so it is normalised without dividing by the
        // count. A sum of zero length keeps the previous up.
        if (l2 > 0) prev_up = up_sum[k] * (1.0 / std::sqrt(l2));
        rig.up[k] = f3(prev_up);
    }
    rig.t_start = t0;
    rig.forward = fwd;
    rig.has_motion = true;
    // Must come after up is filled, since the average is taken over the finished track.
    rig.cache_static_up();
    return rig;
}

void Rig::cache_static_up() {
    Vec3 sum{};
    for (const auto& u : up) sum = sum + v3(u);
    const double l = length(sum);
    // A sum that cancels out or is not finite has no usable direction, so -y stands in.
    static_up_ = l > 0 && std::isfinite(l) ? sum * (1.0 / l) : Vec3{0, -1, 0};
}

double Rig::imu_time(double video_t) const { return frame_times ? insv::frame_time_at(*frame_times, video_t) : video_t; }

Vec3 Rig::up_at(double x) const {
    const auto L = lookup(x, t_start, up.size());
    const Vec3 a = v3(up[L.i0]), b = v3(up[L.i1]);
    const Vec3 v = a + (b - a) * L.f;
    // Blending two unit vectors shortens them: halfway between perpendicular ones the length is
    // about 0.71, hence the rescaling.
    return v * (1.0 / length(v));
}

Vec3 Rig::gyro_at(double x) const {
    const auto L = lookup(x, t_start, gyro.size());
    const Vec3 a = v3(gyro[L.i0]), b = v3(gyro[L.i1]);
    return a + (b - a) * L.f;
}

double Rig::yaw_fix_at(double x) const {
    const auto L = lookup(x, t_start, yaw_fix.size());
    const double a = yaw_fix[L.i0], b = yaw_fix[L.i1];
    return a + (b - a) * L.f;
}

Mat3 Rig::orientation_at(double t, bool levelled) const {
    Vec3 u, w;
    if (levelled) {
        const double x = imu_time(t);
        u = up_at(x);
        w = geom::rotate_about(forward, u, yaw_fix_at(x));
    } else {
        u = static_up_;
        w = forward;
    }
    // n points down. Taking away w's part along n leaves f level, so the three columns are
    // perpendicular; w must not be parallel to u. With up -y and w +z, n is (0, 1, 0), f is (0, 0,
    // 1) and right is (1, 0, 0).
    const Vec3 n = u * (-1.0 / length(u));
    Vec3 f = w - n * dot(n, w);
    f = f * (1.0 / length(f));
    return Mat3::from_columns(cross(n, f), n, f);
}

std::array<lens::RollingShutter, 2> Rig::rolling_shutter_at(double t) const {
    const double x = imu_time(t);
    const double r = meta.rolling_shutter_time / 1000.0;
    lens::RollingShutter rs;
    rs.turn = gyro_at(x) * r;
    // The rate difference across a readout centred on x: a 20 ms readout makes r 0.02 and compares
    // the rates 10 ms before and after.
    rs.change = (gyro_at(x + r / 2.0) - gyro_at(x - r / 2.0)) * r;
    lens::RollingShutter a = rs, b = rs;
    a.direction = readout_dir[0];
    b.direction = readout_dir[1];
    return {a, b};
}

StitchParams Rig::stitch_params(std::uint8_t arrangement, double lens_size, double t, bool levelled,
                                const geom::View& view) const {
    const Mat3 O = orientation_at(t, levelled);
    // Arrangement 0 passes false and 1, arrangement 1 passes true and 0, and higher values pass
    // true and 1.
    auto lenses = lens::LensModel::from_calibration(meta, arrangement != 0, lens_size, arrangement == 1 ? 0 : 1);
    const auto rs = rolling_shutter_at(t);
    lenses[0].second.rolling_shutter = rs[0];
    lenses[1].second.rolling_shutter = rs[1];
    // Only the second lens is corrected, and before to_gpu copies its matrix. As the right-hand
    // factor, the alignment acts on the rig direction first.
    if (alignment) lenses[1].second.rig_to_lens = lenses[1].second.rig_to_lens * *alignment;
    const Mat3 out_to_rig = O * geom::view_rotation(view);
    StitchParams p;
    p.lens_a = lenses[0].second.to_gpu();
    p.lens_b = lenses[1].second.to_gpu();
    p.c0 = col(out_to_rig, 0, 0.0);
    p.c1 = col(out_to_rig, 1, geom::edge_radius(view));
    p.c2 = col(out_to_rig, 2, 0.0);
    p.c2[3] = kBlendBand;
    p.k = corvanta::to_f32(view.k);
    return p;
}

std::vector<double> Rig::sample_motion_series(double step) const {
    std::vector<double> out;
    if (!has_motion || !(step > 0) || !std::isfinite(step)) return out;
    // A step of 0.1 s covers 50 grid points; a step shorter than the grid still reads one.
    const std::int64_t per = std::max<std::int64_t>(nearest(step / kGridStep), 1);
    const double imu_end = t_start + static_cast<double>(up.size() - 1) * kGridStep;
    const auto total = static_cast<std::int64_t>(gyro.size());
    // A frame-time table whose last steps are 0 would never pass the end: bound the count.
    const double span = imu_end - t_start;
    // A 10 s span with 0.5 s steps allows 56 entries, well above the 20 expected. The fmin keeps
    // the value within range of the cast.
    const auto cap = static_cast<std::size_t>(std::fmin(2.0 * span / step, 1e8)) + 16;
    double h = 0.0;
    while (out.size() < cap) {
        const double m = h + step;
        // Only whole steps count: a step that would end after the last grid point is left out.
        if (imu_time(m) > imu_end || !std::isfinite(imu_time(m))) break;
        const std::int64_t b = std::max<std::int64_t>(nearest((imu_time(h) - t_start) / kGridStep), 0);
        const std::int64_t e = std::min(b + per, total);
        double sum = 0.0;
        for (std::int64_t k = b; k < e; ++k) {
            const auto i = static_cast<std::size_t>(k);
            sum += dot(v3(up[i]), v3(gyro[i]));
        }
        // The minus turns the rate about up into one about down. Dividing by the points actually
        // read keeps the mean right where the track's end cuts the window short.
        out.push_back(-sum / static_cast<double>(std::max<std::int64_t>(e - b, 1)) * 180.0 / geom::kPi);
        h = m;
    }
    return out;
}

}  // namespace panoweld::rig
