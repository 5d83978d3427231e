#include "video/embedded_gps/cross_correlation.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <memory>
#include <mutex>

#include "core/log.h"
#include "core/numeric.h"

namespace corvanta::video::embedded_gps::cross_correlation {

namespace {
constexpr std::string_view k_log = "corvanta::video::embedded_gps::cross_correlation";
constexpr std::size_t k_min_pairs = 30;
constexpr std::size_t k_min_samples = 10;

double unix_seconds(telemetry::UtcTime t) {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count()) / 1000.0;
}

std::vector<SpeedPair> speed_pairs(const telemetry::TelemetryTrack& track) {
    std::vector<SpeedPair> out;
    for (const auto& p : track.points)
        if (p.timestamp && p.speed_mps && std::isfinite(*p.speed_mps) && *p.speed_mps >= 0)
            out.push_back({unix_seconds(*p.timestamp), *p.speed_mps});
    return out;
}

void clamp_speeds(std::vector<double>& s) {
    for (auto& v : s)
        if (!std::isfinite(v) || v > 30) v = 0;
}

std::vector<double> smooth(const std::vector<double>& x) {
    double w[7];
    for (int k = 0; k <= 6; ++k) w[k] = std::exp(-0.5 * (k / 2.0) * (k / 2.0));
    const auto n = static_cast<std::ptrdiff_t>(x.size());
    std::vector<double> out(x.size());
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        double sum = 0, weight = 0;
        for (std::ptrdiff_t k = -6; k <= 6; ++k) {
            if (i + k < 0 || i + k >= n) continue;
            sum += w[std::abs(k)] * x[static_cast<std::size_t>(i + k)];
            weight += w[std::abs(k)];
        }
        out[static_cast<std::size_t>(i)] = sum / weight;
    }
    return out;
}

void normalise(std::vector<double>& x) {
    double mean = 0;
    for (double v : x) mean += v;
    mean /= static_cast<double>(x.size());
    double var = 0;
    for (double v : x) var += (v - mean) * (v - mean);
    const double sd = std::sqrt(var / static_cast<double>(x.size()));
    if (sd > 1e-6)
        for (auto& v : x) v = (v - mean) / sd;
}

struct FftwFree {
    void operator()(fftw_complex* p) const noexcept { fftw_free(p); }
};
using ComplexBuffer = std::unique_ptr<fftw_complex[], FftwFree>;
struct PlanDestroy {
    void operator()(fftw_plan_s* p) const noexcept {
        std::lock_guard lock(planner_mutex());
        fftw_destroy_plan(p);
    }
    static std::mutex& planner_mutex() {
        static std::mutex m;  // FFTW's planner is not thread-safe; execution is
        return m;
    }
};
using Plan = std::unique_ptr<fftw_plan_s, PlanDestroy>;

ComplexBuffer buffer(std::size_t n, const std::vector<double>& real) {
    ComplexBuffer b(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n)));
    for (std::size_t i = 0; i < n; ++i) {
        b[i][0] = i < real.size() ? real[i] : 0.0;
        b[i][1] = 0.0;
    }
    return b;
}

Plan plan(std::size_t n, fftw_complex* in, fftw_complex* out, int sign) {
    std::lock_guard lock(PlanDestroy::planner_mutex());
    return Plan(fftw_plan_dft_1d(static_cast<int>(n), in, out, sign, FFTW_ESTIMATE));
}
}  // namespace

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

std::optional<Alignment> align_speed(const telemetry::TelemetryTrack& video, const telemetry::TelemetryTrack& bike,
                                     double max_lag_seconds) {
    const auto vp = speed_pairs(video), bp = speed_pairs(bike);
    if (vp.size() < k_min_pairs || bp.size() < k_min_pairs) {
        log::debug(k_log, "Insufficient speed data: video={}, bike={}", vp.size(), bp.size());
        return std::nullopt;
    }
    auto v = resample_1hz(vp), b = resample_1hz(bp);
    if (v.size() < k_min_samples || b.size() < k_min_samples) return std::nullopt;
    clamp_speeds(v);
    clamp_speeds(b);
    v = smooth(v);
    normalise(v);
    normalise(b);

    std::size_t n = 1;
    while (n < v.size() + b.size() - 1) n <<= 1;
    auto vb = buffer(n, v), bb = buffer(n, b), spectrum = buffer(n, {});
    {
        // One forward plan serves both transforms; the inverse has its own.
        Plan forward = plan(n, vb.get(), spectrum.get(), FFTW_FORWARD);
        fftw_execute(forward.get());
        std::swap(vb, spectrum);  // vb now holds V
        fftw_execute_dft(forward.get(), bb.get(), spectrum.get());
        std::swap(bb, spectrum);  // bb now holds B
    }
    for (std::size_t k = 0; k < n; ++k) {
        const std::complex<double> c = std::complex<double>(vb[k][0], vb[k][1]) * std::conj(std::complex<double>(bb[k][0], bb[k][1]));
        vb[k][0] = c.real();
        vb[k][1] = c.imag();
    }
    {
        Plan inverse = plan(n, vb.get(), spectrum.get(), FFTW_BACKWARD);
        fftw_execute(inverse.get());
    }
    std::vector<double> c(n);
    for (std::size_t i = 0; i < n; ++i) c[i] = spectrum[i][0] / static_cast<double>(n);

    std::size_t lag_count = max_lag_seconds > 0 ? saturating_cast<std::size_t>(std::ceil(max_lag_seconds)) : 0;
    lag_count = std::min(lag_count, n / 2);
    std::size_t best_index = 0;
    double peak = -std::numeric_limits<double>::infinity();
    auto consider = [&](std::size_t i) {
        if (c[i] > peak) peak = c[i], best_index = i;
    };
    for (std::size_t i = 0; i < lag_count; ++i) consider(i);
    for (std::size_t i = n - lag_count; i < n; ++i) consider(i);

    double delta = 0;
    if (std::isfinite(peak)) {
        const double l = c[(best_index + n - 1) % n], r = c[(best_index + 1) % n];
        const double d = l - 2 * peak + r;
        if (std::fabs(d) > 1e-12) delta = 0.5 * (l - r) / d;
    }
    const double lag = (best_index > n / 2 ? static_cast<double>(best_index) - static_cast<double>(n)
                                           : static_cast<double>(best_index)) +
                       delta;
    double mean_abs = 0;
    for (double x : c) mean_abs += std::fabs(x);
    mean_abs /= static_cast<double>(n);
    const double confidence = mean_abs > 1e-6 ? peak / mean_abs : 0.0;

    // Video sample q + lag matches bike sample q: the video's first pair falls at the bike's first
    // pair minus the lag; each series starts at its first speed pair, not at its track's start.
    const double bike_lead = bp.front().time - (bike.start_time ? unix_seconds(*bike.start_time) : bp.front().time);
    const double video_lead = vp.front().time - (video.start_time ? unix_seconds(*video.start_time) : vp.front().time);
    const double offset = bike_lead - lag - video_lead;
    log::debug(k_log, "Cross-correlation: offset={:.2f}s, confidence={:.1f}, video_len={}, bike_len={}", offset,
               confidence, v.size(), b.size());
    return Alignment{offset, confidence};
}

std::optional<double> correlation_at_lag(const std::vector<double>& a, const std::vector<double>& b, double lag_seconds,
                                         std::size_t step) {
    if (step == 0) step = 1;
    const double shift_f = std::round(lag_seconds / 0.1);
    // A shift beyond either series pairs nothing.
    const double limit = static_cast<double>(a.size() + b.size());
    if (!(std::fabs(shift_f) <= limit)) return std::nullopt;
    const auto shift = static_cast<std::int64_t>(shift_f);
    const auto in_b = [&](std::size_t k) {
        const std::int64_t j = static_cast<std::int64_t>(k) + shift;
        return j >= 0 && j < static_cast<std::int64_t>(b.size()) ? std::optional<std::size_t>(static_cast<std::size_t>(j))
                                                                 : std::nullopt;
    };
    std::size_t n = 0;
    double sum_a = 0.0, sum_b = 0.0;
    for (std::size_t k = 0; k < a.size(); k += step) {
        const auto j = in_b(k);
        if (!j || std::isnan(a[k]) || std::isnan(b[*j])) continue;
        ++n;
        sum_a += a[k];
        sum_b += b[*j];
    }
    if (static_cast<double>(n) * 0.1 * static_cast<double>(step) < 60.0) return std::nullopt;
    const double mean_a = sum_a / static_cast<double>(n), mean_b = sum_b / static_cast<double>(n);
    double cov = 0.0, var_a = 0.0, var_b = 0.0;
    for (std::size_t k = 0; k < a.size(); k += step) {
        const auto j = in_b(k);
        if (!j || std::isnan(a[k]) || std::isnan(b[*j])) continue;
        const double da = a[k] - mean_a, db = b[*j] - mean_b;
        cov += da * db;
        var_a += da * da;
        var_b += db * db;
    }
    const double product = var_a * var_b;
    if (!(product > 0.0)) return std::nullopt;
    return cov / std::sqrt(product);
}

std::vector<std::pair<double, double>> lag_candidates(double base_seconds, int first_lag, int last_lag,
                                                      const std::vector<double>& telemetry_speeds,
                                                      const std::vector<double>& video_speeds) {
    std::vector<std::pair<double, double>> out;
    for (std::int64_t i = first_lag; i <= last_lag; ++i) {
        const double t = base_seconds + 0.1 * static_cast<double>(i);
        if (auto r = correlation_at_lag(telemetry_speeds, video_speeds, t, 1)) out.emplace_back(t, *r);
    }
    return out;
}

}  // namespace corvanta::video::embedded_gps::cross_correlation
