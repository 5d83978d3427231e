#include "video/embedded_gps/speed_pairs.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

#include "core/numeric.h"
#include "video/embedded_gps/speed_likelihood.h"

namespace corvanta::video::embedded_gps::cross_correlation {

double unix_seconds(telemetry::UtcTime t) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count()) / 1000.0;
}

// Each speed at the time it measured: a speed worked out from two fixes is their span's mean, and
// set beside a device's own reading at the later fix it would lag it by half that span.
std::vector<SpeedPair> speed_pairs(const telemetry::TelemetryTrack& track) {
    std::vector<SpeedPair> out;
    for (const auto& p : track.points)
        if (p.timestamp && p.speed_mps && std::isfinite(*p.speed_mps) && *p.speed_mps >= 0)
            out.push_back({unix_seconds(*p.timestamp) - p.speed_measured_before_s(), *p.speed_mps});
    // A long span worked out after a device's reading can reach back before it.
    const auto earlier = [](const SpeedPair& a, const SpeedPair& b) { return a.time < b.time; };
    if (!std::is_sorted(out.begin(), out.end(), earlier)) std::stable_sort(out.begin(), out.end(), earlier);
    return out;
}

// A track's times are on UTC when it has a known start after 2000 (DJI cue times count from 1970,
// FIT files without an anchor from the device's switch-on).
bool on_utc(const telemetry::TelemetryTrack& t, const std::vector<SpeedPair>& pairs) {
    return !t.start_time_unknown && !pairs.empty() && pairs.front().time > 946'684'800.0;
}

std::vector<double> resample_1hz(const std::vector<SpeedPair>& pairs) {
    if (pairs.size() < 2) return {};
    const double t0 = pairs.front().time, t1 = pairs.back().time;
    const auto count = saturating_cast<std::size_t>(std::ceil(t1 - t0));
    std::vector<double> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = t0 + static_cast<double>(i);
        const auto g = static_cast<std::size_t>(
            std::lower_bound(pairs.begin(), pairs.end(), t, [](const SpeedPair& p, double v) { return p.time < v; }) -
            pairs.begin());
        if (g == 0) {
            out.push_back(pairs.front().speed);
        } else if (g == pairs.size()) {
            out.push_back(pairs.back().speed);
        } else {
            const auto& a = pairs[g - 1];
            const auto& b = pairs[g];
            const double span = b.time - a.time;
            out.push_back(span < 1e-9 ? a.speed : a.speed + (b.speed - a.speed) * (t - a.time) / span);
        }
    }
    return out;
}

void clamp_speeds(std::vector<double>& s) {
    for (auto& v : s)
        if (!std::isfinite(v) || v > 30) v = 0;
}

// The same low-pass over the seconds a recording measured (`measured` 1, else 0): a second it did
// not measure is neither read nor counted.
std::vector<double> smooth(const std::vector<double>& x, const std::vector<double>& measured) {
    double w[7];
    for (int k = 0; k <= 6; ++k) w[k] = std::exp(-0.5 * (k / 2.0) * (k / 2.0));
    const auto n = static_cast<std::ptrdiff_t>(x.size());
    std::vector<double> out(x.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        double sum = 0, weight = 0;
        for (std::ptrdiff_t k = -6; k <= 6; ++k) {
            if (i + k < 0 || i + k >= n) continue;
            const auto j = static_cast<std::size_t>(i + k);
            sum += w[std::abs(k)] * measured[j] * x[j];
            weight += w[std::abs(k)] * measured[j];
        }
        out[static_cast<std::size_t>(i)] = weight > 0 ? sum / weight : 0.0;
    }
    return out;
}

namespace {
// Seconds between two samples past which a recording measured nothing between them (an
// auto-pause, a dropout): ten, or three of its usual spacings where it records more seldom.
constexpr double kMeasuredGap = 10.0, kMeasuredSpacings = 3.0;

double measured_gap(const std::vector<SpeedPair>& pairs) {
    std::vector<double> spacing;
    spacing.reserve(pairs.size());
    for (std::size_t i = 1; i < pairs.size(); ++i) spacing.push_back(pairs[i].time - pairs[i - 1].time);
    if (spacing.empty()) return kMeasuredGap;
    const auto middle = spacing.begin() + static_cast<std::ptrdiff_t>(spacing.size() / 2);
    std::nth_element(spacing.begin(), middle, spacing.end());
    return std::fmax(kMeasuredGap, kMeasuredSpacings * *middle);
}
}  // namespace

std::vector<double> measured_1hz(const std::vector<SpeedPair>& pairs, std::size_t count) {
    std::vector<double> out(count, 0.0);
    if (pairs.empty()) return out;
    const double gap = measured_gap(pairs), t0 = pairs.front().time;
    std::size_t g = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = t0 + static_cast<double>(i);
        while (g + 1 < pairs.size() && pairs[g + 1].time <= t) ++g;
        const bool at_sample = std::fabs(pairs[g].time - t) < 0.5 || (g + 1 < pairs.size() && pairs[g + 1].time - t < 0.5);
        const bool spanned = g + 1 < pairs.size() && pairs[g].time <= t && pairs[g + 1].time - pairs[g].time <= gap;
        out[i] = at_sample || spanned ? 1.0 : 0.0;
    }
    return out;
}

double measured_share(const std::vector<SpeedPair>& pairs, double from, double to) {
    if (!(to > from) || pairs.size() < 2) return 0.0;
    const double gap = measured_gap(pairs);
    double covered = 0;
    const auto by_time = [](const SpeedPair& p, double v) { return p.time < v; };
    auto it = std::lower_bound(pairs.begin(), pairs.end(), from, by_time);
    if (it != pairs.begin()) --it;
    for (; it + 1 != pairs.end() && it->time < to; ++it) {
        const double a = it->time, b = (it + 1)->time;
        if (b - a > gap) continue;
        covered += std::fmax(0.0, std::fmin(b, to) - std::fmax(a, from));
    }
    return covered / (to - from);
}

// With sigma at least the samples' spacing the weighting is nearly the same at every phase of the
// samples against t, unlike a plain interpolation, which carries less of two samples' noise
// half-way between them than next to one and so pulls a match towards the half-way phase. A
// dropout is no reading.
std::optional<double> smoothed_at(const std::vector<SpeedPair>& pairs, std::size_t& cursor, double t, double sigma) {
    const double reach = 3.0 * sigma;
    while (cursor < pairs.size() && pairs[cursor].time < t - reach) ++cursor;
    double n = 0, st = 0, sv = 0, stt = 0, stv = 0;
    bool before = false, after = false;
    for (std::size_t i = cursor; i < pairs.size() && pairs[i].time <= t + reach; ++i) {
        const double dt = pairs[i].time - t, v = plausible(pairs[i].speed);
        const double w = std::exp(-0.5 * (dt / sigma) * (dt / sigma));
        if (std::fabs(dt) <= 2.0 * sigma) (dt <= 0 ? before : after) = true;
        n += w, st += w * dt, sv += w * v, stt += w * dt * dt, stv += w * dt * v;
    }
    if (!before || !after || n <= 0) return std::nullopt;
    const double var_t = stt - st * st / n;
    if (var_t > 1e-12 * n) return (sv - (stv - st * sv / n) / var_t * st) / n;  // the line at dt = 0
    return sv / n;
}

std::optional<double> curve_at(const std::vector<SpeedPair>& pairs, std::size_t& cursor, double t, double sigma) {
    const double reach = 3.0 * sigma;
    while (cursor < pairs.size() && pairs[cursor].time < t - reach) ++cursor;
    // Weighted sums of dt^k (k = 0..4) and of v dt^k (k = 0..2).
    std::array<double, 5> m{};
    std::array<double, 3> r{};
    bool before = false, after = false;
    for (std::size_t i = cursor; i < pairs.size() && pairs[i].time <= t + reach; ++i) {
        const double dt = (pairs[i].time - t) / sigma, v = plausible(pairs[i].speed);
        const double w = std::exp(-0.5 * dt * dt);
        if (std::fabs(dt) <= 2.0) (dt <= 0 ? before : after) = true;
        double power = w;
        for (std::size_t k = 0; k < 5; ++k) {
            m[k] += power;
            if (k < 3) r[k] += power * v;
            power *= dt;
        }
    }
    if (!before || !after || !(m[0] > 0)) return std::nullopt;
    // The parabola's level at dt = 0 by Cramer's rule on its normal equations; a line where the
    // samples cannot hold a parabola.
    const double det =
        m[0] * (m[2] * m[4] - m[3] * m[3]) - m[1] * (m[1] * m[4] - m[3] * m[2]) + m[2] * (m[1] * m[3] - m[2] * m[2]);
    if (std::fabs(det) > 1e-9 * m[0] * m[0] * m[0])
        return (r[0] * (m[2] * m[4] - m[3] * m[3]) - m[1] * (r[1] * m[4] - m[3] * r[2]) + m[2] * (r[1] * m[3] - m[2] * r[2])) /
               det;
    std::size_t line = cursor;
    return smoothed_at(pairs, line, t, sigma);
}

// Noise new at every sample adds 1.5 times its variance, the speed's own bends the rest; a dropout
// breaks no triple into one.
double roughness(const std::vector<SpeedPair>& p, double from, double to, double longest) {
    double sum = 0, n = 0;
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        if (p[i].time < from || p[i].time > to) continue;
        const double before = p[i].time - p[i - 1].time, after = p[i + 1].time - p[i].time;
        if (!(before > 0) || std::fabs(before - after) > 0.01 * before || before > longest) continue;
        const double e = plausible(p[i].speed) - 0.5 * (plausible(p[i - 1].speed) + plausible(p[i + 1].speed));
        sum += e * e, n += 1;
    }
    return n > 0 ? sum / n : 0.0;
}

std::vector<SpeedPair> once_a_second(const std::vector<SpeedPair>& vp) {
    std::vector<SpeedPair> out;
    for (const speed_likelihood::Reading& r : speed_likelihood::readings(vp, 1.0)) out.push_back({r.time, r.speed});
    return out;
}

}  // namespace corvanta::video::embedded_gps::cross_correlation
