#include "video/embedded_gps/speed_likelihood.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>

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
    Filter(double first_speed, const Model& m) : m_(m) {
        x_ = {first_speed, 0, 0, 0};
        p_ = {};
        p_[0][0] = kSpeedPrior * kSpeedPrior;
        p_[1][1] = kAccelerationPrior * kAccelerationPrior;
        p_[2][2] = m.camera_wander * m.camera_wander;
        p_[3][3] = kConstantPrior * kConstantPrior;
    }

    void advance(double dt) {
        if (!(dt > 0)) return;
        const double phi = m_.camera_wander > 0 ? std::exp(-dt / m_.wander_seconds) : 0.0;
        x_[0] += x_[1] * dt;
        x_[2] *= phi;
        // P = F P F' with F = [[1 dt 0 0] [0 1 0 0] [0 0 phi 0] [0 0 0 1]].
        for (std::size_t j = 0; j < kStates; ++j) p_[0][j] += dt * p_[1][j];
        for (std::size_t i = 0; i < kStates; ++i) p_[i][0] += dt * p_[i][1];
        for (std::size_t j = 0; j < kStates; ++j) p_[2][j] *= phi;
        for (std::size_t i = 0; i < kStates; ++i) p_[i][2] *= phi;
        const double q = m_.jerk;
        p_[0][0] += q * dt * dt * dt / 3.0 + m_.speed_walk * dt;
        p_[0][1] += q * dt * dt / 2.0;
        p_[1][0] += q * dt * dt / 2.0;
        p_[1][1] += q * dt;
        p_[2][2] += m_.camera_wander * m_.camera_wander * (1.0 - phi * phi);
    }

    // Takes reading z = h . state + noise of variance r; returns its log-likelihood.
    double take(const Vec& h, double z, double r) {
        Vec ph{};
        for (std::size_t i = 0; i < kStates; ++i)
            for (std::size_t j = 0; j < kStates; ++j) ph[i] += p_[i][j] * h[j];
        double s = r, predicted = 0;
        for (std::size_t i = 0; i < kStates; ++i) s += h[i] * ph[i], predicted += h[i] * x_[i];
        const double innovation = z - predicted;
        for (std::size_t i = 0; i < kStates; ++i) x_[i] += ph[i] / s * innovation;
        for (std::size_t i = 0; i < kStates; ++i)
            for (std::size_t j = 0; j < kStates; ++j) p_[i][j] -= ph[i] * ph[j] / s;
        return -0.5 * (std::log(2.0 * std::numbers::pi * s) + innovation * innovation / s);
    }

private:
    Model m_;
    Vec x_{};
    Mat p_{};
};

}  // namespace

double log_likelihood(const std::vector<Reading>& camera, const std::vector<Reading>& bike, double lead, const Model& m) {
    if (bike.empty() && camera.empty()) return 0.0;
    Filter filter(bike.empty() ? camera.front().speed / m.scale : bike.front().speed, m);
    const Vec bike_h{1, 0, 0, 0}, camera_h{m.scale, 0, 1, 1};
    const double bike_r = m.bike_noise * m.bike_noise, camera_r = m.camera_white * m.camera_white;
    double total = 0;
    double now = -std::numeric_limits<double>::infinity();
    std::size_t b = 0, c = 0;
    while (b < bike.size() || c < camera.size()) {
        const bool take_bike = c == camera.size() || (b < bike.size() && bike[b].time <= camera[c].time + lead);
        const Reading& r = take_bike ? bike[b++] : camera[c++];
        const double t = take_bike ? r.time : r.time + lead;
        if (std::isfinite(now)) filter.advance(t - now);
        now = t;
        total += take_bike ? filter.take(bike_h, r.speed, bike_r / r.count) : filter.take(camera_h, r.speed, camera_r / r.count);
    }
    return total;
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
    kWanders{0.0, 0.05, 0.1, 0.18, 0.3, 0.5}, kWanderSeconds{10.0, 30.0};

// Each value of `values` in turn for one member of the model, keeping the likeliest.
template <typename Set, typename Score>
void fit(Model& m, std::initializer_list<double> values, const Set& set, const Score& score) {
    double best = -std::numeric_limits<double>::infinity();
    Model kept = m;
    for (const double v : values) {
        Model trial = m;
        set(trial, v);
        if (const double s = score(trial); s > best) best = s, kept = trial;
    }
    m = kept;
}

// Every 0.1 s within reach of `centre`, then the parabola through the best and its neighbours
// 50 ms away.
double likeliest_lead(const std::vector<Reading>& camera, const std::vector<Reading>& bike, const Model& m, double centre,
                      double reach) {
    const auto at = [&](double lead) { return log_likelihood(camera, bike, lead, m); };
    const int steps = static_cast<int>(std::ceil(reach / 0.1));
    double best_lead = centre, best = -std::numeric_limits<double>::infinity();
    for (int i = -steps; i <= steps; ++i)
        if (const double lead = centre + 0.1 * i, l = at(lead); l > best) best = l, best_lead = lead;
    const double l = at(best_lead - 0.05), r = at(best_lead + 0.05);
    const double d = l - 2 * best + r;
    if (d < -1e-12) best_lead += std::clamp(0.5 * (l - r) / d, -1.0, 1.0) * 0.05;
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
    const auto bike_only = [&](const Model& t) { return log_likelihood({}, bike, 0, t); };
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
        const auto both = [&](const Model& t) { return log_likelihood(camera, bike, lead, t); };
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
        lead = likeliest_lead(camera, bike, m, lead, span);
        span = kSecondReach;
    }
    const double h = 0.1, at = log_likelihood(camera, bike, lead, m);
    const double curvature =
        (log_likelihood(camera, bike, lead - h, m) - 2 * at + log_likelihood(camera, bike, lead + h, m)) / (h * h);
    const double spread = curvature < 0 ? 1.0 / std::sqrt(-curvature) : std::numeric_limits<double>::infinity();
    return Timing{lead, m, spread};
}

}  // namespace corvanta::video::embedded_gps::speed_likelihood
