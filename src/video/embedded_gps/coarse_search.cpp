#include "video/embedded_gps/coarse_search.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <mutex>
#include <numeric>
#include <tbb/parallel_for.h>

#include "core/log.h"
#include "video/embedded_gps/parabola.h"

namespace corvanta::video::embedded_gps::cross_correlation {

namespace {
std::mutex& planner_mutex() {
    static std::mutex m;  // FFTW's planner is not thread-safe; execution is
    return m;
}

ComplexBuffer buffer(std::size_t n, const std::vector<double>& real) {
    ComplexBuffer b(static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n)));
    for (std::size_t i = 0; i < n; ++i) {
        b[i][0] = i < real.size() ? real[i] : 0.0;
        b[i][1] = 0.0;
    }
    return b;
}

Plan plan(std::size_t n, fftw_complex* in, fftw_complex* out, int sign) {
    std::lock_guard lock(planner_mutex());
    return Plan(fftw_plan_dft_1d(static_cast<int>(n), in, out, sign, FFTW_ESTIMATE));
}
}  // namespace

void PlanDestroy::operator()(fftw_plan_s* p) const noexcept {
    std::lock_guard lock(planner_mutex());
    fftw_destroy_plan(p);
}

LagSums::LagSums(const std::vector<double>& b, const std::vector<double>& measured, std::size_t n) : n_(n) {
    std::vector<double> bm(b.size()), bbm(b.size());
    for (std::size_t i = 0; i < b.size(); ++i) bm[i] = b[i] * measured[i], bbm[i] = b[i] * b[i] * measured[i];
    scratch_ = buffer(n, {});
    spectrum_ = buffer(n, {});
    forward_ = plan(n, scratch_.get(), spectrum_.get(), FFTW_FORWARD);
    inverse_ = plan(n, scratch_.get(), spectrum_.get(), FFTW_BACKWARD);
    b_ = transform(bm), bb_ = transform(bbm), mb_ = transform(measured);
}

LagSums::Sums LagSums::of(const std::vector<double>& v, const std::vector<double>& measured) {
    std::vector<double> vm(v.size()), vvm(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) vm[i] = v[i] * measured[i], vvm[i] = v[i] * v[i] * measured[i];
    const ComplexBuffer fv = transform(vm), fvv = transform(vvm), fm = transform(measured);
    return {correlate(fvv, mb_), correlate(fm, bb_), correlate(fv, b_), correlate(fm, mb_)};
}

ComplexBuffer LagSums::transform(const std::vector<double>& real) {
    ComplexBuffer in = buffer(n_, real), out = buffer(n_, {});
    fftw_execute_dft(forward_.get(), in.get(), out.get());
    return out;
}

std::vector<double> LagSums::correlate(const ComplexBuffer& a, const ComplexBuffer& b) {
    for (std::size_t k = 0; k < n_; ++k) {
        const std::complex<double> c = std::complex<double>(a[k][0], a[k][1]) * std::conj(std::complex<double>(b[k][0], b[k][1]));
        scratch_[k][0] = c.real();
        scratch_[k][1] = c.imag();
    }
    fftw_execute_dft(inverse_.get(), scratch_.get(), spectrum_.get());
    std::vector<double> out(n_);
    for (std::size_t i = 0; i < n_; ++i) out[i] = spectrum_[i][0] / static_cast<double>(n_);
    return out;
}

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

namespace {
// The share of the match's own seconds a place of chance must cover (run backwards, a clip's
// measured seconds fall a little differently).
constexpr double kChanceOverlap = 0.9;
// Below this confidence (before the whole search is weighed) a search is not weighed against
// chance: nothing is left to lower.
constexpr double kWorthChance = 1.0;
// A match of fewer readings than this is held to a floor as much higher than kNoiseFloor, since
// half a minute of once-a-second readings of another ride agrees with some stretch of a long ride
// now and then.
constexpr double kFewReadings = 60;
}  // namespace

std::optional<Search> search(const FineReader& reader, const std::vector<SpeedPair>& vp, const std::vector<SpeedPair>& bp,
                             bool utc, double max_lag_seconds, std::optional<double> place) {
    auto v = resample_1hz(vp), b = resample_1hz(bp);
    if (v.size() < kMinSamples || b.size() < kMinSamples) return std::nullopt;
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
        std::max<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(kMinSamples),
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
            if (const double e = msd_at(m, static_cast<std::ptrdiff_t>(kMinSamples));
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
        FineMatch f = refine_lag(reader, bp.front().time - vp.front().time, static_cast<double>(m) + delta, overlap, kNoiseFloor);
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
        out.places = out.places_held = static_cast<double>(searched) / static_cast<double>(apart);
        if (!utc) out.places = std::fmax(out.places, kManyPlaces);
        if (best) {
            FineMatch f =
                refine_lag(reader, bp.front().time - vp.front().time, static_cast<double>(*best), fine_overlap, kNoiseFloor);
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
        // What the clip holds, as both recordings tell it at the same seconds: a camera's slow
        // error swings its speed as a change of pace does, and the stretch of the ride it is
        // matched with does not share those swings.
        const std::ptrdiff_t from = std::clamp<std::ptrdiff_t>(-chosen_lag, 0, nb);
        const std::ptrdiff_t to = std::clamp<std::ptrdiff_t>(nv - chosen_lag, from, nb);
        const std::vector<double> matched(b.begin() + from, b.begin() + to);
        const std::vector<double> clip(v.begin() + (from + chosen_lag), v.begin() + (to + chosen_lag));
        const double difference = effective_error(out.matches[out.chosen]);
        const double swing = std::fmax(kSwing, kSwingOverDifference * std::sqrt(std::isfinite(difference) ? difference : 0.0));
        out.events = shared_events(clip, matched, swing, swing / kSwingOverDifference);
        const double ride_from = bp.front().time - static_cast<double>(chosen_lag);
        out.clip_roughness = roughness(vp, vp.front().time, vp.back().time, kMaxBikeGap);
        out.ride_roughness = roughness(bp, ride_from, ride_from + (vp.back().time - vp.front().time), kMaxBikeGap);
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
            FineMatch f = refine_lag(chance_reader, bp.front().time - backwards.front().time, static_cast<double>(*best),
                                     fine_overlap, kNoiseFloor);
            if (!std::isfinite(f.msd)) f = {static_cast<double>(*best), best_error, 0.0};
            out.chance = f;
            if (!out.apart || !std::isfinite(out.apart->msd) || effective_error(f) < effective_error(*out.apart)) out.apart = f;
            out.unheld = confidence_of(out.chosen);
            out.confidence = std::fmin(out.unheld, standing_clear(out));
        }
    }
    return out;
}

}  // namespace corvanta::video::embedded_gps::cross_correlation
