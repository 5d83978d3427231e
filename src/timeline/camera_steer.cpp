/*
 * Smooths a dragged camera direction frame by frame and condenses a recorded take into one Shot.
 * The follower keeps position and velocity between steps and chases its target with a damped
 * spring per channel. The take goes through key selection, splitting of large turns and spacing,
 * then becomes a Shot that is played back through view_at_time and compared with the samples; the
 * tolerance halves until the match is close enough or the tolerance gets very small.
 */
#include "timeline/camera_steer.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "core/numeric.h"
#include "timeline/camera_view_at.h"

namespace corvanta::timeline::camera_steer {
namespace {

// Indexed by SteerFeel, so the order is Smooth, Normal, Lively.
constexpr std::array<FeelConstants, 3> feel_table = {{{0.45, 90.0}, {0.25, 150.0}, {0.12, 220.0}}};

constexpr double hfov_rate = 90.0;
constexpr double near_base_deg = 2.0;
constexpr double min_take_seconds = 0.8;
constexpr double max_segment_turn = 150.0;
constexpr double min_key_spacing = 0.2;
constexpr double accepted_error_deg = 1.0;

// Critically damped spring towards g with the distance it sees capped at rate * S.
void follow_channel(double& x, double& v, double g, double rate, double smooth_time, double omega, double dt, double e) {
    // The cap limits the speed: a long chase levels off at omega * reach / 2, which is about
    // `rate`. For yaw at Normal feel the spring sees at most 150 * 0.25 = 37.5 degrees.
    const double reach = rate * smooth_time;
    const double delta = clamp_to(x - g, -reach, reach);
    const double g_capped = x - delta;
    const double tau = (v + omega * delta) * dt;
    const double old_x = x;
    v = (v - omega * tau) * e;
    x = g_capped + (delta + tau) * e;
    // Compares with the real target, not the capped one, and needs old_x because x is already
    // overwritten. From 0 towards 10, a step landing on 10.2 is set to 10 and stopped.
    if ((g > old_x) == (x > g)) {  // overshot: settle on the target
        x = g;
        v = 0.0;
    }
}

// Ramer-Douglas-Peucker over time with a range stack; returns the kept indices in order.
std::vector<std::size_t> simplify(const std::vector<SteerSample>& take, const std::vector<double>& u, double tol) {
    const std::size_t n = take.size();
    std::vector<bool> kept(n, false);
    kept[0] = kept[n - 1] = true;
    std::vector<std::pair<std::size_t, std::size_t>> stack = {{0, n - 1}};
    while (!stack.empty()) {
        const auto [a, b] = stack.back();
        stack.pop_back();
        if (b <= a + 1) continue;
        const double span = take[b].t - take[a].t;
        std::size_t worst = 0;
        double worst_error = -std::numeric_limits<double>::infinity();
        for (std::size_t i = a + 1; i < b; ++i) {
            const double f = span > 0.0 ? (take[i].t - take[a].t) / span : 0.0;
            auto lerp = [f](double xa, double xb) { return xa + f * (xb - xa); };
            const CameraView& va = take[a].view;
            const CameraView& vb = take[b].view;
            const CameraView& vi = take[i].view;
            // Yaw is measured on the unwrapped series u, so crossing +-180 is no error. Zoom
            // counts half: a tolerance of 0.5 lets hfov deviate by 1 degree.
            const double error = std::fmax(
                std::fmax(std::fabs(u[i] - lerp(u[a], u[b])), std::fabs(vi.pitch_deg - lerp(va.pitch_deg, vb.pitch_deg))),
                0.5 * std::fabs(vi.hfov_deg - lerp(va.hfov_deg, vb.hfov_deg)));
            if (error >= worst_error) {  // ties go to the later sample
                worst = i;
                worst_error = error;
            }
        }
        // Index 0 is never inside a range, so it can stand for no sample found.
        if (worst != 0 && worst_error > tol) {
            kept[worst] = true;
            stack.push_back({a, worst});
            stack.push_back({worst, b});
        }
    }
    std::vector<std::size_t> keys;
    for (std::size_t i = 0; i < n; ++i)
        if (kept[i]) keys.push_back(i);
    return keys;
}

// Splits key pairs that turn more than 150 degrees, so shortest-way blending keeps the direction.
void split_large_turns(std::vector<std::size_t>& keys, const std::vector<double>& u) {
    std::size_t p = 0;
    while (p + 1 < keys.size()) {
        const std::size_t i = keys[p];
        const std::size_t j = keys[p + 1];
        if (j > i + 1 && std::fabs(u[j] - u[i]) > max_segment_turn) {
            // p stays where it is, so the new left half is tested again. A steady 400 degree turn
            // is cut to 200, then 100, before p moves on; neighbouring samples cannot be split
            // further.
            keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(p + 1), (i + j) / 2);
        } else {
            ++p;
        }
    }
}

std::vector<std::size_t> space_keys(const std::vector<std::size_t>& keys, const std::vector<SteerSample>& take) {
    const std::size_t last_sample = take.size() - 1;
    std::vector<std::size_t> out = {keys.front()};
    for (std::size_t p = 1; p < keys.size(); ++p) {
        const std::size_t k = keys[p];
        if (take[k].t - take[out.back()].t >= min_key_spacing) {
            out.push_back(k);
        } else if (k == last_sample && out.size() > 1) {
            out.back() = k;
        }
    }
    return out;
}

// Steering does not change roll, so it comes from the base view.
CameraView key_view(const SteerSample& s, const CameraView& base) {
    return {s.view.yaw_deg, s.view.pitch_deg, base.roll_deg, s.view.hfov_deg, s.view.lens};
}

CameraShot build_shot(const std::vector<std::size_t>& keys, const std::vector<SteerSample>& take, const CameraView& base,
                      double swing_out) {
    // Only the time of the first key is used, because the Shot swings in from the base view. Keys
    // at 2, 3, 4.5 and 6 s give at 3, swing_in 1, hold 3 and Stops after 1.5 and 3; the last Stop
    // falls exactly on the end of the hold and so still counts.
    const SteerSample& k0 = take[keys[0]];
    const SteerSample& k1 = take[keys[1]];
    CameraShot shot;
    shot.name = "Steered";
    shot.style = ShotCurve::Glide;
    shot.at = k1.t;
    shot.swing_in = k1.t - k0.t;
    shot.hold = take[keys.back()].t - k1.t;
    shot.swing_out = swing_out;
    shot.view = key_view(k1, base);
    for (std::size_t p = 2; p < keys.size(); ++p) {
        const SteerSample& k = take[keys[p]];
        shot.stops.push_back({k.t - k1.t, key_view(k, base), std::nullopt});
    }
    return shot;
}

// Plays the Shot back alone, without a rider direction, and returns the worst yaw or pitch
// difference in degrees. Zoom is not compared.
double largest_error(const CameraShot& shot, const std::vector<SteerSample>& take, const CameraView& base) {
    const std::vector<CameraShot> alone = {shot};
    double d = 0.0;
    for (const SteerSample& s : take) {
        const CameraView v = camera::view_at_time(base, std::nullopt, alone, s.t);
        d = std::fmax(d,
                      std::fmax(std::fabs(wrap_degrees(v.yaw_deg - s.view.yaw_deg)), std::fabs(v.pitch_deg - s.view.pitch_deg)));
    }
    return d;
}

}  // namespace

FeelConstants feel_constants(SteerFeel feel) noexcept { return feel_table[static_cast<std::size_t>(feel)]; }

CameraView follow_step(SteerFollower& f, double dt) {
    if (dt > 0.0) {
        const auto [smooth_time, rate] = feel_constants(f.feel);
        const double omega = 2.0 / smooth_time;
        const double k = omega * dt;
        // Approximates exp(-k). The denominator never drops below 1, so a long frame cannot make
        // the step grow. Normal feel at 60 steps per second has k = 0.133 and e = 0.875.
        const double e = 1.0 / (1.0 + k + 0.48 * k * k + 0.235 * k * k * k);
        follow_channel(f.current.yaw_deg, f.yaw_velocity, f.target.yaw_deg, rate, smooth_time, omega, dt, e);
        follow_channel(f.current.pitch_deg, f.pitch_velocity, f.target.pitch_deg, rate / 2.0, smooth_time, omega, dt, e);
        follow_channel(f.current.hfov_deg, f.hfov_velocity, f.target.hfov_deg, hfov_rate, smooth_time, omega, dt, e);
    }
    CameraView shown = f.current;
    // Only the returned copy is wrapped. The target must share the continuous scale: from 170, a
    // target of 190 is a 20 degree move, while -170 would turn 340 degrees back.
    shown.yaw_deg = wrap_degrees(shown.yaw_deg);
    return shown;
}

std::optional<CameraShot> take_to_shot(const std::vector<SteerSample>& take, const CameraView& base, double swing_out) {
    if (take.empty()) return std::nullopt;
    bool left_base = false;
    for (const SteerSample& s : take) {
        const bool near = std::fabs(wrap_degrees(s.view.yaw_deg - base.yaw_deg)) <= near_base_deg &&
                          std::fabs(s.view.pitch_deg - base.pitch_deg) <= near_base_deg &&
                          std::fabs(s.view.hfov_deg - base.hfov_deg) <= near_base_deg;
        if (!near) left_base = true;
    }
    if (!left_base) return std::nullopt;
    // Written as a negation so that a NaN duration is rejected too. Passing it also guarantees the
    // two samples that simplify needs.
    if (!(take.back().t - take.front().t >= min_take_seconds)) return std::nullopt;

    const std::size_t n = take.size();
    std::vector<double> u(n);
    u[0] = take[0].view.yaw_deg;
    // Adds up the shortest steps: 170 followed by -175 becomes 185. This holds while neighbouring
    // samples are less than half a turn apart.
    for (std::size_t i = 1; i < n; ++i) u[i] = u[i - 1] + wrap_degrees(take[i].view.yaw_deg - take[i - 1].view.yaw_deg);

    for (double tol = 0.5;; tol *= 0.5) {
        std::vector<std::size_t> keys = simplify(take, u, tol);
        split_large_turns(keys, u);
        keys = space_keys(keys, take);
        // Falls back to first, middle and last sample, giving a swing-in, a view and one Stop.
        if (keys.size() < 3) keys = {0, n / 2, n - 1};
        CameraShot shot = build_shot(keys, take, base, swing_out);
        // The tolerance limit ends the loop after at most five rounds (0.5 down to 0.03125), and
        // that last Shot is returned whatever its error.
        if (largest_error(shot, take, base) <= accepted_error_deg || tol < 0.05) return shot;
    }
}

}  // namespace corvanta::timeline::camera_steer
