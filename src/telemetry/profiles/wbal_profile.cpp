/*
 * Simulates the W' balance point by point and keeps one record per timed point, which sample_at
 * later looks up by time. PowerHistory smooths the power, and the smoothed value decides whether
 * the balance drains or refills. The balance carries over from point to point, so the points must
 * be handled in track order.
 */
#include "telemetry/profiles/wbal_profile.h"

#include <array>
#include <cmath>
#include <span>

#include "telemetry/profiles/profile_time.h"
#include "telemetry/track.h"

namespace corvanta::telemetry {

namespace {

// The last three power values, oldest first.
class PowerHistory {
public:
    void push(float p) noexcept {
        if (size_ == values_.size()) {
            values_[0] = values_[1];
            values_[1] = values_[2];
            values_[2] = p;
        } else {
            values_[size_++] = p;
        }
    }
    // Needs at least one push first, since an empty history would divide 0 by 0. Before three
    // values are in, it averages those it has.
    [[nodiscard]] float mean() const noexcept {
        float sum = 0.0F;
        for (std::size_t i = 0; i < size_; ++i) sum += values_[i];
        return sum / static_cast<float>(size_);
    }

private:
    std::array<float, 3> values_{};
    std::size_t size_ = 0;
};

}  // namespace

WbalProfile WbalProfile::build(const TelemetryTrack& track, float w_prime_j, float cp_w) {
    WbalProfile profile;
    // The negated comparisons also turn away NaN, which a plain <= 0 test would let through.
    if (!(w_prime_j > 0.0F) || !(cp_w > 0.0F) || track.points.empty()) return profile;
    profile.w_prime_j = w_prime_j;
    profile.cp_w = cp_w;
    profile.start_time = track.start_time;
    profile.samples.reserve(track.points.size());

    float balance = w_prime_j;
    float elapsed = 0.0F;
    PowerHistory history;
    std::optional<UtcTime> prev_time;
    for (const auto& point : track.points) {
        if (!point.timestamp) continue;
        const UtcTime t = *point.timestamp;
        float step = 0.0F;
        if (prev_time) {
            const std::int64_t ms = profile_time::step_ms(*prev_time, t);
            // An interval outside these limits leaves the step at 0, so a pause of a minute or
            // more neither changes the balance nor adds elapsed time.
            if (ms >= 1 && ms <= 59'999) step = static_cast<float>(ms) / 1000.0F;
        }
        prev_time = t;

        // A missing value enters the history as 0 and pulls down the mean of the next two points
        // as well.
        const float power = point.power_w ? static_cast<float>(*point.power_w) : 0.0F;
        history.push(power);
        const float smoothed = history.mean();

        // Coasting and missing power hold the balance where it is, whatever the smoothed
        // value still carries from the samples before.
        if (step > 0.0F && smoothed > 0.0F && power > 0.0F) {
            if (smoothed > cp_w) {
                // Drains linearly: with a CP of 250 W, a smoothed 350 W takes 100 J each second,
                // down to 0 at the lowest.
                balance = std::fmax(balance - (smoothed - cp_w) * step, 0.0F);
            } else if (smoothed < cp_w) {
                // The refill slows as CP is approached. With W' 20000 J, CP 250 W and a smoothed
                // 150 W, tau is 200 s; from 10000 J, one second shrinks the deficit to about 9950
                // J, leaving a balance near 10050 J.
                const float tau = w_prime_j / (cp_w - smoothed);
                const float refilled = w_prime_j - (w_prime_j - balance) * std::exp(-step / tau);
                balance = std::isnan(refilled) ? w_prime_j : std::fmin(refilled, w_prime_j);
            }
        }
        elapsed += step;

        const float fraction = balance / w_prime_j;
        profile.samples.push_back(WbalSample{
            .time_ms = profile_time::epoch_ms(t),
            .wbal_j = balance,
            .wbal_fraction = fraction,
            .smoothed_power = smoothed,
            .elapsed_s = elapsed,
            .depleting = smoothed > cp_w,
            .low = fraction < 0.2F,
        });
    }
    return profile;
}

std::optional<WbalReading> WbalProfile::sample_at(double track_seconds) const noexcept {
    if (!start_time || samples.empty()) return std::nullopt;
    const std::int64_t q = profile_time::query_ms(profile_time::epoch_ms(*start_time), track_seconds);
    const auto& s = samples[profile_time::last_before(std::span<const WbalSample>(samples), q)];
    WbalReading reading{.time_to_empty_s = std::nullopt,
                        .wbal_j = s.wbal_j,
                        .w_prime_j = w_prime_j,
                        .wbal_fraction = s.wbal_fraction,
                        .depleting = s.depleting,
                        .low = s.low};
    const float excess = s.smoothed_power - cp_w;
    // Assumes the smoothed power holds: 5000 J left at 100 W above CP lasts 50 s.
    if (s.depleting && excess > 0.0F) reading.time_to_empty_s = s.wbal_j / excess;
    return reading;
}

}  // namespace corvanta::telemetry
