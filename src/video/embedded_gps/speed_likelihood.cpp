#include "video/embedded_gps/speed_likelihood.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <utility>

#include "video/embedded_gps/parabola.h"
#include "video/embedded_gps/spread.h"

namespace corvanta::video::embedded_gps::speed_likelihood {

using cross_correlation::SpeedPair;

std::vector<Reading> readings(const std::vector<SpeedPair>& pairs, double slot_seconds) {
    std::vector<Reading> out;
    if (pairs.empty()) return out;
    const double origin = pairs.front().time;
    double slot = -1, n = 0, st = 0, sv = 0;
    const auto flush = [&] {
        if (n > 0) out.push_back({st / n, sv / n, n});
        n = 0, st = 0, sv = 0;
    };
    for (const SpeedPair& p : pairs) {
        // Speeds no bike reaches are a fault of the recording, not a reading.
        if (!std::isfinite(p.speed) || p.speed < 0 || p.speed > 30) continue;
        const double k = std::floor((p.time - origin) / slot_seconds);
        if (k != slot) flush(), slot = k;
        n += 1, st += p.time, sv += p.speed;
    }
    flush();
    return out;
}

namespace {

// State: true speed, true acceleration, the camera's wandering error and its constant error.
constexpr std::size_t kStates = 4;
using Vec = std::array<double, kStates>;
using Mat = std::array<Vec, kStates>;

// Prior spreads: the first speed is known to a few m/s, the acceleration to 1 m/s^2 and a
// camera's constant error to a quarter of a m/s.
constexpr double kSpeedPrior = 5.0, kAccelerationPrior = 1.0, kConstantPrior = 0.25;

class Filter {
public:
    // The speed's movement (its priors and how fast it wanders) is the camera's: the camera's own
    // curve must not tell its scale by moving more or less than the model expects, or a scale off by
    // a few percent fits a model that holds the speed too steady and leans the timing.
    Filter(double first_speed, const Model& m) : m_(m) {
        const double movement = 1.0 / (m.scale * m.scale);  // the true speed's variance per the camera's
        jerk_ = m.jerk * movement;
        speed_walk_ = m.speed_walk * movement;
        x_ = {first_speed, 0, 0, 0};
        p_ = {};
        p_[0][0] = kSpeedPrior * kSpeedPrior * movement;
        p_[1][1] = kAccelerationPrior * kAccelerationPrior * movement;
        p_[2][2] = m.camera_wander * m.camera_wander;
        p_[3][3] = kConstantPrior * kConstantPrior;
    }

    // `phi` is the wandering part's memory over dt: exp(-dt / wander_seconds), or 0 without one.
    void advance(double dt, double phi) {
        if (!(dt > 0)) return;
        x_[0] += x_[1] * dt;
        x_[2] *= phi;
        // P = F P F' with F = [[1 dt 0 0] [0 1 0 0] [0 0 phi 0] [0 0 0 1]].
        for (std::size_t j = 0; j < kStates; ++j) p_[0][j] += dt * p_[1][j];
        for (std::size_t i = 0; i < kStates; ++i) p_[i][0] += dt * p_[i][1];
        for (std::size_t j = 0; j < kStates; ++j) p_[2][j] *= phi;
        for (std::size_t i = 0; i < kStates; ++i) p_[i][2] *= phi;
        const double q = jerk_;
        p_[0][0] += q * dt * dt * dt / 3.0 + speed_walk_ * dt;
        p_[0][1] += q * dt * dt / 2.0;
        p_[1][0] += q * dt * dt / 2.0;
        p_[1][1] += q * dt;
        p_[2][2] += m_.camera_wander * m_.camera_wander * (1.0 - phi * phi);
    }

    // The bike reads the true speed alone, h = (1 0 0 0); the camera reads it scaled with both its
    // errors, h = (scale 0 1 1). The products with h's zeros add nothing and are left out; P stays
    // symmetric, so its update is computed once per pair.
    double take_bike(double z, double r) {
        Vec ph;
        for (std::size_t i = 0; i < kStates; ++i) ph[i] = p_[i][0];
        return update(ph, r + ph[0], z - x_[0]);
    }
    double take_camera(double scale, double z, double r) {
        Vec ph;
        for (std::size_t i = 0; i < kStates; ++i) ph[i] = p_[i][0] * scale + p_[i][2] + p_[i][3];
        return update(ph, r + scale * ph[0] + ph[2] + ph[3], z - (scale * x_[0] + x_[2] + x_[3]));
    }

private:
    double update(const Vec& ph, double s, double innovation) {
        for (std::size_t i = 0; i < kStates; ++i) x_[i] += ph[i] / s * innovation;
        for (std::size_t i = 0; i < kStates; ++i)
            for (std::size_t j = i; j < kStates; ++j) p_[j][i] = p_[i][j] -= ph[i] * ph[j] / s;
        return -0.5 * (std::log(2.0 * std::numbers::pi * s) + innovation * innovation / s);
    }

    Model m_;
    // The model's jerk and speed walk in the camera's scale, folded once: advance() runs per sample.
    double jerk_ = 0;
    double speed_walk_ = 0;
    Vec x_{};
    Mat p_{};
};

}  // namespace

namespace {

// The filter's way through both recordings at one lead: the readings in the order it takes them
// and the time from each to the next. Every model tried at that lead goes the same way, so the
// way and the wandering part's memory over each step are worked out once.
class Pass {
public:
    Pass(const std::vector<Reading>& camera, const std::vector<Reading>& bike, double lead) : camera_(&camera), bike_(&bike) {
        steps_.reserve(camera.size() + bike.size());
        double now = -std::numeric_limits<double>::infinity();
        std::size_t b = 0, c = 0;
        while (b < bike.size() || c < camera.size()) {
            const bool take_bike = c == camera.size() || (b < bike.size() && bike[b].time <= camera[c].time + lead);
            const std::size_t index = take_bike ? b : bike.size() + c;
            const Reading& r = take_bike ? bike[b++] : camera[c++];
            const double t = take_bike ? r.time : r.time + lead;
            steps_.push_back({std::isfinite(now) ? t - now : 0.0, r.speed, r.count, take_bike, index});
            now = t;
        }
    }

    // Memories kept for a wander of `seconds`, for the models to come.
    void remember(double seconds) {
        std::vector<double> phi(steps_.size());
        for (std::size_t i = 0; i < steps_.size(); ++i)
            if (steps_[i].dt > 0) phi[i] = std::exp(-steps_[i].dt / seconds);
        memories_.emplace_back(seconds, std::move(phi));
    }

    // With `terms`, each reading's share of the total is left at its place: the bike's readings
    // first, then the camera's.
    [[nodiscard]] double log_likelihood(const Model& m, std::vector<double>* terms = nullptr) const {
        if (terms) terms->assign(steps_.size(), 0.0);
        if (bike_->empty() && camera_->empty()) return 0.0;
        Filter filter(bike_->empty() ? camera_->front().speed / m.scale : bike_->front().speed, m);
        const double bike_r = m.bike_noise * m.bike_noise, camera_r = m.camera_white * m.camera_white;
        const std::vector<double>* kept = nullptr;
        for (const auto& [seconds, phi] : memories_)
            if (seconds == m.wander_seconds) kept = &phi;
        double total = 0;
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            const Step& s = steps_[i];
            if (i > 0 && s.dt > 0)
                filter.advance(s.dt, !(m.camera_wander > 0) ? 0.0 : kept ? (*kept)[i] : std::exp(-s.dt / m.wander_seconds));
            const double term =
                s.bike ? filter.take_bike(s.speed, bike_r / s.count) : filter.take_camera(m.scale, s.speed, camera_r / s.count);
            total += term;
            if (terms) (*terms)[s.index] = term;
        }
        return total;
    }

private:
    struct Step {
        double dt = 0;  // since the reading before
        double speed = 0, count = 1;
        bool bike = false;
        std::size_t index = 0;  // the reading's place among the bike's, then the camera's
    };
    const std::vector<Reading>* camera_;
    const std::vector<Reading>* bike_;
    std::vector<Step> steps_;
    std::vector<std::pair<double, std::vector<double>>> memories_;
};

}  // namespace

double log_likelihood(const std::vector<Reading>& camera, const std::vector<Reading>& bike, double lead, const Model& m) {
    return Pass(camera, bike, lead).log_likelihood(m);
}

namespace {

// Readings are thinned to one per 0.1 s: an 18 Hz camera's neighbours tell the same speed, and
// each reading costs a filter step at every lead tried.
constexpr double kSlot = 0.1;
constexpr double kMaxReadings = 6000;
constexpr std::size_t kMinReadings = 10;
constexpr double kMinScale = 0.95, kMaxScale = 1.05;
// Seconds searched again around the first timing once the model is fitted there.
constexpr double kSecondReach = 0.3;
// Seconds of readings whose shares of the likelihood's slope are summed before their spread is
// taken: longer than the memory of either receiver's slow error.
constexpr double kStretch = 10.0;

// The bike's speed read at t by a straight line between its readings (for the scale's first guess).
double bike_at(const std::vector<Reading>& bike, double t) {
    const auto g = std::lower_bound(bike.begin(), bike.end(), t, [](const Reading& r, double v) { return r.time < v; });
    if (g == bike.begin()) return bike.front().speed;
    if (g == bike.end()) return bike.back().speed;
    const Reading& a = *(g - 1);
    const double span = g->time - a.time;
    return span > 1e-9 ? a.speed + (g->speed - a.speed) * (t - a.time) / span : a.speed;
}

double fitted_scale(const std::vector<Reading>& camera, const std::vector<Reading>& bike, double lead) {
    double n = 0, su = 0, sw = 0, suw = 0, sww = 0;
    for (const Reading& r : camera) {
        const double w = bike_at(bike, r.time + lead);
        n += r.count, su += r.count * r.speed, sw += r.count * w, suw += r.count * r.speed * w, sww += r.count * w * w;
    }
    const double cww = sww - sw * sw / n;
    return cww > 1e-9 ? std::clamp((suw - su * sw / n) / cww, kMinScale, kMaxScale) : 1.0;
}

// The values each member of the model is fitted from.
constexpr std::initializer_list<double> kJerks{0.01, 0.03, 0.1, 0.3, 1.0, 3.0}, kWalks{0.0, 0.003, 0.01, 0.02, 0.04},
    kBikeNoises{0.03, 0.05, 0.08, 0.12, 0.18, 0.27, 0.4}, kWhites{0.02, 0.04, 0.07, 0.1, 0.15, 0.22, 0.33, 0.5, 0.75},
    kWanders{0.0, 0.05, 0.1, 0.18, 0.3, 0.5}, kWanderSeconds{10.0, 30.0},
    kScales{0.95, 0.96, 0.97, 0.98, 0.99, 1.0, 1.01, 1.02, 1.03, 1.04, 1.05};

// Each value of `values` for one member of the model, keeping the likeliest (the first of equals).
// The trials are scored side by side: each is a filter run of its own.
template <typename Values, typename Set, typename Score>
std::pair<std::vector<Model>, std::vector<double>> trials_of(const Model& m, const Values& values, const Set& set,
                                                             const Score& score) {
    std::vector<Model> trials(std::size(values), m);
    std::size_t k = 0;
    for (const double v : values) set(trials[k++], v);
    std::vector<double> scores(trials.size());
    tbb::parallel_for(std::size_t{0}, trials.size(), [&](std::size_t i) { scores[i] = score(trials[i]); });
    return {std::move(trials), std::move(scores)};
}

template <typename Set, typename Score>
void fit(Model& m, std::initializer_list<double> values, const Set& set, const Score& score) {
    const auto [trials, scores] = trials_of(m, values, set, score);
    double best = -std::numeric_limits<double>::infinity();
    Model kept = m;
    for (std::size_t i = 0; i < trials.size(); ++i)
        if (scores[i] > best) best = scores[i], kept = trials[i];
    m = kept;
}

// The scale at every value of `kScales`, then the parabola through the likeliest and its
// neighbours: a camera's scale is off by fractions of a percent, and a ramp read at the grid's
// step would still move by hundredths of a second.
template <typename Score>
void fit_scale(Model& m, const Score& score) {
    const std::vector<double> values(kScales);
    const std::vector<double> scores = trials_of(
                                           m, values, [](Model& t, double v) { t.scale = v; }, score)
                                           .second;
    std::size_t best = 0;
    for (std::size_t i = 1; i < scores.size(); ++i)
        if (scores[i] > scores[best]) best = i;
    m.scale = values[best];
    if (best == 0 || best + 1 == values.size()) return;
    if (const auto step = parabola_step(scores[best - 1], scores[best], scores[best + 1]))
        m.scale += std::clamp(*step, -0.5, 0.5) * (values[best + 1] - values[best]);
}

// Every 0.1 s within reach of `centre`, then the parabola through the best and its neighbours
// 50 ms away.
double likeliest_lead(const std::vector<Reading>& camera, const std::vector<Reading>& bike, const Model& m, double centre,
                      double reach) {
    const auto at = [&](double lead) { return log_likelihood(camera, bike, lead, m); };
    const int steps = static_cast<int>(std::ceil(reach / 0.1));
    std::vector<double> scores(static_cast<std::size_t>(2 * steps + 1));
    tbb::parallel_for(std::size_t{0}, scores.size(),
                      [&](std::size_t k) { scores[k] = at(centre + 0.1 * (static_cast<int>(k) - steps)); });
    double best_lead = centre, best = -std::numeric_limits<double>::infinity();
    for (int i = -steps; i <= steps; ++i)
        if (const double lead = centre + 0.1 * i, l = scores[static_cast<std::size_t>(i + steps)]; l > best)
            best = l, best_lead = lead;
    double l = 0, r = 0;
    tbb::parallel_invoke([&] { l = at(best_lead - 0.05); }, [&] { r = at(best_lead + 0.05); });
    if (const auto step = parabola_step(l, best, r)) best_lead += std::clamp(*step, -1.0, 1.0) * 0.05;
    return best_lead;
}

// The model's members the fits set.
void set_jerk(Model& t, double v) { t.jerk = v; }
void set_walk(Model& t, double v) { t.speed_walk = v; }
void set_bike_noise(Model& t, double v) { t.bike_noise = v; }
void set_white(Model& t, double v) { t.camera_white = v; }
void set_wander(Model& t, double v) { t.camera_wander = v; }
void set_wander_seconds(Model& t, double v) { t.wander_seconds = v; }

// The bike's recording between `from` and `to`.
std::vector<SpeedPair> pairs_between(const std::vector<SpeedPair>& pairs, double from, double to) {
    const auto by_time = [](const SpeedPair& p, double v) { return p.time < v; };
    return {std::lower_bound(pairs.begin(), pairs.end(), from, by_time),
            std::lower_bound(pairs.begin(), pairs.end(), to, by_time)};
}

// The bike's members of the model, fitted to `bike` alone.
void fit_bike(Model& m, const std::vector<Reading>& bike, int rounds) {
    const std::vector<Reading> none;
    const Pass way(none, bike, 0);
    const auto bike_only = [&](const Model& t) { return way.log_likelihood(t); };
    for (int round = 0; round < rounds; ++round) {
        fit(m, kJerks, set_jerk, bike_only);
        fit(m, kWalks, set_walk, bike_only);
        fit(m, kBikeNoises, set_bike_noise, bike_only);
    }
}

}  // namespace

Model bike_model(const std::vector<SpeedPair>& bike_pairs, double from, double to) {
    const std::vector<SpeedPair> near = pairs_between(bike_pairs, from, to);
    Model m;
    if (const std::vector<Reading> bike = readings(near, kSlot); bike.size() >= kMinReadings) fit_bike(m, bike, 2);
    return m;
}

namespace {

// The bike's spacing (seconds) from which it records too seldom for the model to tell the
// camera's slow error from the speed's own wander: between its samples only the camera reads it.
constexpr double kSeldomBike = 2.0;

// Seconds of a dense camera's readings either side of a bike sample that read its curve there.
constexpr double kCameraSide = 1.0;

// The camera's speed at t, the mean of a straight line through its readings within `reach` seconds
// before t and one through those within `reach` after, read at t: a sample of a bike recording
// every few seconds sits where the speed bends (its line kinks there), and one line through both
// sides would read it off by a quarter of the bend.
std::optional<double> camera_at(const std::vector<Reading>& camera, std::size_t& from, double t, double reach) {
    while (from < camera.size() && camera[from].time < t - reach) ++from;
    double level = 0;
    for (const int side : {-1, 1}) {
        double n = 0, st = 0, sv = 0, stt = 0, stv = 0;
        for (std::size_t i = from; i < camera.size() && camera[i].time <= t + reach; ++i) {
            const double dt = camera[i].time - t, w = camera[i].count;
            if ((side < 0) != (dt < 0)) continue;
            n += w, st += w * dt, sv += w * camera[i].speed, stt += w * dt * dt, stv += w * dt * camera[i].speed;
        }
        const double var_t = n > 0 ? stt - st * st / n : 0.0;
        if (!(var_t > 1e-3 * n)) return std::nullopt;
        const double b = (stv - st * sv / n) / var_t;
        level += 0.5 * (sv - b * st) / n;
    }
    return level;
}

// Seconds a lead is known to by the bike's samples alone, each compared with the camera's curve
// at its instant, the camera's error there taken as noise with memory: an AR(1) over the bike's
// samples fitted to the differences. Unbounded where fewer than a few samples meet the clip.
double sampled_spread(const std::vector<Reading>& camera, const std::vector<Reading>& bike, double lead, double scale,
                      double reach) {
    struct Met {
        double difference, slope;
        bool follows;  // the bike sample before it met the clip too
    };
    std::vector<Met> met;
    std::size_t from = 0;
    bool last_met = false;
    for (std::size_t k = 1; k + 1 < bike.size(); ++k) {
        const auto at = camera_at(camera, from, bike[k].time - lead, reach);
        // The speed's slope at the sample as the bike's samples either side tell it: the camera's
        // own over a second is as rough as its slow error.
        const double slope = (bike[k + 1].speed - bike[k - 1].speed) / (bike[k + 1].time - bike[k - 1].time);
        if (at) met.push_back({*at - scale * bike[k].speed, slope, last_met});
        last_met = at.has_value();
    }
    if (met.size() < 4) return std::numeric_limits<double>::infinity();
    double mean = 0;
    for (const Met& m : met) mean += m.difference;
    mean /= static_cast<double>(met.size());
    double g0 = 0, g1 = 0, n1 = 0;
    for (std::size_t k = 0; k < met.size(); ++k) {
        const double r = met[k].difference - mean;
        g0 += r * r;
        if (k > 0 && met[k].follows) g1 += r * (met[k - 1].difference - mean), n1 += 1;
    }
    // Differences that never vary (a stand both read as 0) still carry a reading's rounding: a
    // floor keeps them from telling a lead exactly where the speed does not change.
    g0 = std::fmax(g0 / static_cast<double>(met.size()), 1e-6);
    const double rho = n1 > 0 ? std::clamp(g1 / n1 / g0, 0.0, 0.95) : 0.0;
    double information = 0;
    for (std::size_t k = 0; k < met.size(); ++k) {
        const bool chained = k > 0 && met[k].follows;
        const double innovation = chained ? met[k].slope - rho * met[k - 1].slope : met[k].slope;
        information += innovation * innovation / (g0 * (chained ? 1 - rho * rho : 1.0));
    }
    return information > 0 ? 1.0 / std::sqrt(information) : std::numeric_limits<double>::infinity();
}

}  // namespace

std::optional<Timing> time_clip(const std::vector<SpeedPair>& camera_pairs, const std::vector<SpeedPair>& bike_pairs,
                                double guess, double reach) {
    if (camera_pairs.empty()) return std::nullopt;
    // A long clip is read in longer slots, so that its timing costs no more than ten minutes'.
    const double slot = std::fmax(kSlot, (camera_pairs.back().time - camera_pairs.front().time) / kMaxReadings);
    const std::vector<Reading> camera = readings(camera_pairs, slot);
    if (camera.size() < kMinReadings) return std::nullopt;
    // The same bike readings at every lead: those the clip can reach, with a margin for the
    // filter to settle.
    const double from = camera.front().time + guess - reach - 10, to = camera.back().time + guess + reach + 10;
    const std::vector<SpeedPair> near = pairs_between(bike_pairs, from, to);
    const std::vector<Reading> bike = readings(near, slot);
    if (bike.size() < kMinReadings) return std::nullopt;

    Model m;
    // A first look at how the speed moves and the bike's noise, from the bike alone.
    fit_bike(m, bike, 1);
    // Then everything from both at the lead: between the bike's samples only the camera tells the
    // speed's own wander from the bike's noise. Fitted first at the guess and scanned within reach,
    // then fitted again at what that found (a scale read at a wrong lead is off) and scanned near it.
    double lead = guess, span = reach;
    for (int pass = 0; pass < 2; ++pass) {
        m.scale = fitted_scale(camera, bike, lead);
        Pass way(camera, bike, lead);
        for (const double seconds : kWanderSeconds) way.remember(seconds);
        const auto both = [&](const Model& t) { return way.log_likelihood(t); };
        fit(m, kWhites, set_white, both);
        fit(m, kWanders, set_wander, both);
        // A memory of a few seconds would be a stretch of the speed itself (a ramp read a little late).
        if (m.camera_wander > 0) fit(m, kWanderSeconds, set_wander_seconds, both);
        for (int round = 0; round < 2 - pass; ++round) {
            fit(m, kJerks, set_jerk, both);
            fit(m, kWalks, set_walk, both);
            fit(m, kBikeNoises, set_bike_noise, both);
            fit(m, kWhites, set_white, both);
        }
        // The straight line's scale only starts the fit: a GPS reads no speed below zero, so at a
        // standstill its noise lifts the bike's readings and steepens the line, and a scale off by
        // a few percent moves a long ramp by tenths of a second.
        fit_scale(m, both);
        lead = likeliest_lead(camera, bike, m, lead, span);
        span = kSecondReach;
    }
    const double h = 0.1;
    double before = 0, at = 0, after = 0;
    std::vector<double> early, late;
    tbb::parallel_invoke([&] { before = Pass(camera, bike, lead - h).log_likelihood(m, &early); },
                         [&] { at = log_likelihood(camera, bike, lead, m); },
                         [&] { after = Pass(camera, bike, lead + h).log_likelihood(m, &late); });
    const double curvature = (before - 2 * at + after) / (h * h);
    double spread = std::numeric_limits<double>::infinity(), told = spread;
    if (curvature < 0) {
        // The curvature is the lead's information only where the readings' shares of the slope are
        // independent, as the model has them. An error it does not hold (the bike's own slow
        // error, a camera's fitted roughly) makes neighbours lean the same way; summed over
        // stretches, the slope's shares tell how far the lead truly wanders, and the wider of the
        // two spreads is kept. The spread told is read from the stretches the camera reads as the
        // 1 Hz timing's blocks are (few of them on a short clip or a ride with gaps widen it).
        std::vector<double> stretches;
        std::vector<bool> read;
        const double origin = std::fmin(bike.front().time, camera.front().time + lead);
        for (std::size_t i = 0; i < early.size(); ++i) {
            const bool by_camera = i >= bike.size();
            const double t = by_camera ? camera[i - bike.size()].time + lead : bike[i].time;
            const auto k = static_cast<std::size_t>(std::fmax(0.0, (t - origin) / kStretch));
            if (k >= stretches.size()) stretches.resize(k + 1, 0.0), read.resize(k + 1, false);
            stretches[k] += (late[i] - early[i]) / (2 * h);
            read[k] = read[k] || by_camera;
        }
        double sum = 0;
        std::vector<double> pulls;
        for (std::size_t k = 0; k < stretches.size(); ++k) {
            sum += stretches[k] * stretches[k];
            if (read[k]) pulls.push_back(stretches[k]);
        }
        spread = std::fmax(1.0 / std::sqrt(-curvature), std::sqrt(sum) / -curvature);
        told = std::fmax(spread, cross_correlation::pulls_spread(pulls, -curvature));
    }
    const double spacing = (bike.back().time - bike.front().time) / static_cast<double>(bike.size() - 1);
    const double resolved = spacing >= kSeldomBike ? sampled_spread(camera, bike, lead, m.scale, kCameraSide) : 0.0;
    return Timing{lead, m, spread, resolved, told};
}

double resolved_by_bike_samples(const std::vector<SpeedPair>& camera_pairs, const std::vector<SpeedPair>& bike_pairs,
                                double lead) {
    const std::vector<Reading> camera = readings(camera_pairs, kSlot);
    const std::vector<Reading> bike =
        camera.empty()
            ? std::vector<Reading>{}
            : readings(pairs_between(bike_pairs, camera.front().time + lead - 10, camera.back().time + lead + 10), kSlot);
    if (camera.size() < 2 || bike.size() < 2) return std::numeric_limits<double>::infinity();
    // Two of the camera's own samples either side of each bike sample, or a dense camera's second.
    const double camera_spacing = (camera.back().time - camera.front().time) / static_cast<double>(camera.size() - 1);
    return sampled_spread(camera, bike, lead, 1.0, std::fmax(kCameraSide, 2.0 * camera_spacing));
}

}  // namespace corvanta::video::embedded_gps::speed_likelihood
