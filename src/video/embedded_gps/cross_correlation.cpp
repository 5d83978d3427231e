#include "video/embedded_gps/cross_correlation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <fftw3.h>
#include <limits>
#include <memory>
#include <mutex>
#include <numeric>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <vector>

#include "core/log.h"
#include "core/numeric.h"
#include "video/embedded_gps/parabola.h"
#include "video/embedded_gps/speed_likelihood.h"

namespace corvanta::video::embedded_gps::cross_correlation {

namespace {
constexpr std::string_view k_log = "corvanta::video::embedded_gps::cross_correlation";
constexpr std::size_t k_min_pairs = 30;
constexpr std::size_t k_min_samples = 10;
// A confidence above this is a match by itself (the cascade's threshold).
constexpr double kClearMatch = 5.0;
// A confidence above this is a sure match (the cascade's "High").
constexpr double kSureMatch = 10.0;
// The share of a clip's seconds both recordings must have measured at its place for it to be
// placed by its speed (a clip of a ride's stop with auto-pause keeps its moving part).
constexpr double kLeastCovered = 0.4;
// The share of the match's own seconds a place of chance must cover (run backwards, a clip's
// measured seconds fall a little differently).
constexpr double kChanceOverlap = 0.9;
// Below this confidence (before the whole search is weighed) a search is not weighed against
// chance: nothing is left to lower.
constexpr double kWorthChance = 1.0;
// Seconds by which two GPS clocks may disagree, resampling included.
constexpr std::ptrdiff_t kClockAgreement = 2;
// Places read again on the recorded samples.
constexpr std::size_t kCandidates = 5;
// Squared speed difference (m/s) two GPS recordings of one ride keep at best; a match of fewer
// readings than this is held to a floor as much higher, since half a minute of once-a-second
// readings of another ride agrees with some stretch of a long ride now and then.
constexpr double kNoiseFloor = 0.005, kFewReadings = 60;
// How sure a match can be is also bounded by its own difference against this, (m/s)^2: two
// recordings of one ride differ by a few hundredths once the camera's scale and drift are allowed,
// so a match a tenth off scores 5 at most, however much it stands out from the other places.
constexpr double kSureError = 0.5;
// The highest confidence a match can read: the surest error over the noise floor.
constexpr double kSurestMatch = kSureError / kNoiseFloor;
// How far a clip may reach past the ride's ends and still count as lying within it: a second, or
// a twentieth of the clip.
constexpr double kCutSlack = 1.0, kCutShare = 0.05;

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

// 1 for each second of resample_1hz's grid that lies within a sample of the recording or between
// two samples no farther apart than measured_gap, else 0.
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

// The share of [from, to] (seconds on the recording's clock) that the recording measured: within
// its samples and spanned by no gap longer than measured_gap.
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

// Per lag m (mod n), over the seconds both curves measured (q of the ride, q + m of the clip):
// the sums of the clip's squares, the ride's squares, their products and how many seconds, by FFT.
class LagSums {
public:
    // The ride's curve and what it measured, transformed once for every lag of one search.
    LagSums(const std::vector<double>& b, const std::vector<double>& measured, std::size_t n) : n_(n) {
        std::vector<double> bm(b.size()), bbm(b.size());
        for (std::size_t i = 0; i < b.size(); ++i) bm[i] = b[i] * measured[i], bbm[i] = b[i] * b[i] * measured[i];
        scratch_ = buffer(n, {});
        spectrum_ = buffer(n, {});
        forward_ = plan(n, scratch_.get(), spectrum_.get(), FFTW_FORWARD);
        inverse_ = plan(n, scratch_.get(), spectrum_.get(), FFTW_BACKWARD);
        b_ = transform(bm), bb_ = transform(bbm), mb_ = transform(measured);
    }

    struct Sums {
        std::vector<double> vv, bb, vb, count;
    };
    [[nodiscard]] Sums of(const std::vector<double>& v, const std::vector<double>& measured) {
        std::vector<double> vm(v.size()), vvm(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) vm[i] = v[i] * measured[i], vvm[i] = v[i] * v[i] * measured[i];
        const ComplexBuffer fv = transform(vm), fvv = transform(vvm), fm = transform(measured);
        return {correlate(fvv, mb_), correlate(fm, bb_), correlate(fv, b_), correlate(fm, mb_)};
    }

private:
    ComplexBuffer transform(const std::vector<double>& real) {
        ComplexBuffer in = buffer(n_, real), out = buffer(n_, {});
        fftw_execute_dft(forward_.get(), in.get(), out.get());
        return out;
    }
    std::vector<double> correlate(const ComplexBuffer& a, const ComplexBuffer& b) {
        for (std::size_t k = 0; k < n_; ++k) {
            const std::complex<double> c =
                std::complex<double>(a[k][0], a[k][1]) * std::conj(std::complex<double>(b[k][0], b[k][1]));
            scratch_[k][0] = c.real();
            scratch_[k][1] = c.imag();
        }
        fftw_execute_dft(inverse_.get(), scratch_.get(), spectrum_.get());
        std::vector<double> out(n_);
        for (std::size_t i = 0; i < n_; ++i) out[i] = spectrum_[i][0] / static_cast<double>(n_);
        return out;
    }

    std::size_t n_;
    ComplexBuffer scratch_, spectrum_, b_, bb_, mb_;
    Plan forward_, inverse_;
};

double plausible(double v) { return std::isfinite(v) && v <= 30 ? v : 0.0; }

struct FineMatch {
    double lag = 0;  // seconds, as on the series' grid
    double msd = std::numeric_limits<double>::quiet_NaN();
    // What the fit of the camera's scale and drift took off the mean squared difference.
    double forgiven = 0;
    double readings = 0;  // of the sparser recording, compared
    double fitted = 0;    // what the fit took of them: the scale and the drifts or constant
    // The smaller of the two recordings' speed variances over the overlap: how much the
    // matched stretch can tell (none for a stop, however well two stops agree).
    double variance = 0;
    // Of the difference over the lag, per s^2, where it was timed in steps (none: not known).
    double curvature = 0;
    // Seconds the lag is known to as the difference curve around it tells (unbounded: not told).
    double wide = std::numeric_limits<double>::infinity();
};

// A straight line through the samples near t, weighted by a Gaussian of `sigma` seconds, read
// at t. With sigma at least the samples' spacing the weighting is nearly the same at every phase
// of the samples against t, unlike a plain interpolation, which carries less of two samples'
// noise half-way between them than next to one and so pulls a match towards the half-way
// phase. None without a sample on each side of t within two sigma: a dropout is no reading.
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

// Sums of one stretch of paired readings.
struct PairSums {
    double n = 0, u = 0, w = 0, uu = 0, ww = 0, uw = 0;
    void add(double x, double y) { n += 1, u += x, w += y, uu += x * x, ww += y * y, uw += x * y; }
    [[nodiscard]] double cuu() const { return n > 0 ? uu - u * u / n : 0.0; }
    [[nodiscard]] double cww() const { return n > 0 ? ww - w * w / n : 0.0; }
    [[nodiscard]] double cuw() const { return n > 0 ? uw - u * w / n : 0.0; }
};

// What a camera's speed may differ from the bike's by: a scale of a few per cent, and a slow
// drift that stays nearly the same over a stretch of this many seconds.
constexpr double kDriftStretch = 30.0;
constexpr double kMinScale = 0.95, kMaxScale = 1.05;
constexpr double kMaxDrift = 0.75;  // m/s
// Below this speed (m/s) a reading is standing still.
constexpr double kStill = 0.5;
// Seconds of the smoothing both recordings are read through.
constexpr double kReadSigma = 0.5;
// The last reading, on the camera's own samples: the seconds it searches either side of the
// smoothed match, and the longest gap between two samples it reads across.
constexpr double kRawReach = 1.0;
constexpr double kMaxBikeGap = 2.5;
// Seconds either side of a timing within which how the bike's noise is weighed can move it: half
// the spacing of a bike sampling once a second.
constexpr double kPhaseReach = 0.5;
// The share of the camera's samples a timing on them must read for it to be sure.
constexpr double kTimedShare = 0.5;
// Samples per second from which the camera's own curve is read between the bike's samples, and
// the seconds of them a fitted noise model needs (a camera's slow error remembers 10 to 30 s).
constexpr double kDenseVideoRate = 2.0;
constexpr double kModelSpan = 45.0;
// Seconds of a likelihood timing's spread below which a clip's timing is as sure as it needs to be;
// timed on the camera's own samples between the bike's, its residual is whitened less well, and
// the spread tells it surer than it is.
constexpr double kSureTiming = 0.08, kSureSampledTiming = 0.05;
// Seconds of a likelihood timing's spread past which its clip's confidence falls steeply.
constexpr double kToldTiming = 0.15;
// What a dense camera's clip proves of its place as read once a second counts where its own
// samples time it as surely as this (seconds of spread: between the bike's samples they share the
// bike's noise, so the spread tells them surer than they are) and that reading times it within
// kTimingsAgree of them.
constexpr double kSureDenseTiming = 0.03, kTimingsAgree = 0.1;

// Both recordings read at the sparser one's sample times, the video `lead` seconds off.
class FineReader {
public:
    FineReader(const std::vector<SpeedPair>& video, const std::vector<SpeedPair>& bike) : video_(&video), bike_(&bike) {
        const auto rate = [](const std::vector<SpeedPair>& p) {
            return static_cast<double>(p.size()) / std::fmax(p.back().time - p.front().time, 1e-9);
        };
        video_dense_ = rate(video) >= rate(bike);
        dense_ = video_dense_ ? &video : &bike;
        sparse_ = video_dense_ ? &bike : &video;
        // The denser recording is read between its samples: a Gaussian narrower than their
        // spacing would weigh them differently at each phase.
        const double spacing =
            (dense_->back().time - dense_->front().time) / static_cast<double>(std::max<std::size_t>(dense_->size() - 1, 1));
        sigma_ = std::fmax(kReadSigma, spacing);
        std::size_t cursor = 0;
        sparse_values_.reserve(sparse_->size());
        // A sample with no neighbour within the smoothing (a recording that samples every few
        // seconds) is a reading of its own, and the denser recording is read as closely beside it
        // as its own spacing allows, so that neither is smoothed more than the other.
        for (const SpeedPair& p : *sparse_) {
            const auto smoothed = smoothed_at(*sparse_, cursor, p.time, sigma_);
            sparse_values_.push_back(smoothed ? *smoothed : plausible(p.speed));
            sparse_alone_.push_back(!smoothed);
        }
        alone_sigma_ = 0.5 * spacing;
    }

    struct Paired {
        double t = 0, u = 0, w = 0;  // video time, video speed, bike speed read at t + lead
        // What the phase of t + lead between the two bike samples adds to the residual's variance.
        double phase_variance = 0;
    };

    // A straight line between two bike samples carries (1 - p)^2 + p^2 of their noise at phase p,
    // half of it half-way, so a plain difference pulls the timing towards leads that put the
    // camera's samples half-way between the bike's (a clip sampled on the bike's seconds lands a
    // quarter second off). Each residual is weighed by half of that dip: weighed out whole, clips
    // on the bike's seconds are timed closest but clips between them spread wider; half holds both.
    void set_bike_noise(double variance) { bike_noise_ = variance; }
    // Leads whose differences are compared with each other: a camera sample is read at one only
    // where the bike's samples around it span no gap over kMaxBikeGap at any lead within them, so
    // that every lead is judged on the same samples (a sample dropping out at a gap's edge would
    // lower the mean there whatever the timing). None: each lead reads what it can.
    void set_leads(std::optional<std::pair<double, double>> leads) {
        pairable_.clear();
        if (!leads) return;
        const std::vector<SpeedPair>& bike = *bike_;
        const auto by_time = [](const SpeedPair& p, double v) { return p.time < v; };
        pairable_.reserve(video_->size());
        for (const SpeedPair& p : *video_) {
            const double from = p.time + leads->first, to = p.time + leads->second;
            auto g = std::lower_bound(bike.begin(), bike.end(), from, by_time);
            bool ok = g != bike.begin() && g != bike.end();
            for (; ok && g != bike.end(); ++g) {
                if (g->time - (g - 1)->time > kMaxBikeGap) ok = false;
                if (g->time >= to) break;
            }
            pairable_.push_back(ok && g != bike.end());
        }
    }

    // The share of the variance of noise new at every bike sample that the bike's reading keeps:
    // the Gaussian of the reading over samples a second apart (or the bike's own spacing).
    [[nodiscard]] double bike_noise_kept() const { return noise_kept(*bike_); }
    // The same for the camera's samples.
    [[nodiscard]] double camera_noise_kept() const { return noise_kept(*video_); }
    // Whether the camera samples so much more often than the bike that the speed's own bends
    // between two of its samples are lost in their noise.
    [[nodiscard]] bool camera_much_denser() const { return spacing_of(*video_) * 4.0 < spacing_of(*bike_); }
    // The camera's own samples, each with the straight line between the two bike samples around
    // it; bike gaps over kMaxBikeGap give nothing.
    [[nodiscard]] std::vector<Paired> paired_at(double lead) const {
        const std::vector<SpeedPair>& video = *video_;
        const std::vector<SpeedPair>& bike = *bike_;
        const auto by_time = [](const SpeedPair& p, double v) { return p.time < v; };
        auto g = std::lower_bound(bike.begin(), bike.end(), video.front().time + lead, by_time);
        std::vector<Paired> out;
        out.reserve(video.size());
        for (std::size_t i = 0; i < video.size(); ++i) {
            const SpeedPair& p = video[i];
            const double t = p.time + lead;
            while (g != bike.end() && g->time < t) ++g;
            if (!pairable_.empty() && !pairable_[i]) continue;
            if (g == bike.end()) break;
            if (g == bike.begin()) continue;
            const SpeedPair& b = *g;
            const SpeedPair& a = *(g - 1);
            const double span = b.time - a.time;
            if (!(span > 1e-9) || span > kMaxBikeGap) continue;
            const double w = plausible(a.speed) + (plausible(b.speed) - plausible(a.speed)) * (t - a.time) / span;
            const double phase = (t - a.time) / span;
            out.push_back({p.time, plausible(p.speed), w, -bike_noise_ * phase * (1 - phase)});
        }
        return out;
    }

    struct NoiseModel {
        double memory = 0;     // per second, of the wandering part
        double wandering = 0;  // its variance, (m/s)^2
        double white = 1;      // the variance of the part new at every sample
    };
    // The residual at `lead` split, from its autocovariances at one and two samples, into a
    // wandering part (AR(1)) and a part new at every sample.
    [[nodiscard]] NoiseModel noise_at(double lead) const {
        const auto p = paired_at(lead);
        NoiseModel out;
        if (p.size() < 4) return out;
        double n = 0, su = 0, sw = 0, suw = 0, sww = 0, phase_variance = 0;
        for (const Paired& q : p)
            n += 1, su += q.u, sw += q.w, suw += q.u * q.w, sww += q.w * q.w, phase_variance += q.phase_variance;
        const double cww = sww - sw * sw / n;
        const double scale = cww > 1e-12 ? std::clamp((suw - su * sw / n) / cww, kMinScale, kMaxScale) : 1.0;
        const double mean = (su - scale * sw) / n;
        const auto r = [&](std::size_t i) { return p[i].u - scale * p[i].w - mean; };
        double g0 = 0, g1 = 0, g2 = 0, n1 = 0, n2 = 0, dt = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            g0 += r(i) * r(i);
            if (i >= 1 && p[i].t - p[i - 1].t <= kMaxBikeGap) g1 += r(i) * r(i - 1), n1 += 1, dt += p[i].t - p[i - 1].t;
            if (i >= 2 && p[i].t - p[i - 2].t <= 2 * kMaxBikeGap) g2 += r(i) * r(i - 2), n2 += 1;
        }
        g0 /= n;
        // The white part as at a bike sample: the phase's share is added back sample by sample.
        g0 = std::fmax(g0 - phase_variance / n, 0.25 * g0);
        if (n1 == 0 || n2 == 0 || !(g0 > 0)) return out;
        g1 /= n1, g2 /= n2;
        out.white = g0;
        if (!(g1 > 0) || !(g2 > 0)) return out;
        const double rho = std::clamp(g2 / g1, 0.0, 0.999);
        out.wandering = std::fmin(g1 / rho, 0.98 * g0);
        out.white = g0 - out.wandering;
        out.memory = std::pow(rho, n1 / dt);
        return out;
    }

    // The difference as the likelihood of that noise sees it: the camera's speed, the bike's and
    // a constant each passed through the filter that turns the residual's noise white (a Kalman
    // filter's normalized innovations), the scale and constant then fitted by least squares. A
    // dropout lets the wandering part forget rather than being filled in.
    [[nodiscard]] FineMatch gls_at(double lead, const NoiseModel& noise, double min_overlap) const {
        FineMatch out;
        const auto p = paired_at(lead);
        if (p.size() < 3 || p.back().t - p.front().t < min_overlap) return out;
        // The filter's predictions of the wandering part of u, w and the constant.
        double pu = 0, pw = 0, pc = 0, var = noise.wandering;
        double n = 0, sxx = 0, syy = 0, scc = 0, sxy = 0, sxc = 0, syc = 0;
        PairSums all;
        for (std::size_t i = 0; i < p.size(); ++i) {
            all.add(p[i].u, p[i].w);
            if (i > 0) {
                const double phi = std::pow(noise.memory, p[i].t - p[i - 1].t);
                pu *= phi, pw *= phi, pc *= phi;
                var = phi * phi * var + noise.wandering * (1 - phi * phi);
            }
            const double white = std::fmax(noise.white + p[i].phase_variance, 0.1 * noise.white);
            const double s = var + white, k = var / s, root = std::sqrt(s);
            const double eu = p[i].u - pu, ew = p[i].w - pw, ec = 1.0 - pc;
            pu += k * eu, pw += k * ew, pc += k * ec;
            var *= 1 - k;
            const double y = eu / root, x = ew / root, c = ec / root;
            n += 1, sxx += x * x, syy += y * y, scc += c * c, sxy += x * y, sxc += x * c, syc += y * c;
        }
        // y = scale x + d c, least squares with the scale held to a camera's.
        const double det = sxx * scc - sxc * sxc;
        double scale = det > 1e-12 ? (sxy * scc - syc * sxc) / det : 1.0;
        scale = std::clamp(scale, kMinScale, kMaxScale);
        const double d = scc > 1e-12 ? (syc - scale * sxc) / scc : 0.0;
        const double rss = syy + scale * scale * sxx + d * d * scc - 2 * scale * sxy - 2 * d * syc + 2 * scale * d * sxc;
        out.msd = std::fmax(0.0, rss) / n;
        out.readings = n;
        out.fitted = 2;
        out.variance = std::fmax(0.0, std::fmin(all.cuu(), all.cww()) / all.n);
        return out;
    }

    // Mean squared difference between the video's speed and the bike's read at video time +
    // lead, once the video is allowed its scale and, per stretch of kDriftStretch, its drift.
    // NaN when they share less than `min_overlap` seconds.
    [[nodiscard]] FineMatch at(double lead, double min_overlap) const {
        const std::vector<SpeedPair>& sparse = *sparse_;
        const std::vector<SpeedPair>& dense = *dense_;
        const double shift = video_dense_ ? -lead : lead;  // dense time = sparse time + shift
        const double from = dense.front().time - shift, to = dense.back().time - shift;
        const auto by_time = [](const SpeedPair& p, double v) { return p.time < v; };
        auto it = std::lower_bound(sparse.begin(), sparse.end(), from, by_time);
        if (it == sparse.end()) return {};
        std::size_t cursor = static_cast<std::size_t>(
            std::lower_bound(dense.begin(), dense.end(), it->time + shift - 3.0 * sigma_, by_time) - dense.begin());
        std::size_t alone_cursor = cursor;
        // Stretches are counted from the sparse recording's start, the same at every lead.
        const double origin = sparse.front().time;
        double first = 0, last = 0;
        bool any = false;
        std::size_t count = 0;
        std::vector<PairSums> stretches;
        for (; it != sparse.end() && it->time <= to; ++it) {
            const auto k = static_cast<std::size_t>(it - sparse.begin());
            const auto own = sparse_values_[k];
            if (!own) continue;
            const auto other = sparse_alone_[k] ? smoothed_at(dense, alone_cursor, it->time + shift, alone_sigma_)
                                                : smoothed_at(dense, cursor, it->time + shift, sigma_);
            if (!other) continue;
            if (!any) first = it->time, any = true;
            last = it->time;
            // Both standing still tells nothing of where the clip is: every stop agrees with every stop.
            if (*own < kStill && *other < kStill) continue;
            const auto stretch = static_cast<std::size_t>((it->time - origin) / kDriftStretch);
            if (stretch >= stretches.size()) stretches.resize(stretch + 1);
            if (video_dense_)
                stretches[stretch].add(*other, *own);
            else
                stretches[stretch].add(*own, *other);
            ++count;
        }
        return finish(stretches, count, first, last, min_overlap);
    }

    [[nodiscard]] static FineMatch finish(const std::vector<PairSums>& stretches, std::size_t count, double first, double last,
                                          double min_overlap) {
        FineMatch out;
        if (count < 2 || last - first < min_overlap) return out;
        double cww = 0, cuw = 0;
        PairSums all;
        for (const PairSums& p : stretches) {
            cww += p.cww(), cuw += p.cuw();
            all.n += p.n, all.u += p.u, all.w += p.w, all.uu += p.uu, all.ww += p.ww;
        }
        const double scale = cww > 1e-12 ? std::clamp(cuw / cww, kMinScale, kMaxScale) : 1.0;
        // Each stretch's drift is its mean difference, within what a camera drifts by.
        double squares = 0, fitted = 1;  // the scale, then a drift per stretch
        for (const PairSums& p : stretches) {
            if (p.n == 0) continue;
            ++fitted;
            const double sum = p.u - scale * p.w;
            const double drift = std::clamp(sum / p.n, -kMaxDrift, kMaxDrift);
            squares += p.uu - 2 * scale * p.uw + scale * scale * p.ww - 2 * drift * sum + p.n * drift * drift;
        }
        const double k = static_cast<double>(count);
        // A few readings fit a scale and a drift each as closely as they fit the ride: a place
        // needs twice as many readings left free by the fit as it took.
        if (!(k >= 3 * fitted)) return out;
        out.msd = std::fmax(0.0, squares) / k;
        out.readings = k;
        out.fitted = fitted;
        double plain = 0;
        for (const PairSums& p : stretches) plain += p.uu - 2 * p.uw + p.ww;
        out.forgiven = std::fmax(0.0, plain / k - out.msd);
        // How much the stretch can tell: its speeds' spread about their mean, drift and all.
        out.variance = std::fmax(0.0, std::fmin(all.cuu(), all.cww()) / k);
        return out;
    }

private:
    static double spacing_of(const std::vector<SpeedPair>& p) {
        return (p.back().time - p.front().time) / static_cast<double>(std::max<std::size_t>(p.size() - 1, 1));
    }
    [[nodiscard]] double noise_kept(const std::vector<SpeedPair>& p) const {
        const double spacing = spacing_of(p);
        double sum = 0, squares = 0;
        for (int k = -64; k <= 64; ++k) {
            const double dt = k * spacing;
            if (std::fabs(dt) > 3.0 * sigma_) continue;
            const double w = std::exp(-0.5 * (dt / sigma_) * (dt / sigma_));
            sum += w, squares += w * w;
        }
        return sum > 0 ? squares / (sum * sum) : 1.0;
    }

    const std::vector<SpeedPair>* video_ = nullptr;
    const std::vector<SpeedPair>* bike_ = nullptr;
    bool video_dense_ = true;
    double sigma_ = kReadSigma;
    double bike_noise_ = 0;  // (m/s)^2
    const std::vector<SpeedPair>* dense_ = nullptr;
    const std::vector<SpeedPair>* sparse_ = nullptr;
    std::vector<bool> pairable_;
    std::vector<std::optional<double>> sparse_values_;
    std::vector<bool> sparse_alone_;
    double alone_sigma_ = 0.5;
};

// The best of `count` lags `centre` + (i - count / 2) * step, with the parabola through it and
// its neighbours; none when no lag gives a difference. The lags are read side by side.
template <typename Cost>
std::optional<FineMatch> best_of_steps(const Cost& cost, double base, double centre, double step, int half_count,
                                       std::vector<FineMatch>* curve = nullptr) {
    std::vector<FineMatch> local;
    std::vector<FineMatch>& e = curve ? *curve : local;
    e.assign(static_cast<std::size_t>(2 * half_count + 1), FineMatch{});
    // Lag m pairs video time t with bike time t + base - m.
    tbb::parallel_for(std::size_t{0}, e.size(),
                      [&](std::size_t k) { e[k] = cost(base - (centre + (static_cast<int>(k) - half_count) * step)); });
    std::optional<std::size_t> best;
    for (std::size_t k = 0; k < e.size(); ++k)
        if (std::isfinite(e[k].msd) && (!best || e[k].msd < e[*best].msd)) best = k;
    if (!best) return std::nullopt;
    double delta = 0, curvature = 0;
    if (*best > 0 && *best + 1 < e.size()) {
        const double l = e[*best - 1].msd, p = e[*best].msd, r = e[*best + 1].msd;
        if (const auto lowest = parabola_step(-l, -p, -r); std::isfinite(l) && std::isfinite(r) && lowest)
            delta = std::clamp(*lowest, -0.5, 0.5), curvature = (l - 2 * p + r) / (step * step);
    }
    FineMatch out = e[*best];
    out.lag = centre + (static_cast<double>(*best) - half_count + delta) * step;
    out.curvature = curvature;
    return out;
}

// What the curvature at the best alone tells.
double local_spread(const FineMatch& best, double least_unit = 1e-9) {
    const double unit = std::fmax(best.msd, least_unit), n = best.readings;
    return best.curvature > 0 && n > 0 ? 1.0 / std::sqrt(0.5 * n * best.curvature / unit)
                                       : std::numeric_limits<double>::infinity();
}
// How well a difference curve over lags `centre` + (k - half) * step times its best lag `best`: the
// difference is a mean of whitened residuals, so the log-likelihood is -n/2 of it over the best's
// own (the residual's noise as it is, not as the model holds it). Each lag is weighed by that
// likelihood, and the spread is the root mean square of the lags about the best: a second valley
// nearly as deep (the camera's samples on the bike's, a ramp read a little early) widens it as far
// as it lies, where the curvature at the best alone (a cusp where the samples fall on the bike's)
// would tell it surer than it is. Never narrower than that curvature tells.
double curve_spread(const std::vector<FineMatch>& curve, double centre, double step, int half, const FineMatch& best,
                    double least_unit = 1e-9) {
    const double unit = std::fmax(best.msd, least_unit), n = best.readings;
    if (!(n > 0)) return std::numeric_limits<double>::infinity();
    const double local = local_spread(best, least_unit);
    double weight = 0, moment = 0;
    for (std::size_t k = 0; k < curve.size(); ++k) {
        if (!std::isfinite(curve[k].msd)) continue;
        const double lag = centre + (static_cast<double>(k) - half) * step;
        const double w = std::exp(-0.5 * n * std::fmax(0.0, curve[k].msd - best.msd) / unit);
        weight += w, moment += w * (lag - best.lag) * (lag - best.lag);
    }
    const double wide = weight > 0 ? std::sqrt(moment / weight) : std::numeric_limits<double>::infinity();
    return std::isfinite(local) ? std::fmax(local, wide) : local;
}

// The lag near `coarse` at which the recorded samples agree best: every quarter second within a
// second and a half of it, then every 50 ms around the best of those, interpolated between steps.
// Its `wide` spread is what both steps' curves tell, the difference taken as its readings' noise.
FineMatch refine_lag(const FineReader& reader, double base, double coarse, double min_overlap) {
    const auto smoothed = [&](double lead) { return reader.at(lead, min_overlap); };
    std::vector<FineMatch> rough_curve, fine_curve;
    const auto rough = best_of_steps(smoothed, base, coarse, 0.25, 6, &rough_curve);
    if (!rough) return {};
    const double centre = std::round((rough->lag - coarse) / 0.05) * 0.05 + coarse;
    const auto fine = best_of_steps(smoothed, base, centre, 0.05, 6, &fine_curve);
    FineMatch out = fine ? *fine : *rough;
    out.wide = curve_spread(rough_curve, coarse, 0.25, 6, out, kNoiseFloor);
    if (fine) out.wide = std::fmax(out.wide, curve_spread(fine_curve, centre, 0.05, 6, out, kNoiseFloor));
    return out;
}

// Up to `count` lags of least difference, each at least `guard` lags from those taken before it:
// the places where the clip could be, one per valley of the difference curve.
std::vector<std::ptrdiff_t> candidate_lags(const std::vector<double>& msd, std::ptrdiff_t first, std::ptrdiff_t guard,
                                           std::size_t count) {
    std::vector<std::ptrdiff_t> order;
    for (std::size_t i = 0; i < msd.size(); ++i)
        if (std::isfinite(msd[i])) order.push_back(static_cast<std::ptrdiff_t>(i));
    std::sort(order.begin(), order.end(), [&](std::ptrdiff_t a, std::ptrdiff_t b) {
        return msd[static_cast<std::size_t>(a)] < msd[static_cast<std::size_t>(b)];
    });
    std::vector<std::ptrdiff_t> out;
    for (const std::ptrdiff_t i : order) {
        if (out.size() == count) break;
        const bool near_taken =
            std::any_of(out.begin(), out.end(), [&](std::ptrdiff_t m) { return std::abs(m - (i + first)) <= guard; });
        if (!near_taken) out.push_back(i + first);
    }
    return out;
}

// How much of the speed difference the fit forgave the camera (its scale and slow drift) counts
// against a match at this share: a camera's own drift and scale leave little to forgive, a
// stretch of another ride that only agrees once shifted and stretched leaves much.
constexpr double kForgivenShare = 0.5;

double effective_error(const FineMatch& m) { return m.msd + kForgivenShare * m.forgiven; }

// One search of a clip's speed curve along the bike's: the places it could be, each read on the
// recorded samples, the one taken and how sure it is.
struct Search {
    std::vector<FineMatch> matches;
    std::size_t chosen = 0;
    double confidence = 0;
    double unheld = 0;  // the confidence before the whole search was weighed
    std::size_t video_samples = 0, bike_samples = 0;
    // The best place that shares no stretch of the ride with the chosen one, read as it is.
    std::optional<FineMatch> apart;
    double places = 0;       // independent places searched: lags over the clip's length
    std::size_t events = 0;  // what the clip holds
    // The mean squared second difference of the camera's samples and of the bike's over the
    // matched stretch ((m/s)^2), the share of the camera's noise its reading keeps, and whether
    // the camera samples so densely that its second differences are its noise alone.
    double clip_roughness = 0, ride_roughness = 0, camera_kept = 0;
    bool camera_dense = false;
    double moving = 1;           // the share of the clip's seconds not standing still
    double moving_measured = 1;  // the share moving and not in a gap of the ride at the place
    // The best place of the clip run backwards in time, which matches no ride: what chance gives
    // in a search of this size and shape, and the clip's own information in it.
    std::optional<FineMatch> chance;
};

// The mean squared second difference of the samples between `from` and `to`, over evenly spaced
// triples (a dropout breaks none into one): noise new at every sample adds 1.5 times its variance,
// the speed's own bends the rest.
double roughness(const std::vector<SpeedPair>& p, double from, double to) {
    double sum = 0, n = 0;
    for (std::size_t i = 1; i + 1 < p.size(); ++i) {
        if (p[i].time < from || p[i].time > to) continue;
        const double before = p[i].time - p[i - 1].time, after = p[i + 1].time - p[i].time;
        if (!(before > 0) || std::fabs(before - after) > 0.01 * before || before > kMaxBikeGap) continue;
        const double e = plausible(p[i].speed) - 0.5 * (plausible(p[i - 1].speed) + plausible(p[i + 1].speed));
        sum += e * e, n += 1;
    }
    return n > 0 ? sum / n : 0.0;
}

// Swings of the speed (m/s) that make an event of the clip's, and how many times the two
// recordings' difference at the match a swing must be beside that: a swing no larger than what
// the recordings disagree by is told by neither.
constexpr double kSwing = 0.5, kSwingOverDifference = 3.0;

// The events a speed curve holds: its turning points between swings of at least `swing`, a curve
// that swings once without turning holding one. A stop and the start after it are one event, a
// dip in the pace another, a cruise as steady as GPS can tell none.
std::size_t events_of(const std::vector<double>& v, double swing = kSwing) {
    if (v.empty()) return 0;
    double low = v.front(), high = v.front();
    int direction = 0;  // +1 rising from `low`, -1 falling from `high`
    std::size_t turns = 0;
    bool swung = false;
    for (const double x : v) {
        if (direction >= 0 && x > high) high = x;
        if (direction <= 0 && x < low) low = x;
        if (direction >= 0 && high - x >= swing) {
            turns += direction > 0 ? 1 : 0, swung = true, direction = -1, low = x;
        } else if (direction <= 0 && x - low >= swing) {
            turns += direction < 0 ? 1 : 0, swung = true, direction = 1, high = x;
        }
    }
    return std::max<std::size_t>(turns, swung ? 1 : 0);
}

// How far the best place must stand above the best place apart from it (the ratio of their
// errors) to score the threshold, by the events the clip holds and the places searched. Among the
// places of a long ride a clip of one event (a stop and a start, a dip in the pace) has
// look-alikes: of two rides, the best and the next-best place of one event's clip differ by a
// ratio of 100 now and then, of two events' by 20, of four by 9, of seven by 4 (the ratio of two
// look-alikes falls off as a power whose exponent grows with the square root of the events). A
// search of a few places where the clocks bound it holds fewer look-alikes; a short ride searched
// whole does not: that the clip's look-alikes were not recorded proves nothing of its place.
constexpr double kManyPlaces = 240;  // a minute's clip in four hours
double ratio_needed(std::size_t events, double places) {
    const double share = std::clamp(std::log1p(places) / std::log1p(kManyPlaces), 0.3, 1.0);
    return std::exp(share * 5.0 / std::sqrt(static_cast<double>(std::max<std::size_t>(events, 1))));
}

// A match within `from` times the difference the two recordings' own noise leaves needs to stand
// less clear of the rest, as the `power` of how close it comes, down to the share `least`: a
// stretch of another ride that stands clear of the rest of the ride still misses by its shape,
// several times what that noise leaves; a match of the ride misses by that noise alone.
struct Relief {
    double from;
    double power;
    double least;
};
// Where the camera samples as seldom as the bike, both recordings' noise is read at the same
// instants and a true match misses by it alone, so how close a match comes tells sharply: a clip
// of one event matched 3.5 to 4 times that noise away stands clear enough at a ratio of 10 to 22,
// where look-alikes of another ride miss by five times it and more. The share stays larger for
// a clip that mostly stands, whose few moving seconds can match a far place as closely. A denser
// camera's timing, and its reading once a second, are told less surely than its place, so its
// relief stays gentle.
constexpr Relief kGentleRelief{5.0, 3.0, 0.01}, kSharpRelief{5.5, 6.0, 0.04};
// Nor below this ratio: a cruise as steady as GPS can tell matches every such cruise as closely as
// the noise allows, a few times better than the next one at most.
constexpr double kLeastRatio = 6.0;
// Readings left free by a match's fit from which how close it comes counts whole: its mean squared
// difference is then known within about a quarter (the root of two over them).
constexpr double kCloseReadings = 30;
// The camera's noise is read from its own samples, less surely than the bike's from a long stretch
// of the ride (the bends of two rides' speeds differ too): a quarter of it counts.
constexpr double kCameraNoiseShare = 0.25;

// What the camera's noise adds to the difference of a true match, (m/s)^2 as read: from the second
// differences of its samples, less the speed's own bends as the bike's samples over the matched
// stretch show them where the camera samples as seldom (`floor`: what the bike's noise leaves).
double camera_floor(const Search& s, double floor) {
    if (s.camera_dense) return s.camera_kept * s.clip_roughness / 1.5;
    return std::fmax(0.0, s.camera_kept * (s.clip_roughness - s.ride_roughness) / 1.5 + floor);
}

// The confidence the whole search allows: none above the threshold unless the best place stands
// clear of every place apart from it, by as much as the clip's events need (less for a match as
// close as the recordings' noise allows, `floor` the bike's share of it in (m/s)^2); falling with
// the square of the ratio below that. A search with no place apart (the clocks' window holds one)
// allows any.
double standing_clear(const Search& s, double floor = 0, Relief relief = kGentleRelief) {
    if (!s.apart || s.matches.empty()) return std::numeric_limits<double>::infinity();
    const FineMatch& chosen = s.matches[s.chosen];
    const double best = effective_error(chosen), other = effective_error(*s.apart);
    if (!std::isfinite(best) || !std::isfinite(other)) return std::numeric_limits<double>::infinity();
    const double ratio = other / std::fmax(best, 1e-3);
    // Readings where both stand are left out of the difference, so a clip that mostly stands is
    // matched on its few moving seconds, and those agree with some stretch of a long ride now and
    // then: it needs to stand as much clearer as it stands, and its nearness counts as far as it moves.
    // Where the clip run backwards was searched, what chance gives for this clip's own shape along
    // this ride was read: a clip of two events or more then needs only the least ratio over that
    // and the best place apart. A clip of one event (a stop, a ramp) looks like its mirror image
    // and like many a stretch of any ride, and keeps the look-alikes' margin.
    const double look_alikes = ratio_needed(s.events, s.places);
    const double full =
        (s.chance && s.events >= 2 ? std::fmin(look_alikes, kLeastRatio) : look_alikes) / std::fmax(s.moving, 0.05);
    double needed = full;
    if (floor > 0) {
        const double noise = floor + kCameraNoiseShare * camera_floor(s, floor);
        // What a match this close proves grows with the readings its fit left free, as a
        // likelihood's does: a few readings fit a scale and a drift as closely as noise alone
        // would leave them, and half a minute of a sparse recording's agrees with some stretch of
        // any ride.
        const double free = std::fmax(0.0, chosen.readings - chosen.fitted);
        const double weight = s.moving_measured * std::fmin(1.0, free / kCloseReadings);
        const double near_floor =
            std::pow(std::clamp(std::pow(best / (relief.from * noise), relief.power), relief.least, 1.0), weight);
        needed = std::fmax(near_floor * full, std::fmin(full, kLeastRatio));
    }
    return s.unheld * std::fmin(1.0, std::pow(ratio / needed, 2));
}

// With `place` (a lag as on the series' grid) the search judges that place: it is read with the
// others and taken, whatever its error.
std::optional<Search> search(const FineReader& reader, const std::vector<SpeedPair>& vp, const std::vector<SpeedPair>& bp,
                             bool utc, double max_lag_seconds, std::optional<double> place = std::nullopt) {
    auto v = resample_1hz(vp), b = resample_1hz(bp);
    if (v.size() < k_min_samples || b.size() < k_min_samples) return std::nullopt;
    clamp_speeds(v);
    clamp_speeds(b);
    // Only the seconds both recordings measured count: across a recording's gap (an auto-pause,
    // a dropout) its straight line is no reading of the speed.
    const std::vector<double> mv = measured_1hz(vp, v.size()), mb = measured_1hz(bp, b.size());
    // Both curves get the same low-pass, so that neither leads the other.
    v = smooth(v, mv);
    b = smooth(b, mb);
    const auto nv = static_cast<std::ptrdiff_t>(v.size()), nb = static_cast<std::ptrdiff_t>(b.size());
    Search out;
    out.video_samples = v.size(), out.bike_samples = b.size();

    // Lags to search, as video sample q + m matching bike sample q. With both clocks on UTC the
    // clip lies where its time says, give or take the maximum lag; otherwise anywhere in the ride.
    std::ptrdiff_t first = -(nb - 1), last = nv - 1;
    const double expected = std::round(bp.front().time - vp.front().time);
    if (utc) {
        const double reach = max_lag_seconds > 0 ? std::ceil(max_lag_seconds) : 0.0;
        // Far outside every overlap there is nothing to find.
        const double lo = std::fmax(expected - reach, static_cast<double>(first) - 1.0);
        const double hi = std::fmin(expected + reach, static_cast<double>(last) + 1.0);
        if (!(lo <= hi)) {
            log::debug(k_log, "Cross-correlation: the clip's time lies outside the ride, video_len={}, bike_len={}", nv, nb);
            return out;
        }
        first = static_cast<std::ptrdiff_t>(lo);
        last = static_cast<std::ptrdiff_t>(hi);
    }
    first = std::max(first, -(nb - 1));
    last = std::min(last, nv - 1);

    // Both recordings measure the same speed in m/s, so the match is where they agree in value,
    // not only in shape: the mean squared difference over each lag's own overlap, from the
    // correlation and running sums.
    std::size_t n = 1;
    while (n < v.size() + b.size() - 1) n <<= 1;
    LagSums correlator(b, mb, n);
    const LagSums::Sums sums = correlator.of(v, mv);
    // A match must cover at least half of the seconds the shorter curve measured (give or take
    // the seconds a gap's edges round to).
    const auto measured_seconds = [](const std::vector<double>& m) { return std::accumulate(m.begin(), m.end(), 0.0); };
    const std::ptrdiff_t min_overlap =
        std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(k_min_samples),
                                 std::lround(0.5 * std::fmin(measured_seconds(mv), measured_seconds(mb))) - kClockAgreement);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto overlap_at = [&](std::ptrdiff_t m) { return std::min(nb, nv - m) - std::max<std::ptrdiff_t>(0, -m); };
    const auto wrapped = [&](std::ptrdiff_t m) {
        return static_cast<std::size_t>((m % static_cast<std::ptrdiff_t>(n) + static_cast<std::ptrdiff_t>(n)) %
                                        static_cast<std::ptrdiff_t>(n));
    };
    const auto msd_of = [&](const LagSums::Sums& at, std::ptrdiff_t m, std::ptrdiff_t least) {
        const std::size_t k = wrapped(m);
        const double count = std::round(at.count[k]);
        if (count < static_cast<double>(least) || count < 1) return nan;
        return std::fmax(0.0, at.vv[k] + at.bb[k] - 2.0 * at.vb[k]) / count;
    };
    const auto msd_at = [&](std::ptrdiff_t m, std::ptrdiff_t least) { return msd_of(sums, m, least); };
    std::vector<double> msd;
    msd.reserve(static_cast<std::size_t>(std::max<std::ptrdiff_t>(last - first + 1, 0)));
    for (std::ptrdiff_t m = first; m <= last; ++m) msd.push_back(msd_at(m, min_overlap));

    // The best few valleys are read again on the recorded samples; the shoulders of a valley, a
    // few seconds either side, are not places of their own.
    const std::ptrdiff_t guard = std::clamp<std::ptrdiff_t>(std::min(nv, nb) / 6, 4, 20);
    std::vector<std::ptrdiff_t> lags = candidate_lags(msd, first, guard, kCandidates);
    if (lags.empty()) {
        log::debug(k_log, "Cross-correlation: no overlap, video_len={}, bike_len={}", nv, nb);
        return out;
    }
    // A place that must be read stands for the valley it lies in.
    const auto must_read = [&](std::ptrdiff_t m) {
        const auto taken = std::find_if(lags.begin(), lags.end(), [&](std::ptrdiff_t k) { return std::abs(k - m) <= guard; });
        if (taken == lags.end()) {
            lags.push_back(m);
            return lags.size() - 1;
        }
        *taken = m;
        return static_cast<std::size_t>(taken - lags.begin());
    };
    // Two GPS clocks agree to a second: the best lag where the clocks put the clip is always read.
    std::optional<std::size_t> near_clock;
    std::optional<std::size_t> judged;
    if (place) {
        judged = must_read(std::clamp<std::ptrdiff_t>(std::lround(*place), first, last));
    } else if (utc) {
        // Where the clocks put most of the clip outside the ride, the stretch within it is read
        // there all the same (and judged as a clip of its own, below).
        const auto centre_lag = static_cast<std::ptrdiff_t>(expected);
        std::optional<std::ptrdiff_t> best;
        double best_error = nan;
        for (std::ptrdiff_t m = std::max(first, centre_lag - kClockAgreement); m <= std::min(last, centre_lag + kClockAgreement);
             ++m)
            if (const double e = msd_at(m, static_cast<std::ptrdiff_t>(k_min_samples));
                std::isfinite(e) && (!best || e < best_error))
                best = m, best_error = e;
        if (best) {
            near_clock = must_read(*best);
            msd[static_cast<std::size_t>(*best - first)] = best_error;
        }
    }
    const double fine_overlap = static_cast<double>(min_overlap) - 1.0;
    out.matches.resize(lags.size());
    // Each place is read on its own.
    tbb::parallel_for(std::size_t{0}, lags.size(), [&](std::size_t i) {
        const std::ptrdiff_t m = lags[i];
        const double e = msd[static_cast<std::size_t>(m - first)];
        double delta = 0;
        const auto at = [&](std::ptrdiff_t k) { return k < first || k > last ? nan : msd[static_cast<std::size_t>(k - first)]; };
        if (judged && i == *judged) {
            delta = *place - static_cast<double>(m);
        } else if (const double l = at(m - 1), r = at(m + 1); std::isfinite(l) && std::isfinite(r)) {
            if (const auto lowest = parabola_step(-l, -e, -r)) delta = std::clamp(*lowest, -0.5, 0.5);
        }
        // The clocks' place may hold less than half the clip: it is read on what lies within the ride.
        const double overlap =
            near_clock && i == *near_clock ? std::fmin(fine_overlap, static_cast<double>(overlap_at(m)) - 2.0) : fine_overlap;
        FineMatch f = refine_lag(reader, bp.front().time - vp.front().time, static_cast<double>(m) + delta, overlap);
        if (!std::isfinite(f.msd)) f = {static_cast<double>(m) + delta, e, 0.0};
        out.matches[i] = f;
    });
    const std::vector<FineMatch>& matches = out.matches;
    // How sure the match is: the next-best place's difference and the speed variation the match
    // accounts for, the smaller of the two, against the match's own difference (plus a floor, so
    // an exact copy does not divide by nothing), each difference with its share of what the fit
    // forgave. A stop agrees with every stop, and a stretch much like others agrees with them
    // nearly as well; neither is sure.
    const auto confidence_of = [&](std::size_t i) {
        double other = out.chance ? effective_error(*out.chance) : std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < matches.size(); ++j)
            if (j != i && std::isfinite(matches[j].msd)) other = std::fmin(other, effective_error(matches[j]));
        if (!std::isfinite(other) || !std::isfinite(matches[i].msd)) return 0.0;
        const double floor = kNoiseFloor * std::fmax(1.0, kFewReadings / std::fmax(matches[i].readings, 1.0));
        return std::fmin(std::fmin(other, matches[i].variance), kSureError) / (effective_error(matches[i]) + floor);
    };
    if (judged) {
        out.chosen = *judged;
    } else {
        for (std::size_t i = 1; i < matches.size(); ++i)
            if (effective_error(matches[i]) < effective_error(matches[out.chosen])) out.chosen = i;
    }
    out.confidence = confidence_of(out.chosen);
    // Unless a place elsewhere stands out clearly, the match is the one where the clocks put it.
    if (near_clock && out.confidence <= kClearMatch) {
        out.chosen = *near_clock;
        out.confidence = confidence_of(out.chosen);
    }
    // The whole search: the best place that shares no stretch of the ride with the chosen one, and
    // how many such places there were.
    {
        const std::ptrdiff_t chosen_lag = lags[out.chosen], apart = std::min(nv, nb);
        std::optional<std::ptrdiff_t> best;
        std::size_t searched = 0;
        for (std::ptrdiff_t m = first; m <= last; ++m) {
            const double e = msd[static_cast<std::size_t>(m - first)];
            if (!std::isfinite(e)) continue;
            ++searched;
            if (std::abs(m - chosen_lag) >= apart && (!best || e < msd[static_cast<std::size_t>(*best - first)])) best = m;
        }
        out.places = static_cast<double>(searched) / static_cast<double>(apart);
        if (!utc) out.places = std::fmax(out.places, kManyPlaces);
        if (best) {
            FineMatch f = refine_lag(reader, bp.front().time - vp.front().time, static_cast<double>(*best), fine_overlap);
            if (!std::isfinite(f.msd)) f = {static_cast<double>(*best), msd[static_cast<std::size_t>(*best - first)], 0.0};
            out.apart = f;
        }
        // The places read again that lie apart from the chosen one count too: the coarse grid
        // ranks a place before its scale and drift are allowed, and one it ranks lower may agree
        // more closely once they are.
        for (std::size_t i = 0; i < out.matches.size(); ++i) {
            const FineMatch& f = out.matches[i];
            if (i == out.chosen || !std::isfinite(f.msd) || std::abs(lags[i] - chosen_lag) < apart) continue;
            if (!out.apart || !std::isfinite(out.apart->msd) || effective_error(f) < effective_error(*out.apart)) out.apart = f;
        }
        // What the clip holds, as both recordings tell it: a camera's slow error swings its speed
        // as a change of pace does, and the stretch of the ride it is matched with does not share
        // those swings.
        const std::ptrdiff_t from = std::clamp<std::ptrdiff_t>(-chosen_lag, 0, nb);
        const std::ptrdiff_t to = std::clamp<std::ptrdiff_t>(nv - chosen_lag, from, nb);
        const std::vector<double> matched(b.begin() + from, b.begin() + to);
        const double difference = effective_error(out.matches[out.chosen]);
        const double swing = std::fmax(kSwing, kSwingOverDifference * std::sqrt(std::isfinite(difference) ? difference : 0.0));
        out.events = std::min(events_of(v, swing), events_of(matched, swing));
        const double ride_from = bp.front().time - static_cast<double>(chosen_lag);
        out.clip_roughness = roughness(vp, vp.front().time, vp.back().time);
        out.ride_roughness = roughness(bp, ride_from, ride_from + (vp.back().time - vp.front().time));
        out.camera_kept = reader.camera_noise_kept();
        out.camera_dense = reader.camera_much_denser();
        out.moving = static_cast<double>(std::count_if(v.begin(), v.end(), [](double x) { return x >= kStill; })) /
                     static_cast<double>(std::max<std::ptrdiff_t>(nv, 1));
        // Nor do the clip's moving seconds that fall in a gap of the ride at the place (a dropout)
        // count for how near the match comes: a clip half in one is matched on the half beside
        // it, and that agrees with some stretch of any ride as a half-minute's half does.
        std::ptrdiff_t moving_measured = 0;
        for (std::ptrdiff_t i = 0; i < nv; ++i) {
            const std::ptrdiff_t q = i - chosen_lag;
            const bool in_gap = q >= 0 && q < nb && mb[static_cast<std::size_t>(q)] == 0;
            moving_measured += v[static_cast<std::size_t>(i)] >= kStill && !in_gap;
        }
        out.moving_measured = static_cast<double>(moving_measured) / static_cast<double>(std::max<std::ptrdiff_t>(nv, 1));
        out.unheld = out.confidence;
        out.confidence = std::fmin(out.confidence, standing_clear(out));
    }
    // What chance gives: the clip run backwards, a curve of the same length, speeds and changes
    // that no ride recorded, searched along the same places. A match no closer than the best place
    // of that is no proof, however it stands above the other places of the ride: a clip of one
    // ramp or one stop finds its mirror image as closely as itself. It can only lower the
    // confidence, so it is read only where there is one to lower, and not where the clocks put
    // the clip: that place was not found by the search.
    if (!utc && out.unheld > kWorthChance) {
        std::vector<SpeedPair> backwards(vp.rbegin(), vp.rend());
        for (SpeedPair& p : backwards) p.time = vp.front().time + vp.back().time - p.time;
        const LagSums::Sums chance_sums =
            correlator.of(std::vector<double>(v.rbegin(), v.rend()), std::vector<double>(mv.rbegin(), mv.rend()));
        // On as many seconds as the match itself: a place hanging past the ride's end agrees
        // on what little of it lies within.
        const auto matched_seconds =
            static_cast<std::ptrdiff_t>(std::lround(kChanceOverlap * sums.count[wrapped(lags[out.chosen])]));
        const std::ptrdiff_t least = std::max(min_overlap, matched_seconds);
        std::optional<std::ptrdiff_t> best;
        double best_error = nan;
        for (std::ptrdiff_t m = first; m <= last; ++m)
            if (const double e = msd_of(chance_sums, m, least); std::isfinite(e) && (!best || e < best_error))
                best = m, best_error = e;
        if (best) {
            const FineReader chance_reader(backwards, bp);
            FineMatch f =
                refine_lag(chance_reader, bp.front().time - backwards.front().time, static_cast<double>(*best), fine_overlap);
            if (!std::isfinite(f.msd)) f = {static_cast<double>(*best), best_error, 0.0};
            out.chance = f;
            if (!out.apart || !std::isfinite(out.apart->msd) || effective_error(f) < effective_error(*out.apart)) out.apart = f;
            out.unheld = confidence_of(out.chosen);
            out.confidence = std::fmin(out.unheld, standing_clear(out));
        }
    }
    return out;
}

// A dense camera's samples read once a second: the mean of each second's samples at their mean
// time, what a camera sampling as seldom as the bike would give, its noise averaged down.
std::vector<SpeedPair> once_a_second(const std::vector<SpeedPair>& vp) {
    std::vector<SpeedPair> out;
    for (const speed_likelihood::Reading& r : speed_likelihood::readings(vp, 1.0)) out.push_back({r.time, r.speed});
    return out;
}

// Where a clip's speed puts it in the ride and how sure that is.
struct Place {
    // Seconds by which the camera's first sample falls before the bike's first sample on the ride.
    double lag = 0;
    double confidence = 0;
    // Whether any lag overlapped: without one the clip has no place.
    bool overlapped = false;
    // Seconds the timing is known to (unbounded: not told), and whether it was timed by the
    // likelihood of both recordings.
    double spread = std::numeric_limits<double>::infinity();
    bool modelled = false;
    // The camera's samples a second, and what a loosely told timing leaves of a sure place.
    double rate = 0;
    double told = 1;
    // Whether the spread was told by the camera's own samples timed against the bike's.
    bool timed_on_samples = false;
};

// `own_samples`: `vp` are the camera's recorded samples, not a reading of them.
std::optional<Place> place_by_speed(const std::vector<SpeedPair>& vp, const std::vector<SpeedPair>& bp, bool utc,
                                    double max_lag_seconds, bool own_samples) {
    FineReader reader(vp, bp);
    const auto found = search(reader, vp, bp, utc, max_lag_seconds);
    if (!found) return std::nullopt;
    if (found->matches.empty()) return Place{};
    const std::vector<FineMatch>& matches = found->matches;
    const std::size_t chosen = found->chosen;
    double confidence = found->confidence;
    const double base = bp.front().time - vp.front().time;
    double lag = matches[chosen].lag;
    const double span = vp.back().time - vp.front().time;
    // The bike's noise from its own samples around the clip, with room for the filter to settle;
    // twenty minutes of them tell it as well as a whole ride.
    double bike_noise = 0;
    {
        constexpr double kBikeMargin = 100, kBikeStretch = 1200;
        const double middle = 0.5 * (vp.front().time + vp.back().time) + base - lag;
        const double half = std::fmin(0.5 * span + kBikeMargin, 0.5 * kBikeStretch);
        bike_noise = std::pow(speed_likelihood::bike_model(bp, middle - half, middle + half).bike_noise, 2);
    }
    // A clip whose place runs past the ride's start or end is only as sure as the stretch that
    // lies within the ride, judged as a clip of its own: a part of a clip fits more places than
    // the whole, and the other places were judged on the whole.
    double within_ride = std::numeric_limits<double>::infinity();
    std::optional<Search> part;
    {
        const double length = vp.back().time - vp.front().time, start = bp.front().time - lag, end = start + length;
        const double slack = std::fmax(kCutSlack, kCutShare * length);
        if (bp.front().time - start > slack || end - bp.back().time > slack) {
            std::vector<SpeedPair> covered;
            for (const SpeedPair& p : vp)
                if (const double t = p.time + base - lag; t >= bp.front().time && t <= bp.back().time) covered.push_back(p);
            if (covered.size() >= k_min_pairs)
                part = search(FineReader(covered, bp), covered, bp, utc, max_lag_seconds,
                              lag - (covered.front().time - vp.front().time));
            within_ride = part && !part->matches.empty() ? part->confidence : 0.0;
        }
    }
    const double fine_overlap =
        static_cast<double>(std::max<std::size_t>(k_min_samples, std::min(found->video_samples, found->bike_samples) / 2)) - 1.0;
    // The smoothed reading finds the place and says how sure it is (its difference curve has no
    // ripple at the samples' phases); the camera's own samples then time it within the place.
    // A camera that samples often enough, for long enough, traces the speed between the bike's
    // samples: both are then readings of one curve, timed by their likelihood with a noise model
    // of each fitted to them.
    const double video_rate = static_cast<double>(vp.size() - 1) / std::fmax(span, 1e-9);
    std::optional<speed_likelihood::Timing> modelled;
    if (video_rate >= kDenseVideoRate && span >= kModelSpan)
        modelled = speed_likelihood::time_clip(vp, bp, base - lag, kRawReach);
    if (modelled) lag = base - modelled->lead;
    double spread = modelled ? modelled->spread : std::numeric_limits<double>::infinity();
    // A match as close as the bike's noise allows needs to stand less clear of the rest of the
    // ride, where its timing is sure: a camera sampling as seldom as the bike is timed to the
    // bike's seconds anyway; a denser one only as well as its likelihood's curvature tells.
    {
        const double floor = bike_noise * reader.bike_noise_kept();
        const double timed = video_rate < kDenseVideoRate ? 1.0
                             : modelled                   ? std::fmin(1.0, std::pow(kSureTiming / modelled->spread, 2))
                                                          : 0.0;
        const Relief relief = own_samples && video_rate < kDenseVideoRate ? kSharpRelief : kGentleRelief;
        confidence = std::fmax(confidence, timed * std::fmin(found->unheld, standing_clear(*found, floor, relief)));
        // The part within the ride is judged as a clip of its length would be, its closeness too.
        if (part && !part->matches.empty())
            within_ride = std::fmax(within_ride, timed * std::fmin(part->unheld, standing_clear(*part, floor, relief)));
    }
    confidence = std::fmin(confidence, within_ride);
    // A match rests on the seconds both recordings measured: a place where the ride paused,
    // dropped out or ended under most of the clip is matched on a few samples beside it, which
    // agree with some stretch of any ride now and then.
    const double covered = measured_share(bp, vp.front().time + base - lag, vp.back().time + base - lag) *
                           measured_share(vp, vp.front().time, vp.back().time);
    if (covered < kLeastCovered) confidence = 0;
    // Otherwise the camera's samples are timed against the bike's straight line between its
    // samples, the residual weighed as its noise has it, so that neither the phase of the samples
    // nor a camera's slowly wandering error pulls the lag along with it: first as if the camera's
    // error were white, then with its wandering part read at that timing.
    FineReader::NoiseModel noise;
    const auto leads_around = [](double lead) { return std::make_pair(lead - kRawReach - 1e-6, lead + kRawReach + 1e-6); };
    if (!modelled) {
        const double lead = base - lag;
        reader.set_bike_noise(bike_noise);
        reader.set_leads(leads_around(lead));
        noise = reader.noise_at(lead);
        noise = {0.0, 0.0, noise.white + noise.wandering};
    }
    bool ran_off = false;
    double paired = 0;  // the camera's samples the timing read
    // The timing as if the camera's error were white: it tells the spread too, where a wandering
    // part would take a ramp read early for a drift and flatten the curve far from the best.
    std::optional<FineMatch> white;
    const int half = static_cast<int>(std::lround(kRawReach / 0.05));
    // A camera sampling about as seldom as the bike: its timing rests on how the bike's line
    // between two samples is read, not on a curve of its own traced between them.
    const bool seldom = video_rate < kDenseVideoRate;
    for (int pass = 0; pass < 2 && !modelled; ++pass) {
        if (pass == 1) {
            reader.set_leads(leads_around(base - lag));
            noise = reader.noise_at(base - lag);
            // A wandering part smaller than the white one is not told from what a slightly wrong
            // lag leaves behind (a ramp read a little early looks like a slow drift).
            if (!(noise.wandering > noise.white)) break;
        }
        const auto likelihood = [&](double lead) { return reader.gls_at(lead, noise, fine_overlap); };
        std::vector<FineMatch> curve;
        const double centre = lag;
        if (const auto timed = best_of_steps(likelihood, base, centre, 0.05, half, &curve)) {
            lag = timed->lag;
            paired = timed->readings;
            if (!seldom) {
                // The difference is a mean of whitened residuals: the log-likelihood is -n/2 of it.
                spread = timed->curvature > 0 ? 1.0 / std::sqrt(0.5 * timed->readings * timed->curvature)
                                              : std::numeric_limits<double>::infinity();
            } else if (pass == 0) {
                white = *timed;
                spread = curve_spread(curve, centre, 0.05, half, *timed);
            } else {
                // Timed with the wandering part, as surely as its own curvature tells and no
                // surer than the white timing, nor nearer than half of how far apart they lie.
                const double moved = white ? std::fabs(lag - white->lag) : 0.0;
                spread = std::fmax(std::fmax(std::isfinite(spread) ? spread : 0.0, local_spread(*timed)), 0.5 * moved);
            }
            // Still falling at the end of its reach: the samples put the clip farther from the
            // smoothed reading's place than they were searched, and neither timing is told.
            const auto lowest = std::min_element(curve.begin(), curve.end(), [](const FineMatch& a, const FineMatch& b) {
                return std::isfinite(a.msd) && (!std::isfinite(b.msd) || a.msd < b.msd);
            });
            ran_off = lowest == curve.begin() || lowest + 1 == curve.end();
            if (pass == 0 && ran_off) white.reset();
        }
    }
    // How much of the bike's noise between its samples is the camera's as well is what the phase
    // weighing rests on, and neither recording tells it: both recordings' noise new at every sample
    // looks alike in the residual. The timing is read again as if the bike's straight line were
    // exact and as if its noise were wholly its own, each within half a bike sample of it (how far
    // the weighing can move a timing); the spread is no narrower than half of how far apart those
    // lie, so a clip timed to the bike's samples by the weighing alone is not told sure. (Where the
    // curve holds two valleys, its own spread counts them already.)
    if (!modelled && seldom && std::isfinite(spread)) {
        double apart = 0;
        reader.set_leads(leads_around(base - lag));
        for (const double share : {0.0, 2.0}) {
            reader.set_bike_noise(share * bike_noise);
            const auto likelihood = [&](double lead) { return reader.gls_at(lead, noise, fine_overlap); };
            if (const auto other = best_of_steps(likelihood, base, lag, 0.05, static_cast<int>(std::lround(kPhaseReach / 0.05))))
                apart = std::fmax(apart, std::fabs(other->lag - lag));
            else
                apart = std::numeric_limits<double>::infinity();
        }
        reader.set_bike_noise(bike_noise);
        spread = std::fmax(spread, 0.5 * apart);
    }
    if (ran_off) spread = kRawReach;
    // Where the camera's samples could not be timed between the bike's (a bike sampling every few
    // seconds), the smoothed reading's own difference curve tells how well it timed the place,
    // its difference taken as the noise of its readings.
    // Such a timing is never sure: it reads the bike only every few seconds.
    const bool timed_on_samples = std::isfinite(spread);
    // A bike recording every few seconds over most of the clip times the camera's samples only on
    // the stretches where it happened to record every second, and how its line between those bends
    // is the timing's whole evidence: such a timing is never sure either.
    // A likelihood timing against such a bike is sure only as far as the bike's samples alone
    // resolve it under the camera's slow error.
    const bool timed_throughout =
        modelled ? modelled->resolved <= kSureSpread : paired >= kTimedShare * static_cast<double>(vp.size());
    if (!timed_on_samples) {
        const FineMatch& m = matches[chosen];
        if (m.curvature > 0 && m.readings > 0 && std::isfinite(m.msd))
            spread = std::fmax(1.0 / std::sqrt(0.5 * m.readings * m.curvature / std::fmax(m.msd, kNoiseFloor)), m.wide);
    }
    // A clip hanging past the ride's start or end is timed on the part within it, and that only
    // as surely as the timing's spread tells.
    if (std::isfinite(within_ride))
        confidence *= std::fmin(1.0, std::pow((modelled ? kSureTiming : kSureSampledTiming) / spread, 2));
    // A timing known more loosely than that may lie a fifth of a second off, however well the
    // place stands out.
    const double told = modelled ? std::fmin(1.0, std::pow(kToldTiming / modelled->spread, 6)) : 1.0;
    confidence *= told;
    log::debug(k_log, "Cross-correlation: lag={:.2f}s, confidence={:.1f}, video_len={}, bike_len={}", lag, confidence,
               found->video_samples, found->bike_samples);
    return Place{lag, confidence, true, spread, modelled.has_value(), video_rate, told, timed_on_samples && timed_throughout};
}

}  // namespace

std::optional<Alignment> align_speed(const telemetry::TelemetryTrack& video, const telemetry::TelemetryTrack& bike,
                                     double max_lag_seconds) {
    const auto vp = speed_pairs(video), bp = speed_pairs(bike);
    if (vp.size() < k_min_pairs || bp.size() < k_min_pairs) {
        log::debug(k_log, "Insufficient speed data: video={}, bike={}", vp.size(), bp.size());
        return std::nullopt;
    }
    const bool utc = on_utc(video, vp) && on_utc(bike, bp);
    // A camera sampling densely proves its place at least as well as its reading once a second
    // would, as far as its own samples time the clip surely and where that reading times it too.
    // The two readings are placed side by side.
    const std::optional<Place> place = place_by_speed(vp, bp, utc, max_lag_seconds, /*own_samples=*/true);
    if (!place) return std::nullopt;
    if (!place->overlapped) return Alignment{0.0, 0.0};
    double confidence = place->confidence;
    // The once-a-second reading is searched only where it could raise the confidence: its own
    // can be no more than the surest a match reads.
    const double sure = place->modelled ? kSureTiming : kSureDenseTiming;
    const double timed = std::fmin(1.0, std::pow(sure / place->spread, 8)) * place->told;
    if (place->rate >= kDenseVideoRate && timed > 0 && timed * kSurestMatch > confidence) {
        const std::vector<SpeedPair> once = once_a_second(vp);
        if (once.size() >= k_min_pairs)
            if (const auto seldom = place_by_speed(once, bp, utc, max_lag_seconds, /*own_samples=*/false);
                seldom && seldom->overlapped) {
                // Each lag counts from its own first sample.
                const double apart = std::fabs(seldom->lag - place->lag - (vp.front().time - once.front().time));
                const double agreed = apart > kTimingsAgree ? timed * std::pow(kTimingsAgree / apart, 4) : timed;
                confidence = std::fmax(confidence, agreed * seldom->confidence);
            }
    }
    // Video sample q + lag matches bike sample q: the video's first pair falls at the bike's first
    // pair minus the lag; each series starts at its first speed pair, not at its track's start.
    const double bike_lead = bp.front().time - (bike.start_time ? unix_seconds(*bike.start_time) : bp.front().time);
    const double video_lead = vp.front().time - (video.start_time ? unix_seconds(*video.start_time) : vp.front().time);
    const double offset = bike_lead - place->lag - video_lead;
    // However clearly the place stands out, a timing told loosely or not at all (a bike sampling
    // too seldom to time the camera's samples between its own) is no sure sync, nor one told
    // more loosely still a sync at all.
    if (!(place->spread <= kSureSpread) || !place->timed_on_samples) confidence = std::fmin(confidence, kSureMatch);
    if (std::isfinite(place->spread) && place->spread > kLooseSpread) confidence = std::fmin(confidence, kClearMatch);
    return Alignment{offset, confidence, place->spread};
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
