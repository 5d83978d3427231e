#include "video/embedded_gps/cross_correlation.h"

#include <fftw3.h>

#include <algorithm>
#include <array>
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
// A confidence above this is a match by itself (the cascade's threshold).
constexpr double kClearMatch = 5.0;
// Seconds by which two GPS clocks may disagree, resampling included.
constexpr std::ptrdiff_t kClockAgreement = 2;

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

namespace {

// A track's times are on UTC when it has a known start after 2000 (DJI cue times count from 1970,
// FIT files without an anchor from the device's switch-on).
bool on_utc(const telemetry::TelemetryTrack& t, const std::vector<SpeedPair>& pairs) {
    return !t.start_time_unknown && !pairs.empty() && pairs.front().time > 946'684'800.0;
}

// Sum of x[i] for i in [lo, hi) from prefix sums.
double range_sum(const std::vector<double>& prefix, std::ptrdiff_t lo, std::ptrdiff_t hi) {
    return prefix[static_cast<std::size_t>(hi)] - prefix[static_cast<std::size_t>(lo)];
}

std::vector<double> prefix_sums(const std::vector<double>& x, bool squares) {
    std::vector<double> p(x.size() + 1, 0.0);
    for (std::size_t i = 0; i < x.size(); ++i) p[i + 1] = p[i] + (squares ? x[i] * x[i] : x[i]);
    return p;
}

// Raw products c[m mod n] = sum over q of v[q + m] b[q], by FFT.
std::vector<double> raw_correlation(const std::vector<double>& v, const std::vector<double>& b, std::size_t n) {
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
        const std::complex<double> c =
            std::complex<double>(vb[k][0], vb[k][1]) * std::conj(std::complex<double>(bb[k][0], bb[k][1]));
        vb[k][0] = c.real();
        vb[k][1] = c.imag();
    }
    {
        Plan inverse = plan(n, vb.get(), spectrum.get(), FFTW_BACKWARD);
        fftw_execute(inverse.get());
    }
    std::vector<double> c(n);
    for (std::size_t i = 0; i < n; ++i) c[i] = spectrum[i][0] / static_cast<double>(n);
    return c;
}

void centre(std::vector<double>& x) {
    double mean = 0;
    for (double v : x) mean += v;
    mean /= static_cast<double>(x.size());
    for (double& v : x) v -= mean;
}

// Speed of `pairs` at time t, linear between the samples; none outside them.
std::optional<double> speed_at(const std::vector<SpeedPair>& pairs, double t) {
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), t, [](const SpeedPair& p, double v) { return p.time < v; });
    if (it == pairs.end() || (it == pairs.begin() && it->time > t)) return std::nullopt;
    if (it->time == t || it == pairs.begin()) return it->speed;
    const SpeedPair& a = *(it - 1);
    const double span = it->time - a.time;
    return span < 1e-9 ? a.speed : a.speed + (it->speed - a.speed) * (t - a.time) / span;
}

// The clip's mean speed over the second around t (a denser clip's noise averaged down to the
// bike's rate); its interpolated speed where no sample falls inside.
std::optional<double> mean_speed(const std::vector<SpeedPair>& pairs, double t) {
    if (pairs.empty() || t < pairs.front().time || t > pairs.back().time) return std::nullopt;
    auto it = std::lower_bound(pairs.begin(), pairs.end(), t - 0.5, [](const SpeedPair& p, double v) { return p.time < v; });
    double sum = 0;
    int n = 0;
    for (; it != pairs.end() && it->time < t + 0.5; ++it) sum += std::isfinite(it->speed) && it->speed <= 30 ? it->speed : 0.0, ++n;
    if (n >= 3) return sum / n;
    return speed_at(pairs, t);
}

double plausible(double v) { return std::isfinite(v) && v <= 30 ? v : 0.0; }

// Pearson correlation of the bike's samples with the clip's speed read at bike time - lead, over
// the bike samples the clip covers.
std::optional<double> pearson_at(const std::vector<SpeedPair>& clip, const std::vector<SpeedPair>& bike, double lead) {
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    auto it = std::lower_bound(bike.begin(), bike.end(), clip.front().time + lead,
                               [](const SpeedPair& p, double v) { return p.time < v; });
    for (; it != bike.end() && it->time - lead <= clip.back().time; ++it) {
        const auto x = mean_speed(clip, it->time - lead);
        if (!x) continue;
        const double xv = plausible(*x), yv = plausible(it->speed);
        n += 1, sx += xv, sy += yv, sxx += xv * xv, syy += yv * yv, sxy += xv * yv;
    }
    if (n < static_cast<double>(k_min_samples)) return std::nullopt;
    const double vx = sxx - sx * sx / n, vy = syy - sy * sy / n;
    if (!(vx > 1e-9 * n) || !(vy > 1e-9 * n)) return std::nullopt;
    return (sxy - sx * sy / n) / std::sqrt(vx * vy);
}

// The lag (as on the series' grid) near `coarse` at which the recorded samples match best, to a
// fraction of the 50 ms step; none when no step gives a correlation.
std::optional<double> refine_lag(const std::vector<SpeedPair>& clip, const std::vector<SpeedPair>& bike, double coarse) {
    // Lag m pairs clip time t with bike time t + (bike start - clip start - m).
    const double base = bike.front().time - clip.front().time - coarse;
    constexpr int kSteps = 20;
    constexpr double kStep = 0.05;
    std::array<double, 2 * kSteps + 1> r{};
    int best = -1;
    for (int i = 0; i <= 2 * kSteps; ++i) {
        const auto c = pearson_at(clip, bike, base + (i - kSteps) * kStep);
        r[static_cast<std::size_t>(i)] = c ? *c : -std::numeric_limits<double>::infinity();
        if (c && (best < 0 || *c > r[static_cast<std::size_t>(best)])) best = i;
    }
    if (best < 0) return std::nullopt;
    double delta = 0;
    if (best > 0 && best < 2 * kSteps) {
        const double l = r[static_cast<std::size_t>(best - 1)], p = r[static_cast<std::size_t>(best)],
                     rr = r[static_cast<std::size_t>(best + 1)];
        const double d = l - 2 * p + rr;
        if (std::isfinite(l) && std::isfinite(rr) && std::fabs(d) > 1e-12) delta = std::clamp(0.5 * (l - rr) / d, -0.5, 0.5);
    }
    const double lead = base + (best - kSteps + delta) * kStep;
    return bike.front().time - clip.front().time - lead;
}

// How far the peak stands out: the Fisher transform of its correlation against that of every
// other searched lag (those near the peak are its own shoulders and left out), in standard
// deviations.
double match_confidence(const std::vector<double>& r, std::size_t peak_index, std::ptrdiff_t curve_length) {
    const std::size_t guard = static_cast<std::size_t>(std::clamp<std::ptrdiff_t>(curve_length / 4, 5, 30));
    double sum = 0, sum2 = 0;
    std::size_t count = 0;
    for (std::size_t i = 0; i < r.size(); ++i) {
        if (!std::isfinite(r[i]) || (i + guard >= peak_index && i <= peak_index + guard)) continue;
        const double z = std::atanh(std::clamp(r[i], -0.999999, 0.999999));
        sum += z;
        sum2 += z * z;
        ++count;
    }
    const double zp = std::atanh(std::clamp(r[peak_index], -0.999999, 0.999999));
    if (count < 10) return 0.0;  // too few other lags to tell a match from chance
    const double mean = sum / static_cast<double>(count);
    const double sd = std::sqrt(std::fmax(sum2 / static_cast<double>(count) - mean * mean, 0.0));
    return sd > 1e-9 ? (zp - mean) / sd : 0.0;
}

}  // namespace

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
    // Both curves get the same low-pass, so that neither leads the other.
    v = smooth(v);
    b = smooth(b);
    // Centred only to keep the sums small; each lag is normalised over its own overlap below.
    centre(v);
    centre(b);
    const auto nv = static_cast<std::ptrdiff_t>(v.size()), nb = static_cast<std::ptrdiff_t>(b.size());

    // Lags to search, as video sample q + m matching bike sample q. With both clocks on UTC the
    // clip lies where its time says, give or take the maximum lag; otherwise anywhere in the ride.
    std::ptrdiff_t first = -(nb - 1), last = nv - 1;
    const bool utc = on_utc(video, vp) && on_utc(bike, bp);
    const double expected = std::round(bp.front().time - vp.front().time);
    if (utc) {
        const double reach = max_lag_seconds > 0 ? std::ceil(max_lag_seconds) : 0.0;
        // Far outside every overlap there is nothing to find.
        const double lo = std::fmax(expected - reach, static_cast<double>(first) - 1.0);
        const double hi = std::fmin(expected + reach, static_cast<double>(last) + 1.0);
        if (!(lo <= hi)) {
            log::debug(k_log, "Cross-correlation: the clip's time lies outside the ride, video_len={}, bike_len={}", nv, nb);
            return Alignment{0.0, 0.0};
        }
        first = static_cast<std::ptrdiff_t>(lo);
        last = static_cast<std::ptrdiff_t>(hi);
    }
    first = std::max(first, -(nb - 1));
    last = std::min(last, nv - 1);

    std::size_t n = 1;
    while (n < v.size() + b.size() - 1) n <<= 1;
    const std::vector<double> c = raw_correlation(v, b, n);
    const auto pv = prefix_sums(v, false), pvv = prefix_sums(v, true);
    const auto pb = prefix_sums(b, false), pbb = prefix_sums(b, true);
    // A match must cover at least half of the shorter curve.
    const std::ptrdiff_t min_overlap = std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(k_min_samples), std::min(nv, nb) / 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto pearson = [&](std::ptrdiff_t m) {
        const std::ptrdiff_t lo = std::max<std::ptrdiff_t>(0, -m), hi = std::min(nb, nv - m);
        const std::ptrdiff_t count = hi - lo;
        if (count < min_overlap) return nan;
        const double k = static_cast<double>(count);
        const double sv = range_sum(pv, lo + m, hi + m), svv = range_sum(pvv, lo + m, hi + m);
        const double sb = range_sum(pb, lo, hi), sbb = range_sum(pbb, lo, hi);
        const double svb = c[static_cast<std::size_t>((m % static_cast<std::ptrdiff_t>(n) + static_cast<std::ptrdiff_t>(n)) %
                                                      static_cast<std::ptrdiff_t>(n))];
        const double var_v = svv - sv * sv / k, var_b = sbb - sb * sb / k;
        if (!(var_v > 1e-9 * k) || !(var_b > 1e-9 * k)) return nan;
        return std::clamp((svb - sv * sb / k) / std::sqrt(var_v * var_b), -1.0, 1.0);
    };

    std::vector<double> r;
    r.reserve(static_cast<std::size_t>(last - first + 1));
    std::ptrdiff_t best = first;
    double peak = -std::numeric_limits<double>::infinity();
    for (std::ptrdiff_t m = first; m <= last; ++m) {
        r.push_back(pearson(m));
        if (r.back() > peak) peak = r.back(), best = m;
    }
    if (!std::isfinite(peak)) {
        log::debug(k_log, "Cross-correlation: no overlap with a varying speed, video_len={}, bike_len={}", nv, nb);
        return Alignment{0.0, 0.0};
    }
    double confidence = match_confidence(r, static_cast<std::size_t>(best - first), std::min(nv, nb));
    // Two GPS clocks agree to a second: unless a peak elsewhere stands out clearly, the match is
    // the best one where the clocks put the clip.
    if (utc && confidence <= kClearMatch) {
        const std::ptrdiff_t centre_lag = static_cast<std::ptrdiff_t>(expected);
        std::optional<std::ptrdiff_t> near;
        for (std::ptrdiff_t m = std::max(first, centre_lag - kClockAgreement); m <= std::min(last, centre_lag + kClockAgreement); ++m)
            if (const double v = r[static_cast<std::size_t>(m - first)]; std::isfinite(v) && (!near || v > r[static_cast<std::size_t>(*near - first)]))
                near = m;
        if (near && *near != best) {
            best = *near;
            peak = r[static_cast<std::size_t>(best - first)];
            confidence = match_confidence(r, static_cast<std::size_t>(best - first), std::min(nv, nb));
        }
    }
    double delta = 0;
    const auto at = [&](std::ptrdiff_t m) { return m < first || m > last ? nan : r[static_cast<std::size_t>(m - first)]; };
    if (const double l = at(best - 1), rr = at(best + 1); std::isfinite(l) && std::isfinite(rr)) {
        const double d = l - 2 * peak + rr;
        if (std::fabs(d) > 1e-12) delta = std::clamp(0.5 * (l - rr) / d, -0.5, 0.5);
    }
    double lag = static_cast<double>(best) + delta;
    // The one-second grid leaves the lag to a fraction of a second: read it again from the
    // recorded samples themselves, every 50 ms within a second of the peak.
    if (const auto fine = refine_lag(vp, bp, static_cast<double>(best))) lag = *fine;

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
