/*
 * Works out how a camera was held and where it was heading from its accelerometer and gyroscope
 * rows. gyro_bias comes first, since the other steps that use the gyroscope subtract it. up_track
 * then blends gyroscope turns with averaged acceleration, and its result feeds mean_up,
 * forward_from_turns and yaw_correction. fallback_forward serves when the turns show no direction.
 * Rows are expected in time order, with gyroscope values in degrees per second; angles are in
 * radians inside.
 */
#include "panoweld/level/level.h"

#include <algorithm>
#include <cmath>

namespace panoweld::level {

using geom::cross;
using geom::dot;
using geom::length;

namespace {
constexpr double kGravity = 9.81;
constexpr double kStaticAccelTolerance = 0.25;
constexpr double kStaticGyroLimit = 3.0;
constexpr std::size_t kStaticNeeded = 499;  // more than this
constexpr double kMeanWindow = 0.25;
constexpr double kTrustWidth = 1.5;
constexpr double kStartWindow = 10.0;
constexpr Vec3 kDefaultUp{0, -1, 0};
constexpr double kTurnThreshold = 0.15;
constexpr double kTurnEvidence = 1.0;
constexpr double kMinForward = 1e-6;
constexpr double kVerticalAxis = 0.7;
constexpr double kRad = geom::kPi / 180.0;

Vec3 vec(const std::array<double, 3>& a) { return {a[0], a[1], a[2]}; }

double trust(const Vec3& m) {
    const double e = (length(m) - kGravity) / kTrustWidth;
    return std::exp(-(e * e));
}

Vec3 unit_or_zero(const Vec3& m) {
    const double inv = 1.0 / length(m);
    // A zero, infinite or NaN length gives the zero vector, which adds nothing to a sum.
    if (!std::isfinite(inv) || !(inv > 0)) return {0, 0, 0};
    return m * inv;
}

std::optional<Vec3> normalised(const Vec3& v) {
    const double l = length(v);
    if (!std::isfinite(l) || l == 0.0) return std::nullopt;
    Vec3 u = v * (1.0 / l);
    // A tiny length can have an infinite inverse, so the result is checked as well as the length.
    if (!std::isfinite(u[0]) || !std::isfinite(u[1]) || !std::isfinite(u[2])) return std::nullopt;
    return u;
}

// Mean accelerometer triple over +-0.25 s around each row, two advancing indices.
std::vector<Vec3> accel_means(const std::vector<ImuRow>& rows) {
    const std::size_t n = rows.size();
    std::vector<Vec3> out(n);
    Vec3 sum{};
    // Both indices only move forward, so the work grows with the number of rows and not with the
    // window. This relies on ascending times. The row at 1.0 s averages those from 0.75 to 1.25 s.
    std::size_t start = 0, end = 0;  // rows [start, end) are in the window
    for (std::size_t j = 0; j < n; ++j) {
        const double t = rows[j].t;
        while (end < n && rows[end].t <= t + kMeanWindow) sum = sum + vec(rows[end++].accel);
        while (start < end && rows[start].t < t - kMeanWindow) sum = sum - vec(rows[start++].accel);
        const std::size_t count = end - start;
        out[j] = count ? sum * (1.0 / static_cast<double>(count)) : Vec3{};
    }
    return out;
}

// One pass of the up estimate in the given row order.
void up_pass(const std::vector<ImuRow>& rows, const std::vector<Vec3>& means, const Vec3& bias, double tau, bool forward,
             std::vector<Vec3>& out) {
    const std::size_t n = rows.size();
    auto index = [&](std::size_t k) { return forward ? k : n - 1 - k; };
    // The starting direction is a trust-weighted sum over the first 10 s of this pass, so one
    // shaken row cannot set it.
    Vec3 start{};
    const double first_t = rows[index(0)].t;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = index(k);
        if (std::fabs(rows[i].t - first_t) > kStartWindow) break;
        start = start + unit_or_zero(means[i]) * trust(means[i]);
    }
    Vec3 u = normalised(start).value_or(kDefaultUp);
    std::size_t prev = index(0);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t v = index(k);
        // `dt` is zero on the first row and negative in the backward pass, which makes the same
        // gyroscope step run in reverse.
        const double dt = rows[v].t - rows[prev].t;
        const Vec3 w = (vec(rows[v].gyro) - bias) * kRad;
        // Up stays put in the world, so in camera axes it moves against the camera's turn. The
        // step is first order, and the next line restores unit length.
        Vec3 q = u - cross(w, u) * dt;
        q = q * (1.0 / length(q));
        // The pull towards the measured up is slow: with 5 ms between rows, tau 40 and full trust,
        // it is 0.000125 a row.
        const double gain = std::fmin(std::fabs(dt) / tau * trust(means[v]), 1.0);
        Vec3 b = q * (1.0 - gain) + unit_or_zero(means[v]) * gain;
        Vec3 next = b * (1.0 / length(b));
        // A row whose step ends in NaN leaves the estimate as it was and still gets an output.
        if (!std::isnan(next[0]) && !std::isnan(next[1]) && !std::isnan(next[2])) u = next;
        out[v] = u;
        prev = v;
    }
}
}  // namespace

std::optional<Vec3> gyro_bias(const std::vector<ImuRow>& rows) {
    std::array<std::vector<double>, 3> axes;
    for (const auto& r : rows) {
        const double a = length(vec(r.accel)), g = length(vec(r.gyro));
        // A row counts as still when its acceleration is within 0.25 of 9.81 and its turn rate is
        // below 3 degrees per second. A length of 10.0 passes and 10.1 does not.
        if (std::fabs(a - kGravity) < kStaticAccelTolerance && g < kStaticGyroLimit)
            for (int i = 0; i < 3; ++i) axes[static_cast<std::size_t>(i)].push_back(r.gyro[static_cast<std::size_t>(i)]);
    }
    if (axes[0].size() <= kStaticNeeded) return std::nullopt;
    Vec3 bias{};
    for (std::size_t i = 0; i < 3; ++i) {
        auto& v = axes[i];
        // With an even count this takes the upper of the two middle values: index 250 of 500.
        const std::size_t mid = v.size() / 2;
        // Static rows have finite values (their magnitudes passed the tests), so plain order is total.
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
        bias[i] = v[mid];
    }
    return bias;
}

std::vector<Vec3> up_track(const std::vector<ImuRow>& rows, const Vec3& bias, double time_constant) {
    const std::size_t n = rows.size();
    if (n == 0) return {};
    const auto means = accel_means(rows);
    std::vector<Vec3> fwd(n), bwd(n);
    up_pass(rows, means, bias, time_constant, true, fwd);
    up_pass(rows, means, bias, time_constant, false, bwd);
    std::vector<Vec3> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The forward pass carries earlier rows along and the backward pass later ones, so their
        // lags pull in opposite directions and largely cancel in the sum.
        const Vec3 s = fwd[i] + bwd[i];
        out[i] = s * (1.0 / length(s));
    }
    return out;
}

Vec3 mean_up(const std::vector<Vec3>& up) {
    Vec3 sum{};
    for (const auto& u : up) sum = sum + u;
    return normalised(sum).value_or(kDefaultUp);
}

std::optional<Vec3> forward_from_turns(const std::vector<ImuRow>& rows, const std::vector<Vec3>& up, const Vec3& bias) {
    const std::size_t n = std::min(rows.size(), up.size());
    Vec3 acc{};
    double evidence = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Vec3& u = up[i];
        // Turn rate about the up axis in rad/s. Rows under 0.15, roughly 8.6 degrees per second,
        // are skipped.
        const double e = dot(u, vec(rows[i].gyro) - bias) * kRad;
        if (std::fabs(e) < kTurnThreshold) continue;
        const Vec3 a = vec(rows[i].accel);
        const Vec3 h = a - u * dot(a, u);
        // In a turn the sideways pull is the rate times up cross velocity, so crossing with up
        // gives back the heading. Multiplying by the signed rate makes left and right turns add up
        // instead of cancelling.
        acc = acc + cross(h * e, u);
        evidence += e * e;
    }
    // A row at 0.5 rad/s adds 0.25, so it takes five of them to pass 1. Written this way, the test
    // also turns away NaN.
    if (!(evidence > kTurnEvidence)) return std::nullopt;
    Vec3 sum{};
    for (std::size_t i = 0; i < up.size(); ++i) sum = sum + up[i];
    // What is left along the mean up is removed, so the result is level.
    if (auto m = normalised(sum)) acc = acc - *m * dot(acc, *m);
    const double l = length(acc);
    if (!(l > kMinForward)) return std::nullopt;
    return acc * (1.0 / l);
}

Vec3 fallback_forward(const Vec3& U) {
    // The axis further from up is chosen, so for a unit U the projected length stays at about 0.7
    // or more and can be divided by. Up (0, -1, 0) gives forward (0, 0, 1).
    const Vec3 axis = std::fabs(U[2]) > kVerticalAxis ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
    const Vec3 f = axis - U * dot(axis, U);
    return f * (1.0 / length(f));
}

std::vector<double> yaw_correction(const std::vector<ImuRow>& rows, const std::vector<Vec3>& up, const Vec3& bias,
                                   double time_constant) {
    const std::size_t n = std::min(rows.size(), up.size());
    if (n == 0) return {};
    std::vector<double> psi(n), s(n), r(n);
    psi[0] = 0;
    // `psi` is the raw heading, the turn rate about up summed over time from zero at the first
    // row.
    for (std::size_t i = 1; i < n; ++i)
        psi[i] = psi[i - 1] + dot(up[i], vec(rows[i].gyro) - bias) * kRad * (rows[i].t - rows[i - 1].t);
    s[0] = psi[0];
    // Low-pass filter for uneven row spacing: a gap as long as the time constant moves it 63% of
    // the way to the raw heading.
    for (std::size_t i = 1; i < n; ++i)
        s[i] = s[i - 1] + (psi[i] - s[i - 1]) * (1.0 - std::exp(-std::fabs(rows[i].t - rows[i - 1].t) / time_constant));
    r[n - 1] = s[n - 1];
    // The second filter runs backwards over the first one's output and takes out its delay. `i-- >
    // 0` ends the loop at zero without the unsigned index wrapping.
    for (std::size_t i = n - 1; i-- > 0;)
        r[i] = r[i + 1] + (s[i] - r[i + 1]) * (1.0 - std::exp(-std::fabs(rows[i + 1].t - rows[i].t) / time_constant));
    std::vector<double> out(n);
    // Smoothed minus raw heading: close to zero in steady travel, and the opposite of a quick
    // jerk.
    for (std::size_t i = 0; i < n; ++i) out[i] = r[i] - psi[i];
    return out;
}

}  // namespace panoweld::level
