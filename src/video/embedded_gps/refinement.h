#pragma once
// The third stage: each place the coarse search found, read again on the recorded samples. Both
// recordings are read through the same smoothing at the sparser one's own instants, the other one
// read between its samples wherever that instant falls in its second, and the lead is refined on
// that continuous comparison with the camera allowed a small scale error and a slow drift.
#include <cstddef>
#include <limits>
#include <optional>
#include <tbb/parallel_for.h>
#include <utility>
#include <vector>

#include "video/embedded_gps/parabola.h"
#include "video/embedded_gps/speed_pairs.h"

namespace corvanta::video::embedded_gps::cross_correlation {

// What a camera's speed may differ from the bike's by: a scale of a few per cent, and a slow
// drift that stays nearly the same over a stretch of this many seconds.
inline constexpr double kDriftStretch = 30.0;
inline constexpr double kMinScale = 0.95, kMaxScale = 1.05;
inline constexpr double kMaxDrift = 0.75;  // m/s
// Below this speed (m/s) a reading is standing still.
inline constexpr double kStill = 0.5;
// Seconds of the smoothing both recordings are read through, at least.
inline constexpr double kReadSigma = 0.5;
// The longest gap (seconds) between two bike samples that a camera sample between them is read across.
inline constexpr double kMaxBikeGap = 2.5;
// The longest gap across which a camera sampling as seldom as the bike is still timed on its
// samples, the bike read by the straight line with the error the speed's own wander leaves there
// (a bike recording every few seconds; a longer gap is a pause or a dropout).
inline constexpr double kLongestReadGap = 10.0;

// How fast a bike's true speed wanders, as fitted to its own samples: its acceleration's
// (m/s^2)^2 per second and the speed's own (m/s)^2 per second.
struct BikeMotion {
    double jerk = 0, walk = 0;
    // The variance by which the straight line between two samples `span` seconds apart misses the
    // speed at `phase` of the span: a wandering acceleration's bridge and a wandering speed's.
    [[nodiscard]] double missed(double span, double phase) const {
        const double p = phase * (1 - phase);
        return walk * span * p + jerk * span * span * span * p * p / 3.0;
    }
};

struct FineMatch {
    double lag = 0;  // seconds, as on the series' grid
    double msd = std::numeric_limits<double>::quiet_NaN();
    // What the fit of the camera's scale and drift took off the mean squared difference.
    double forgiven = 0;
    double readings = 0;  // of the sparser recording, compared
    double fitted = 0;    // what the fit took of them: the scale and the drifts
    // The smaller of the two recordings' speed variances over the overlap: how much the matched
    // stretch can tell (none for a stop, however well two stops agree).
    double variance = 0;
    // Of the difference over the lag, per s^2, where it was timed in steps (none: not known).
    double curvature = 0;
    // Seconds the lag is known to as the difference curve around it tells (unbounded: not told).
    double wide = std::numeric_limits<double>::infinity();
};

// Sums of one stretch of paired readings.
struct PairSums {
    double n = 0, u = 0, w = 0, uu = 0, ww = 0, uw = 0;
    void add(double x, double y) { n += 1, u += x, w += y, uu += x * x, ww += y * y, uw += x * y; }
    [[nodiscard]] double cuu() const { return n > 0 ? uu - u * u / n : 0.0; }
    [[nodiscard]] double cww() const { return n > 0 ? ww - w * w / n : 0.0; }
    [[nodiscard]] double cuw() const { return n > 0 ? uw - u * w / n : 0.0; }
};

// Both recordings read at the sparser one's sample times, the video `lead` seconds off.
class FineReader {
public:
    // A sample of the sparser recording with no neighbour within the smoothing (one recording
    // every few seconds) is a reading of its own, and the denser one is read beside it through a
    // smoothing half its spacing, so that neither is smoothed much more than the other; or, for a
    // timing (`alike_at_every_phase`), as wide as its spacing, which weighs its samples alike
    // wherever the lone sample falls between them.
    FineReader(const std::vector<SpeedPair>& video, const std::vector<SpeedPair>& bike, bool alike_at_every_phase = false);

    // Mean squared difference between the video's speed and the bike's read at video time + lead,
    // once the video is allowed its scale and, per stretch of kDriftStretch, its drift. NaN when
    // they share less than `min_overlap` seconds. With `blocks`, the squared differences left
    // after that fit summed per block of `block_seconds` of the sparser recording (the same blocks
    // at every lead); with `leads`, only the sparser recording's samples that every lead between
    // those two pairs, so that leads close together are judged on the same samples.
    [[nodiscard]] FineMatch at(double lead, double min_overlap, std::vector<double>* blocks = nullptr, double block_seconds = 0,
                               const std::pair<double, double>* leads = nullptr) const;

    // The share of the variance of noise new at every bike sample that the bike's reading keeps:
    // the Gaussian of the reading over samples a second apart (or the bike's own spacing).
    [[nodiscard]] double bike_noise_kept() const { return noise_kept(*bike_); }
    // The same for the camera's samples.
    [[nodiscard]] double camera_noise_kept() const { return noise_kept(*video_); }
    // Whether the camera samples so much more often than the bike that the speed's own bends
    // between two of its samples are lost in their noise.
    [[nodiscard]] bool camera_much_denser() const;
    // The share of the camera's samples, at `lead`, that fall between two bike samples no farther
    // apart than kMaxBikeGap: where the bike records every few seconds, only those are timed
    // against a reading of its own.
    [[nodiscard]] double camera_share_between_close_samples(double lead) const;

    // Seconds of the smoothing the denser recording is read through, and the sparser one's span.
    [[nodiscard]] double sigma() const { return sigma_; }
    [[nodiscard]] double sparse_span() const { return sparse_->back().time - sparse_->front().time; }

private:
    [[nodiscard]] double noise_kept(const std::vector<SpeedPair>& p) const;

    const std::vector<SpeedPair>* video_ = nullptr;
    const std::vector<SpeedPair>* bike_ = nullptr;
    bool video_dense_ = true;
    double sigma_ = kReadSigma;
    const std::vector<SpeedPair>* dense_ = nullptr;
    const std::vector<SpeedPair>* sparse_ = nullptr;
    std::vector<std::optional<double>> sparse_values_;
    std::vector<bool> sparse_alone_;
    double alone_sigma_ = 0.5;
};

// The best of the lags `centre` + (i - half_count) * step, with the parabola through it and its
// neighbours; none when no lag gives a difference. The lags are read side by side; with `curve`,
// every lag's match is kept there.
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

// The lag near `coarse` at which the recorded samples agree best: every quarter second within a
// second and a half of it, then every 50 ms around the best of those, then the continuous minimum
// between those steps. Its `wide` spread is what both steps' curves tell, the difference taken as
// its readings' noise (no less than `least_unit`).
[[nodiscard]] FineMatch refine_lag(const FineReader& reader, double base, double coarse, double min_overlap, double least_unit);

// Seconds either side of the smoothed timing within which a dense camera's own samples time it.
inline constexpr double kSampleReach = 1.0;

// A camera's own samples timed against the bike read at their instants, near `lag` (with `base`
// as refine_lag's), the residual weighed by the noise fitted to it (a slowly wandering part and a
// part new at every sample; `bike_noise` the bike's own, (m/s)^2): the lag and its spread
// measured from that match (unbounded where the samples pull it past their reach). `seldom`: the
// camera samples about as seldom as the bike, which is then read through a smoothing alike at
// every phase. `across_gaps`: the bike is read across gaps of up to kLongestReadGap by the
// straight line too, each such sample weighed by what that line misses as the bike's `motion` has it.
struct SampleTiming {
    double lag = 0;
    double spread = std::numeric_limits<double>::infinity();
    // The spread told, where how the bike is read between its samples moves the timing: the
    // spread with that reading's own error added (`spread` keeps the larger of the two, which the
    // confidence rules weigh); for a dense camera, the spread with its readings counted as
    // independent as its residual shows them.
    double told = std::numeric_limits<double>::infinity();
};
[[nodiscard]] std::optional<SampleTiming> time_on_own_samples(const std::vector<SpeedPair>& vp, const std::vector<SpeedPair>& bp,
                                                              double base, double lag, double bike_noise,
                                                              const BikeMotion& motion, double min_overlap, bool seldom,
                                                              bool across_gaps);

}  // namespace corvanta::video::embedded_gps::cross_correlation
