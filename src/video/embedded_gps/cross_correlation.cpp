#include "video/embedded_gps/cross_correlation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <tbb/parallel_for.h>
#include <vector>

#include "core/log.h"
#include "video/embedded_gps/coarse_search.h"
#include "video/embedded_gps/label.h"
#include "video/embedded_gps/parabola.h"
#include "video/embedded_gps/refinement.h"
#include "video/embedded_gps/speed_likelihood.h"
#include "video/embedded_gps/speed_pairs.h"
#include "video/embedded_gps/spread.h"

// A clip followed through the stages: its speeds and the ride's as pairs read at any instant
// (speed_pairs), the places along the ride it could be (coarse_search), each read again on the
// recorded samples (refinement), the one taken timed and its spread measured (spread), and how
// sure that is (label). This file holds the order of those stages.
namespace corvanta::video::embedded_gps::cross_correlation {

namespace {
constexpr std::size_t k_min_pairs = 30;
// The share of a clip's seconds both recordings must have measured at its place for it to be
// placed by its speed (a clip of a ride's stop with auto-pause keeps its moving part).
constexpr double kLeastCovered = 0.4;
// How far a clip may reach past the ride's ends and still count as lying within it: a second, or
// a twentieth of the clip.
constexpr double kCutSlack = 1.0, kCutShare = 0.05;
// The share of its seconds a clip moves from which it is timed on more than a few moving seconds.
constexpr double kMostlyMoving = 0.5;

// Samples per second from which the camera's own curve is read between the bike's samples, and
// the seconds of them a fitted noise model needs (a camera's slow error remembers 10 to 30 s).
constexpr double kDenseVideoRate = 2.0;
constexpr double kModelSpan = 45.0;
// The share of the camera's samples that must fall between close bike samples for a timing to be
// sure (a bike recording every few seconds over most of the clip times it on a few stretches).
constexpr double kTimedShare = 0.5;
// Seconds of a timing's spread below which a clip's timing is as sure as it needs to be.
constexpr double kSureTiming = 0.08;
// Seconds of a likelihood timing's spread past which its clip's confidence falls steeply.
constexpr double kToldTiming = 0.15;
// What a dense camera's clip proves of its place as read once a second counts where its own
// samples time it as surely as this (seconds of spread: between the bike's samples they share the
// bike's noise, so the spread tells them surer than they are) and that reading times it within
// kTimingsAgree of them, or within twice what the two timings' spreads leave between them where
// that is wider: the reading once a second is timed on a twentieth of the samples, and two sound
// timings of one clip lie that far apart now and then.
constexpr double kSureDenseTiming = 0.03, kTimingsAgree = 0.1;

// How far apart a dense camera's timing and its reading once a second may lie and still agree,
// each told to the spread given (seconds; a timing told looser than the loose reach widens nothing).
double timings_agree_within(double told, double told_once) {
    if (!(told <= kLooseSpread) || !(told_once <= kLooseSpread)) return kTimingsAgree;
    return std::fmax(kTimingsAgree, 2.0 * std::hypot(told, told_once));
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
    // Whether the camera was timed against the bike's own readings throughout, not on the few
    // stretches where a bike recording every few seconds happened to record every second.
    bool timed_on_samples = false;
    // Seconds the timing is told to (no narrower than `spread`, which the confidence weighs).
    double told_spread = std::numeric_limits<double>::infinity();
};

// `own_samples`: `vp` are the camera's recorded samples, not a reading of them.
std::optional<Place> place_by_speed(const std::vector<SpeedPair>& vp, const std::vector<SpeedPair>& bp, bool utc,
                                    double max_lag_seconds, bool own_samples) {
    FineReader reader(vp, bp);
    const auto found = search(reader, vp, bp, utc, max_lag_seconds);
    if (!found) return std::nullopt;
    if (found->matches.empty()) return Place{};
    const FineMatch& match = found->matches[found->chosen];
    double confidence = found->confidence;
    const double base = bp.front().time - vp.front().time;
    double lag = match.lag;
    const double span = vp.back().time - vp.front().time;
    // The bike's noise from its own samples around the clip, with room for the filter to settle;
    // twenty minutes of them tell it as well as a whole ride.
    double bike_noise = 0;
    BikeMotion motion;
    {
        constexpr double kBikeMargin = 100, kBikeStretch = 1200;
        const double middle = 0.5 * (vp.front().time + vp.back().time) + base - lag;
        const double half = std::fmin(0.5 * span + kBikeMargin, 0.5 * kBikeStretch);
        const speed_likelihood::Model bike_alone = speed_likelihood::bike_model(bp, middle - half, middle + half);
        bike_noise = std::pow(bike_alone.bike_noise, 2);
        motion = {bike_alone.jerk, bike_alone.speed_walk};
    }
    // A clip whose place runs past the ride's start or end is only as sure as the stretch that
    // lies within the ride, judged as a clip of its own: a part of a clip fits more places than
    // the whole, and the other places were judged on the whole.
    double within_ride = std::numeric_limits<double>::infinity();
    std::optional<Search> part;
    {
        const double start = bp.front().time - lag, end = start + span;
        const double slack = std::fmax(kCutSlack, kCutShare * span);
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
        static_cast<double>(std::max<std::size_t>(kMinSamples, std::min(found->video_samples, found->bike_samples) / 2)) - 1.0;
    // The smoothed reading found the place and timed it on a continuous comparison. A camera that
    // samples often enough, for long enough, traces the speed between the bike's samples: both
    // are then readings of one curve, timed once more by their likelihood with a noise model of
    // each fitted to them.
    const double video_rate = static_cast<double>(vp.size() - 1) / std::fmax(span, 1e-9);
    std::optional<speed_likelihood::Timing> modelled;
    if (video_rate >= kDenseVideoRate && span >= kModelSpan)
        modelled = speed_likelihood::time_clip(vp, bp, base - lag, kSampleReach);
    if (modelled) lag = base - modelled->lead;
    // Otherwise the camera's own samples time it against the bike read at their instants, the
    // spread measured from that match.
    std::optional<SampleTiming> sampled;
    if (!modelled) {
        const bool seldom = video_rate < kDenseVideoRate;
        sampled = time_on_own_samples(vp, bp, base, lag, bike_noise, motion, fine_overlap, seldom, /*across_gaps=*/seldom);
        // A dense camera on a ride recording every few seconds meets no two ride samples close
        // enough for the straight line between them to read the ride: its samples are then read
        // across those gaps as a once-a-second camera's are, what the line misses weighed in.
        if (!sampled && !seldom)
            sampled = time_on_own_samples(vp, bp, base, lag, bike_noise, motion, fine_overlap, false, /*across_gaps=*/true);
    }
    if (sampled) lag = sampled->lag;
    // Where they cannot (a bike recording every few seconds), the smoothed reading does, beside the
    // bike's lone samples through a smoothing alike at every phase of the camera's; its spread is
    // what its blocks and its curve tell, and the spread told holds beside it how far the search's
    // own reading (through half that smoothing) timed it apart.
    double spread = modelled ? modelled->spread : sampled ? sampled->spread : std::numeric_limits<double>::infinity();
    // The spread told: for a likelihood timing as wide as its stretches tell it (few of them widen
    // it) and against a bike recording every few seconds no narrower than the bike's samples alone
    // resolve it (between them the model cannot tell the camera's slow error from the speed's own
    // wander). How sure the place is rests on the spread.
    double told_spread = modelled ? std::fmax(modelled->told, modelled->resolved) : sampled ? sampled->told : spread;
    // A once-a-second camera is read across the gaps of a bike recording every few seconds, and a
    // short clip's blocks follow its slow error, where neither tells it from the speed's own
    // wander; a dense camera's half-minute is whitened by a noise fitted to its own few seconds,
    // which cannot show an error whose memory is a third of the clip, and its residual then counts
    // more independent readings than it holds. Either timing is told no surer than the bike's
    // samples alone resolve it, the camera's error at each taken as noise with memory.
    if (sampled) told_spread = std::fmax(told_spread, speed_likelihood::resolved_by_bike_samples(vp, bp, base - lag));
    if (!modelled && !sampled) {
        const FineReader timing(vp, bp, /*alike_at_every_phase=*/true);
        const FineMatch timed = refine_lag(timing, base, lag, fine_overlap, kNoiseFloor);
        if (std::isfinite(timed.msd)) {
            spread = std::fmax(block_spread(timing, base, timed, fine_overlap), timed.wide);
            told_spread = with_readings_apart(spread, timed.lag - lag);
            lag = timed.lag;
        }
    }
    // A match as close as the bike's noise allows needs to stand less clear of the rest of the
    // ride, where its timing is sure: a camera sampling as seldom as the bike is timed to the
    // bike's seconds anyway; a denser one only as well as its likelihood's curvature tells.
    {
        const double floor = bike_noise * reader.bike_noise_kept();
        const double timed = video_rate < kDenseVideoRate ? 1.0
                             : modelled                   ? std::fmin(1.0, std::pow(kSureTiming / modelled->spread, 2))
                                                          : 0.0;
        const Relief relief = own_samples && video_rate < kDenseVideoRate ? kSharpRelief : kGentleRelief;
        confidence = std::fmax(confidence, timed * std::fmin(found->unheld, standing_clear(*found, floor, relief, told_spread)));
        // The part within the ride is judged as a clip of its length would be, its closeness too.
        if (part && !part->matches.empty())
            within_ride =
                std::fmax(within_ride, timed * std::fmin(part->unheld, standing_clear(*part, floor, relief, told_spread)));
    }
    confidence = std::fmin(confidence, within_ride);
    // A match rests on the seconds both recordings measured: a place where the ride paused,
    // dropped out or ended under most of the clip is matched on a few samples beside it, which
    // agree with some stretch of any ride now and then.
    const double covered = measured_share(bp, vp.front().time + base - lag, vp.back().time + base - lag) *
                           measured_share(vp, vp.front().time, vp.back().time);
    if (covered < kLeastCovered) confidence = 0;
    // A bike recording every few seconds over most of the clip times the camera only on the
    // stretches where it happened to record every second: such a timing is never sure. A
    // likelihood timing against such a bike is sure only as far as the bike's samples alone
    // resolve it under the camera's slow error.
    const bool timed_throughout =
        modelled ? modelled->resolved <= kSureSpread : reader.camera_share_between_close_samples(base - lag) >= kTimedShare;
    // A clip hanging past the ride's start or end is timed on the part within it, and that only
    // as surely as the timing's spread tells; where the clip mostly stands, on the few moving
    // seconds of that part, which the ride's own samples time no surer than the spread told.
    if (std::isfinite(within_ride)) {
        const double timing = found->moving_measured < kMostlyMoving ? std::fmax(spread, told_spread) : spread;
        confidence *= std::fmin(1.0, std::pow(kSureTiming / timing, 2));
    }
    // A likelihood timing known more loosely than that may lie a fifth of a second off, however
    // well the place stands out.
    const double told = modelled ? std::fmin(1.0, std::pow(kToldTiming / modelled->spread, 6)) : 1.0;
    confidence *= told;
    log::debug(k_log, "Cross-correlation: lag={:.2f}s, confidence={:.1f}, spread={:.3f}s, video_len={}, bike_len={}", lag,
               confidence, spread, found->video_samples, found->bike_samples);
    return Place{lag, confidence, true, spread, modelled.has_value(), video_rate, told, timed_throughout, told_spread};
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
                const double agree = timings_agree_within(place->told_spread, seldom->told_spread);
                const double agreed = apart > agree ? timed * std::pow(agree / apart, 4) : timed;
                confidence = std::fmax(confidence, agreed * seldom->confidence);
            }
    }
    // Video sample q + lag matches bike sample q: the video's first pair falls at the bike's first
    // pair minus the lag. The offset counts from each track's start (its first point), not from
    // its first speed pair.
    const double bike_lead = bp.front().time - (bike.start_time ? unix_seconds(*bike.start_time) : bp.front().time);
    const double video_lead = vp.front().time - (video.start_time ? unix_seconds(*video.start_time) : vp.front().time);
    const double offset = bike_lead - place->lag - video_lead;
    // "High" only where the spread told is within kSureSpread and the camera was timed against the
    // bike's own readings throughout; a timing told looser than kLooseSpread, or not told at all,
    // is no sync however clearly its place stands out.
    if (!(place->told_spread <= kSureSpread) || !place->timed_on_samples) confidence = std::fmin(confidence, kSureMatch);
    if (!(place->told_spread <= kLooseSpread)) confidence = std::fmin(confidence, kLooseMatch);
    return Alignment{offset, confidence, place->told_spread};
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