#include "video/embedded_gps/refinement.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "video/embedded_gps/spread.h"

namespace corvanta::video::embedded_gps::cross_correlation {

namespace {

double spacing_of(const std::vector<SpeedPair>& p) {
    return (p.back().time - p.front().time) / static_cast<double>(std::max<std::size_t>(p.size() - 1, 1));
}

// The fit of one lead's pairs: the scale over every stretch, each stretch's drift within what a
// camera drifts by, and what is left.
struct Fit {
    double scale = 1;
    std::vector<double> drifts;  // per stretch
};

Fit fit_of(const std::vector<PairSums>& stretches) {
    double cww = 0, cuw = 0;
    for (const PairSums& p : stretches) cww += p.cww(), cuw += p.cuw();
    Fit out;
    out.scale = cww > 1e-12 ? std::clamp(cuw / cww, kMinScale, kMaxScale) : 1.0;
    out.drifts.reserve(stretches.size());
    for (const PairSums& p : stretches)
        out.drifts.push_back(p.n > 0 ? std::clamp((p.u - out.scale * p.w) / p.n, -kMaxDrift, kMaxDrift) : 0.0);
    return out;
}

// The camera's own samples against the bike read at each of their instants, the residual weighed
// as its noise has it. A camera sampling densely traces the speed between the bike's samples at
// every phase, and the bike is read by the straight line between its samples. A camera sampling
// about as seldom as the bike has all its samples at one phase of the bike's second: a straight
// line carries less of the bike's noise half-way between two samples than beside one, so the
// bike is read there through a smoothing that weighs its samples alike at every phase.
class SampleReader {
public:
    SampleReader(const std::vector<SpeedPair>& video, const std::vector<SpeedPair>& bike, bool smooth_bike)
        : video_(&video), bike_(&bike), smooth_bike_(smooth_bike) {
        // The bike's usual spacing where it is read: between samples no farther apart than
        // kMaxBikeGap.
        std::vector<double> spacing;
        for (std::size_t i = 1; i < bike.size(); ++i)
            if (const double d = bike[i].time - bike[i - 1].time; d > 0 && d <= kMaxBikeGap) spacing.push_back(d);
        if (!spacing.empty()) {
            const auto middle = spacing.begin() + static_cast<std::ptrdiff_t>(spacing.size() / 2);
            std::nth_element(spacing.begin(), middle, spacing.end());
            sigma_ = std::fmax(kReadSigma, *middle);
        }
    }

    struct Paired {
        double t = 0, u = 0, w = 0;  // video time, video speed, bike speed read at t + lead
        // What the phase of t + lead between the two bike samples adds to the residual's variance.
        double phase_variance = 0;
        bool across_gap = false;  // read by the line across a gap over kMaxBikeGap
    };

    // A straight line between two bike samples carries (1 - p)^2 + p^2 of their noise at phase p,
    // half of it half-way, so a plain difference pulls the timing towards leads that put the
    // camera's samples half-way between the bike's (a clip sampled on the bike's seconds lands a
    // quarter second off). Each residual is weighed by half of that dip: weighed out whole, clips
    // on the bike's seconds are timed closest but clips between them spread wider; half holds both.
    void set_bike_noise(double variance) { bike_noise_ = variance; }
    // Whether the bike is read through the smoothing or by its straight line.
    void set_smooth_bike(bool smooth) { smooth_bike_ = smooth; }
    // How the bike's speed wanders, for reading it across gaps of up to kLongestReadGap (none:
    // no camera sample is read across a gap over kMaxBikeGap). Set before the leads.
    void set_motion(std::optional<BikeMotion> motion) { motion_ = motion; }
    // Leads whose differences are compared with each other: a camera sample is read at one only
    // where the bike's samples around it span no gap longer than it reads across at any lead
    // within them, so that every lead is judged on the same samples (a sample dropping out at a
    // gap's edge would lower the mean there whatever the timing). None: each lead reads what it can.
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
                if (g->time - (g - 1)->time > longest_gap()) ok = false;
                if (g->time >= to) break;
            }
            pairable_.push_back(ok && g != bike.end());
        }
    }

    // The camera's own samples, each with the straight line between the two bike samples around
    // it; bike gaps longer than it reads across give nothing. Across a gap over kMaxBikeGap only
    // the line reads the bike, and what it misses there adds to the sample's variance.
    [[nodiscard]] std::vector<Paired> paired_at(double lead) const {
        const std::vector<SpeedPair>& video = *video_;
        const std::vector<SpeedPair>& bike = *bike_;
        const auto by_time = [](const SpeedPair& p, double v) { return p.time < v; };
        auto g = std::lower_bound(bike.begin(), bike.end(), video.front().time + lead, by_time);
        std::vector<Paired> out;
        out.reserve(video.size());
        std::size_t cursor = 0;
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
            if (!(span > 1e-9) || span > longest_gap()) continue;
            const double phase = (t - a.time) / span;
            const double line = plausible(a.speed) + (plausible(b.speed) - plausible(a.speed)) * phase;
            const double dip = -bike_noise_ * phase * (1 - phase);
            if (span > kMaxBikeGap) {
                out.push_back({p.time, plausible(p.speed), line, dip + motion_->missed(span, phase), true});
                continue;
            }
            if (smooth_bike_) {
                if (const auto w = curve_at(bike, cursor, t, sigma_)) out.push_back({p.time, plausible(p.speed), *w, 0.0});
                continue;
            }
            out.push_back({p.time, plausible(p.speed), line, dip});
        }
        return out;
    }

    struct NoiseModel {
        double memory = 0;     // per second, of the wandering part
        double wandering = 0;  // its variance, (m/s)^2
        double white = 1;      // the variance of the part new at every sample
    };
    // The residual at `lead` split, from its autocovariances at one and two samples, into a
    // wandering part (AR(1)) and a part new at every sample; the samples read across a gap, whose
    // residual holds what the line misses there, are left out.
    [[nodiscard]] NoiseModel noise_at(double lead) const {
        auto p = paired_at(lead);
        std::erase_if(p, [](const Paired& q) { return q.across_gap; });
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
    // With `blocks`, the whitened residuals' squares summed per block of `block_seconds` of the
    // camera's clock; with `residuals`, each whitened residual in the order read.
    [[nodiscard]] FineMatch gls_at(double lead, const NoiseModel& noise, double min_overlap,
                                   std::vector<double>* blocks = nullptr, double block_seconds = 0,
                                   std::vector<double>* residuals = nullptr) const {
        FineMatch out;
        const auto p = paired_at(lead);
        std::vector<std::array<double, 3>> whitened;  // y, x, c per sample, for the blocks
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
            if (blocks || residuals) whitened.push_back({y, x, c});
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
        if (blocks) {
            blocks->clear();
            const double origin = video_->front().time;
            for (std::size_t i = 0; i < p.size(); ++i) {
                const auto b = static_cast<std::size_t>((p[i].t - origin) / block_seconds);
                if (b >= blocks->size()) blocks->resize(b + 1, 0.0);
                const double r = whitened[i][0] - scale * whitened[i][1] - d * whitened[i][2];
                (*blocks)[b] += r * r;
            }
        }
        if (residuals) {
            residuals->clear();
            for (const auto& [y, x, c] : whitened) residuals->push_back(y - scale * x - d * c);
        }
        out.variance = std::fmax(0.0, std::fmin(all.cuu(), all.cww()) / all.n);
        return out;
    }

private:
    const std::vector<SpeedPair>* video_ = nullptr;
    const std::vector<SpeedPair>* bike_ = nullptr;
    bool smooth_bike_ = false;
    double sigma_ = kReadSigma;
    double bike_noise_ = 0;  // (m/s)^2
    std::optional<BikeMotion> motion_;
    std::vector<bool> pairable_;

    [[nodiscard]] double longest_gap() const { return motion_ ? kLongestReadGap : kMaxBikeGap; }
};

}  // namespace

FineReader::FineReader(const std::vector<SpeedPair>& video, const std::vector<SpeedPair>& bike, bool alike_at_every_phase)
    : video_(&video), bike_(&bike) {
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
    alone_sigma_ = alike_at_every_phase ? spacing : 0.5 * spacing;
}

FineMatch FineReader::at(double lead, double min_overlap, std::vector<double>* blocks, double block_seconds,
                         const std::pair<double, double>* leads) const {
    const std::vector<SpeedPair>& sparse = *sparse_;
    const std::vector<SpeedPair>& dense = *dense_;
    const double shift = video_dense_ ? -lead : lead;  // dense time = sparse time + shift
    double from = dense.front().time - shift, to = dense.back().time - shift;
    if (leads) {
        const double a = video_dense_ ? -leads->first : leads->first, b = video_dense_ ? -leads->second : leads->second;
        from = dense.front().time - std::fmin(a, b) + 3.0 * sigma_;
        to = dense.back().time - std::fmax(a, b) - 3.0 * sigma_;
    }
    const auto by_time = [](const SpeedPair& p, double v) { return p.time < v; };
    FineMatch out;
    auto it = std::lower_bound(sparse.begin(), sparse.end(), from, by_time);
    if (it == sparse.end()) return out;
    std::size_t cursor = static_cast<std::size_t>(
        std::lower_bound(dense.begin(), dense.end(), it->time + shift - 3.0 * sigma_, by_time) - dense.begin());
    std::size_t alone_cursor = cursor;
    // Stretches and blocks are counted from the sparse recording's start, the same at every lead.
    const double origin = sparse.front().time;
    double first = 0, last = 0;
    bool any = false;
    struct Pair {
        double u, w;  // the video's speed and the bike's
        std::size_t stretch;
        double time;  // the sparse recording's
    };
    std::vector<Pair> pairs;
    pairs.reserve(static_cast<std::size_t>(sparse.end() - it));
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
        pairs.push_back(video_dense_ ? Pair{*other, *own, stretch, it->time} : Pair{*own, *other, stretch, it->time});
    }
    if (pairs.size() < 2 || last - first < min_overlap) return out;
    std::vector<PairSums> stretches(pairs.back().stretch + 1);
    PairSums all;
    for (const Pair& p : pairs) stretches[p.stretch].add(p.u, p.w), all.add(p.u, p.w);
    const Fit fit = fit_of(stretches);
    std::size_t fitted = 1;  // the scale, then a drift per stretch
    for (const PairSums& p : stretches) fitted += p.n > 0;
    const double k = static_cast<double>(pairs.size());
    // A few readings fit a scale and a drift each as closely as they fit the ride: a place needs
    // twice as many readings left free by the fit as it took.
    if (!(k >= 3 * static_cast<double>(fitted))) return out;
    double squares = 0, plain = 0;
    if (blocks) blocks->clear();
    for (const Pair& p : pairs) {
        const double r = p.u - fit.scale * p.w - fit.drifts[p.stretch];
        squares += r * r, plain += (p.u - p.w) * (p.u - p.w);
        if (blocks) {
            const auto b = static_cast<std::size_t>((p.time - origin) / block_seconds);
            if (b >= blocks->size()) blocks->resize(b + 1, 0.0);
            (*blocks)[b] += r * r;
        }
    }
    out.msd = squares / k;
    out.readings = k;
    out.fitted = static_cast<double>(fitted);
    out.forgiven = std::fmax(0.0, plain / k - out.msd);
    // How much the stretch can tell: its speeds' spread about their mean, drift and all.
    out.variance = std::fmax(0.0, std::fmin(all.cuu(), all.cww()) / k);
    return out;
}

bool FineReader::camera_much_denser() const { return spacing_of(*video_) * 4.0 < spacing_of(*bike_); }

double FineReader::camera_share_between_close_samples(double lead) const {
    const std::vector<SpeedPair>& bike = *bike_;
    const auto by_time = [](const SpeedPair& p, double v) { return p.time < v; };
    std::size_t close = 0;
    for (const SpeedPair& p : *video_) {
        const auto g = std::lower_bound(bike.begin(), bike.end(), p.time + lead, by_time);
        close += g != bike.begin() && g != bike.end() && g->time - (g - 1)->time <= kMaxBikeGap;
    }
    return video_->empty() ? 0.0 : static_cast<double>(close) / static_cast<double>(video_->size());
}

double FineReader::noise_kept(const std::vector<SpeedPair>& p) const {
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

FineMatch refine_lag(const FineReader& reader, double base, double coarse, double min_overlap, double least_unit) {
    const auto smoothed = [&](double lead) { return reader.at(lead, min_overlap); };
    std::vector<FineMatch> rough_curve, fine_curve;
    const auto rough = best_of_steps(smoothed, base, coarse, 0.25, 6, &rough_curve);
    if (!rough) return {};
    const double centre = std::round((rough->lag - coarse) / 0.05) * 0.05 + coarse;
    const auto fine = best_of_steps(smoothed, base, centre, 0.05, 6, &fine_curve);
    FineMatch out = fine ? *fine : *rough;
    out.wide = curve_spread(rough_curve, coarse, 0.25, 6, out, least_unit);
    if (fine) out.wide = std::fmax(out.wide, curve_spread(fine_curve, centre, 0.05, 6, out, least_unit));
    return out;
}

std::optional<SampleTiming> time_on_own_samples(const std::vector<SpeedPair>& vp, const std::vector<SpeedPair>& bp, double base,
                                                double lag, double bike_noise, const BikeMotion& motion, double min_overlap,
                                                bool seldom, bool across_gaps) {
    SampleReader reader(vp, bp, seldom);
    if (across_gaps) reader.set_motion(motion);
    const double searched = lag;
    const auto leads_around = [](double lead) { return std::make_pair(lead - kSampleReach - 1e-6, lead + kSampleReach + 1e-6); };
    reader.set_bike_noise(bike_noise);
    reader.set_leads(leads_around(base - lag));
    SampleReader::NoiseModel noise = reader.noise_at(base - lag);
    noise = {0.0, 0.0, noise.white + noise.wandering};
    const int half = static_cast<int>(std::lround(kSampleReach / 0.05));
    std::optional<SampleTiming> out;
    double wide = 0;  // what the first timing's whole curve tells
    // First as if the camera's error were white, then with its wandering part read at that timing.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            reader.set_leads(leads_around(base - lag));
            noise = reader.noise_at(base - lag);
            // A wandering part smaller than the white one is not told from what a slightly wrong
            // lag leaves behind (a ramp read a little early looks like a slow drift).
            if (!(noise.wandering > noise.white)) break;
        }
        const auto likelihood = [&](double lead) { return reader.gls_at(lead, noise, min_overlap); };
        std::vector<FineMatch> curve;
        const auto timed = best_of_steps(likelihood, base, lag, 0.05, half, &curve);
        if (!timed) break;
        const double centre = lag;
        lag = timed->lag;
        // The difference is a mean of whitened residuals: the log-likelihood is -n/2 of it. Its
        // blocks' pulls on the lag tell how far that holds where the residuals are not independent.
        const auto blocks = [&](double lead, std::vector<double>* sums, double seconds) {
            return reader.gls_at(lead, noise, min_overlap, sums, seconds);
        };
        // A dense camera's residual is whitened by its fitted noise sample by sample; a seldom
        // one's shares the bike's smoothing with its neighbours, and its blocks tell how much.
        double spread = local_spread(*timed);
        if (seldom) spread = std::fmax(spread, block_pull_spread(blocks, base - lag, vp.back().time - vp.front().time));
        if (pass == 0) wide = curve_spread(curve, centre, 0.05, half, *timed);
        spread = std::fmax(spread, wide);
        // Still falling at the end of its reach: the samples put the clip farther from the
        // smoothed reading's place than they were searched, and the timing is not told.
        const auto lowest = std::min_element(curve.begin(), curve.end(), [](const FineMatch& a, const FineMatch& b) {
            return std::isfinite(a.msd) && (!std::isfinite(b.msd) || a.msd < b.msd);
        });
        if (lowest == curve.begin() || lowest + 1 == curve.end()) spread = std::numeric_limits<double>::infinity();
        out = SampleTiming{lag, spread, spread};
        // A dense camera's curvature counts every whitened reading as independent, as they are
        // only where the noise was fitted right, which a short clip's few seconds tell loosely (a
        // slow error whose memory is as long as the clip is left in the residual): the spread
        // told counts the readings as independent as the residual's own autocorrelation shows
        // them. (A seldom one's blocks already tell how its residuals follow each other.)
        if (!seldom && std::isfinite(spread)) {
            std::vector<double> left;
            if (std::isfinite(reader.gls_at(base - lag, noise, min_overlap, nullptr, 0, &left).msd))
                out->told = std::fmax(spread, local_spread(*timed) * std::sqrt(variance_inflation(left)));
        }
    }
    // How the bike is read between its samples moves a seldom camera's timing by as much as the
    // smoothing and the straight line disagree on the speed's bends: read once more by the line,
    // the spread is no narrower than half of how far apart the two timings lie, and the spread
    // told holds that reading's error beside the residual's.
    if (out && seldom && std::isfinite(out->spread)) {
        reader.set_smooth_bike(false);
        reader.set_bike_noise(0);
        const auto likelihood = [&](double lead) { return reader.gls_at(lead, noise, min_overlap); };
        const auto line = best_of_steps(likelihood, base, out->lag, 0.05, half);
        out->told = line ? with_readings_apart(out->spread, line->lag - out->lag) : kSampleReach;
        out->spread = line ? std::fmax(out->spread, 0.5 * std::fabs(line->lag - out->lag)) : kSampleReach;
    }
    // A dense camera read across the ride's gaps is timed there on the straight line between the
    // ride's samples, the search on its smoothing, and how the speed bends between them is recorded
    // by neither: the spread told holds how far the two timings lie apart, as a seldom camera's does.
    if (out && across_gaps && !seldom && std::isfinite(out->told))
        out->told = with_readings_apart(out->told, out->lag - searched);
    // The lag is read on a grid of 50 ms and interpolated between its steps: a seldom camera's,
    // whose curve between the steps is the bike's smoothing, no surer than the grid's own rounding.
    if (out && seldom) {
        out->spread = std::hypot(out->spread, 0.05 / std::sqrt(12.0));
        out->told = std::hypot(out->told, 0.05 / std::sqrt(12.0));
    }
    return out;
}

}  // namespace corvanta::video::embedded_gps::cross_correlation
